// A question's road to the provider and its answer's road back, with 10,000 dictionary entries. The
// service is a stub that answers at once.
#include <cmath>

#include "base/text.h"
#include "dict/assign.h"
#include "dict/hostile_texts.h"
#include "measure.h"
#include "support/connected_core.h"

namespace quelmor {
namespace {

// Drives a core connected to a stub provider and times the stages of a chat: getting a request
// out, detection, passing on a streamed piece and cancelling. Chat's constructor loads two
// documents, parties.txt with the names and lease.txt with long passages about the first 240 of
// them; each message is then sent in a new conversation. A second benchmark fills a dictionary
// directly, without documents, and times the listing of it.
constexpr size_t kParties = 5000;  // each a person and a company
constexpr size_t kWholePassages = 240;
constexpr size_t kPassageBytes = 900;

// Each number takes three made-up words, two here and one in company, so no two parties share a
// word number: person(7) uses 100,021 and 100,022, company(7) uses 100,023, and person(8) starts
// at 100,024.
std::string person(size_t number) {
  return dict::made_up_word(100'000 + 3 * number) + " " + dict::made_up_word(100'001 + 3 * number);
}

std::string company(size_t number) {
  return dict::made_up_word(100'002 + 3 * number) + " Trading Ltd";
}

std::string passage_about(size_t number) {
  std::string passage = text::concat("Mr ", person(number), " of ", company(number), " owes the rent");
  while (passage.size() < kPassageBytes) passage += ", and shall keep proper records of what is agreed";
  return passage + ".\n\n";
}

double milliseconds_between(Instant from, Instant to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class Chat : public test::ConnectedCore {
 public:
  Chat() {
    use_stub_service();
    service.has_no_embedder();
    std::string parties;
    for (size_t i = 0; i < kParties; ++i)
      parties += text::concat("Dear ", person(i), ", of ", company(i), ".\n");
    add_document("parties.txt", parties);
    std::string lease;
    for (size_t i = 0; i < kWholePassages; ++i) lease += passage_about(i);
    lease_id = add_document("lease.txt", lease);
  }

  json::Value new_conversation() { return in_workspace("conversation_create")["id"]; }

  json::Value send(const json::Value& conversation_id, json::Object more = {}) {
    more.insert(more.end(), {{"conversation_id", conversation_id},
                             {"text", question},
                             {"provider_id", provider_id},
                             {"model", "m"}});
    return call("chat_send", more);
  }

  // Until the whole request has arrived, which is later than its first byte.
  double milliseconds_to_provider(const json::Object& passages) {
    const auto conversation_id = new_conversation();
    const Instant start = Instant::clock::now();
    send(conversation_id, passages);
    // The stub's requests are read only once the send has settled, or back() could be an earlier
    // one. The wait adds nothing to the figure, which ends at the arrival time kept with the
    // request.
    settle();
    return milliseconds_between(start, provider.requests().back().at);
  }

  void wait_for(const json::Value& sent, std::string_view field, std::string_view value) {
    shell.wait_for(sent["stream_channel"].text(),
                   [&](const json::Value& event) { return event[field] == value; });
  }

  // The eighth party of parties.txt, as numbers start at 0. Since 7 is below kWholePassages,
  // lease.txt has a passage about the same person.
  const std::string question = "What rent does " + person(7) + " owe?";
  std::string lease_id;
};

// The middle one of a few tries.
double typical(auto&& milliseconds) {
  // An odd count has a true middle: tries[4] has four on either side, so a single slow try hardly
  // moves the figure.
  std::array<double, 9> tries;
  std::ranges::generate(tries, milliseconds);
  std::ranges::sort(tries);
  return tries[tries.size() / 2];
}

double milliseconds_of(auto&& work) {
  return 1000 * bench::seconds_of(work);
}

void chat(benchmark::State& state) {
  Chat chat;
  auto& figures = state.counters;
  for (auto _ : state) {
    figures["entries"] = chat.in_workspace("dict_list").items().size();

    const auto excerpts = chat.call(
        "chat_preview", {{"conversation_id", chat.new_conversation()}, {"text", chat.question}})["excerpts"];
    const json::Array three{excerpts[0]["chunk_id"], excerpts[1]["chunk_id"], excerpts[2]["chunk_id"]};
    figures["send_3_passages_ms"] = typical([&] {
      return chat.milliseconds_to_provider({{"chunk_ids", three}});
    });
    figures["send_whole_document_ms"] = typical([&] {
      return chat.milliseconds_to_provider({{"whole_document_ids", json::Array{chat.lease_id}}});
    });
    // Taken before the sends below replace the last body, so it is the size of a whole-document
    // request, in units of 1,000 bytes.
    figures["whole_document_KB"] = std::round(chat.provider.last_body().size() / 1e3);

    figures["detect_ms"] = typical([&] {
      return milliseconds_of([&] { chat.in_workspace("chat_detect", {{"text", chat.question}}); });
    });

    // Returns with the first piece delivered and the stub held before the second, so both callers
    // start their clock in mid-stream.
    const auto pause_after_first_piece = [&] {
      chat.provider.follows({.pieces = {"first", "[PERSON_8]"}, .pause_after = 1});
      const auto sent = chat.send(chat.new_conversation());
      chat.wait_for(sent, "text_sent", "first");
      return sent;
    };
    figures["piece_ms"] = typical([&] {
      const auto sent = pause_after_first_piece();
      const double taken = milliseconds_of([&] {
        chat.provider.resume();
        chat.wait_for(sent, "text_sent", "[PERSON_8]");
      });
      // Outside the clock: the rest of the answer finishes before the next try gives the stub new
      // pieces.
      chat.settle();
      return taken;
    });
    figures["cancel_ms"] = typical([&] {
      const auto sent = pause_after_first_piece();
      const double taken = milliseconds_of([&] {
        chat.call("chat_cancel", {{"message_id", sent["message_id"]}});
        chat.settle();
      });
      // Resumed only after the clock has stopped. While the stub is held the answer cannot reach
      // its end by itself, so the wait above measures the cancelling.
      chat.provider.resume();
      return taken;
    });
  }
}
BENCHMARK(chat)->Iterations(1)->Unit(benchmark::kSecond);

// The dictionary screen's list, as the page asks for it.
void dict_list(benchmark::State& state) {
  test::ConnectedCore core;
  core.state.with_conn([&](db::Connection& conn) {
    conn.transaction([&] {
      for (size_t i = 0; i < 25'000; ++i) {
        dict::assign::assign_tracked(conn, core.workspace_id, EntityType::Person, person(i));
        dict::assign::assign_tracked(conn, core.workspace_id, EntityType::Org, company(i));
      }
    });
  });
  // The core's part: reading the reply is the page's.
  const std::string args =
      json::dump(json::Object{{"args", json::Object{{"workspace_id", core.workspace_id}}}});
  // Kept outside the loop so that the counters can be taken from the last reply, with its parsing
  // left untimed.
  commands::Reply reply;
  for (auto _ : state) reply = core.core.dispatcher().dispatch(core.state, "dict_list", args);
  state.counters["entries"] = json::parse(reply.body).items().size();
  state.counters["reply_MB"] = reply.body.size() / 1e6;
}
BENCHMARK(dict_list)->UseRealTime()->Unit(benchmark::kMillisecond);

}
}
