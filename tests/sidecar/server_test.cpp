/*
 * Questions the service at three depths: as the bundled program in a process of its own, as routes
 * on a loopback server inside the test, and through a direct call of `detect`. The fixture's tests
 * take the first way and get a fresh process each, since gtest builds a new fixture for every
 * test. The loopback tests hand their own finders, extractors or embedder to `add_routes`, so they
 * can hold a request still or count what was read. Those engines are used while requests run, so
 * they are declared before the server and outlive it.
 */
#include <future>
#include <latch>
#include <mutex>

#include "base/text.h"
#include "names/rule_finder.h"
#include "server/routes.h"
#include "service_test.h"
#include "support/connected_core.h"
#include "support/loopback_server.h"
#include "support/memory.h"
#include "support/temp_folder.h"
#include "values/value_finder.h"

namespace quelmor::sidecar {
namespace {

TEST_F(ServiceTest, GuessesWhatWasAskedFor) {
  const std::string passage = "Zoë Müller of Zentrix Ltd lives in Kraków, near Kalogrea.";
  // Offsets are checked as bytes of the UTF-8 text, not as characters: "Zoë Müller" runs from 0 to
  // 12, because ë and ü take two bytes each.
  const auto found = [&](Sensitivity sensitivity, std::vector<EntityType> categories) {
    std::vector<std::string> terms;
    for (const Span& span : client.detect(passage, sensitivity, categories)) {
      EXPECT_EQ(span.text, passage.substr(span.start, span.end - span.start));
      terms.push_back(span.text);
    }
    return terms;
  };
  // ElementsAre also fixes the order, which is that of the passage. "Zentrix Ltd" stays out
  // because Org was not asked for, and asking for Iban adds nothing.
  EXPECT_THAT(found(Sensitivity::Standard, {EntityType::Person, EntityType::Location, EntityType::Iban}),
              ElementsAre("Zoë Müller", "Kraków", "Kalogrea"));
  // Whether the model joins the rules decides how sure "Kalogrea" is; lower sensitivity only ever drops.
  const auto sure = found(Sensitivity::Low, {EntityType::Org, EntityType::Location});
  // A superset rather than an exact list, so that "Kalogrea" may be there or not.
  EXPECT_THAT(sure, testing::IsSupersetOf({"Zentrix Ltd", "Kraków"}));
  EXPECT_THAT(found(Sensitivity::Standard, {EntityType::Org, EntityType::Location}),
              testing::IsSupersetOf(sure));
  EXPECT_THAT(sure, Not(Contains("Zoë Müller")));
}

// Digits before letters of other scripts, of which a finder's look past a number once cut a letter in two.
TEST_F(ServiceTest, RefusesNoTextForWhatItSays) {
  const std::vector<EntityType> every{EntityType::Person,  EntityType::Org,   EntityType::Location,
                                      EntityType::Address, EntityType::Phone, EntityType::Card,
                                      EntityType::Iban,    EntityType::Id};
  const auto terms = [&](const std::string& text) {
    std::vector<std::string> found;
    for (const Span& span : client.detect(text, Sensitivity::High, every)) found.push_back(span.text);
    return found;
  };
  for (const char* text : {"12.04.2006 Управление", "München, den 17.02.2025\n\nvon Bülow ./. Koch GmbH",
                           "NIP 526-104-82-96\n\nŁódź, dnia 10 marca", "Lei 13.015/2014. Execução",
                           "2023年12月31日，公司营业收入为1234567元。", "Телефон 8 495 123 45 67 — Москва"}) {
    // Only a failure of the request counts here; what is found in these texts is left open.
    EXPECT_EQ(ERROR_OF(terms(text)).text(), "no error: ") << text;
  }
  // Further guesses, such as the second "Zoë" on its own, are allowed.
  EXPECT_THAT(terms("Please ask Zoë Achterberg to phone 22 123 45 67 and Zoë will confirm."),
              testing::IsSupersetOf({"Zoë Achterberg", "22 123 45 67"}));
}

// The bundle may hold an embedding model; this service is given a models folder without one.
TEST(Service, HasNoEmbedderAndSaysSo) {
  // Declared before the service, so the folder is removed only after the process that was pointed
  // at it has gone.
  const test::TempFolder models;
  const fs::path resources = sidecar::bundled().value();
  const SidecarProcess service = SidecarProcess::start({.program = resources / "sidecar/tw-sidecar",
                                                        .folder = resources,
                                                        .env = {{"TW_MODELS_DIR", models.path()}}},
                                                       std::chrono::seconds(60));
  auto client = service.client();
  EXPECT_EQ(client.health().runner, "processor");
  EXPECT_FALSE(client.health().embedder);
  EXPECT_THAT(ERROR_OF(client.embed("query", {"a"})).text(),
              StartsWith("search.no_model: Search by meaning is off"));
}

TEST_F(ServiceTest, WantsItsTokenOnEveryPath) {
  const SidecarClient stranger(service.base, std::string(64, '0'), [] { return true; });
  EXPECT_EQ(ERROR_OF(stranger.health()).code, "sidecar.unauthorized");
  EXPECT_EQ(ERROR_OF(stranger.extract("a.txt", bytes_of("a"))).code, "sidecar.unauthorized");
  // This client sends no token at all, and even a made-up path gets 401 rather than 404.
  EXPECT_EQ(httplib::Client(service.base).Get("/anything")->status, 401);
}

TEST_F(ServiceTest, RefusesOversizedFiles) {
  // One byte over each size: (50 << 20) + 1 is 52,428,801 bytes. Content well past the first size
  // must be refused with the same code as content just past it.
  for (const size_t megabytes : {50, 60}) {
    EXPECT_EQ(ERROR_OF(extract("a.txt", std::string((megabytes << 20) + 1, 'a'))).code, "document.too_large");
  }
}

TEST(Service, EndsWithItsParent) {
  // `run` returns once nothing holds the output open, and the service inherits it from the shell.
  const std::string port = text::concat(sidecar::free_loopback_port());
  // bash takes the argument after the script as `$0`, here the service's path, and starts it in
  // the background. The loop tries the port until it opens, and gives up if `kill -0` finds the
  // service gone. Then the shell ends, and a service that outlived it would keep `run` waiting.
  // With `2>&1` its error stream lands in the same output, so the check below covers both.
  const auto outcome = process::run(
      {.program = "bash",
       .args = {"-c", "\"$0\" 2>&1 & until (: </dev/tcp/127.0.0.1/$TW_PORT); do kill -0 $! || exit; done",
                *sidecar::bundled() / "sidecar/tw-sidecar"},
       .env = {{"TW_PORT", port}, {"TW_TOKEN", "token"}}},
      "");
  EXPECT_EQ(outcome->output, "");
}

class LengthEmbedder final : public Embedder {
  Model model() const override { return {"lengths", 2, 0.5F}; }
  std::vector<std::vector<float>> embed(std::span<const std::string> texts, Use use) const override {
    // Gives one vector whatever the number of texts, and reads the first, so there must be one.
    // "abc" as a query gives {3, 1}.
    return {{static_cast<float>(texts[0].size()), use == Use::Query ? 1.0F : 0.0F}};
  }
};

TEST(Service, ServesItsEnginesWhileManyExtractionsRun) {
  constexpr int kExtractions = 40;
  // No extraction returns before `released`, so `all_running` reaches zero only when all 40 are
  // inside the extractor at once. A server that ran fewer at a time would leave the test waiting.
  std::latch all_running(kExtractions), released(1);
  const RuleFinder finder;
  const LengthEmbedder embedder;
  const Extractor slow = [&](std::string_view, std::string_view) {
    all_running.count_down();
    released.wait();
    return Extracted{"txt", {}};
  };
  const test::LoopbackServer server([&](httplib::Server& routes) {
    add_routes(routes, {"token", finder, slow, &embedder});
  });
  SidecarClient client(server.url(), "token", [] { return true; });

  std::vector<std::future<Extracted>> extractions(kExtractions);
  // `launch::async` gives each call its own thread; a deferred call would not start until its
  // future was asked, and `all_running` would never open.
  for (auto& one : extractions) one = std::async(std::launch::async, [&] { return client.extract("a", {}); });
  all_running.wait();
  // These are EXPECT and not ASSERT for a reason: an early return would skip
  // `released.count_down()`, and the futures' destructors would then wait forever for their
  // extractions.
  EXPECT_EQ(client.health().embedder, "lengths");
  EXPECT_THAT(client.detect("Mr Okafor", Sensitivity::Low, std::array{EntityType::Person}), SizeIs(1));
  EXPECT_THAT(client.embed("query", {"abc"}).vectors, ElementsAre(ElementsAre(3, 1)));
  released.count_down();
}

// Takes the first word of a text for a person, and counts the texts that it reads.
class Counting final : public NameFinder {
 public:
  std::string name() const override { return "counting"; }
  // The guess ends at the first space, so "Okafor called." gives 0 to 6, and a text needs a space
  // to give a usable end. The method is const, as the interface has it, hence the mutable members;
  // the lock is there because a server may call it from several threads.
  std::vector<Guess> find(std::string_view text) const override {
    const std::scoped_lock lock(mutex_);
    ++reads;
    read_.emplace_back(text);
    return {{0, text.find(' '), EntityType::Person, 0.9F}};
  }
  size_t reads_of(std::string_view text) const {
    const std::scoped_lock lock(mutex_);
    return std::ranges::count(read_, text);
  }
  // The texts read more than once.
  std::vector<std::string> read_again() const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> again;
    for (const std::string& text : read_) {
      // The second count keeps a text that was read three times from being listed twice.
      if (std::ranges::count(read_, text) > 1 && std::ranges::count(again, text) == 0) again.push_back(text);
    }
    return again;
  }
  size_t texts_read() const {
    const std::scoped_lock lock(mutex_);
    return read_.size();
  }
  // Read without the lock, by the test that calls `detect` on its own thread; the test that goes
  // through a server uses the locking methods instead.
  mutable int reads = 0;

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> read_;
};

// A question is counted, previewed and sent: the finders read it once, and each answer is the same.
TEST(Service, ReadsATextOnceForTheSameCategories) {
  const Counting finder;
  // The cache belongs to the caller and `Service` only points to it, so it carries answers from
  // one call to the next.
  AnswerCache answers;
  const Service service{.token = "token", .finder = finder, .answers = &answers};
  const auto asked = [&](std::string text, std::vector<EntityType> categories) {
    return detect(
        service,
        {.text = std::move(text), .sensitivity = Sensitivity::Standard, .categories = std::move(categories)});
  };
  const auto first = asked("Okafor called.", {EntityType::Person});
  EXPECT_THAT(first.spans, SizeIs(1));
  EXPECT_EQ(asked("Okafor called.", {EntityType::Person}).spans.at(0).text, "Okafor");
  EXPECT_EQ(finder.reads, 1);
  asked("Okafor called.", {EntityType::Person, EntityType::Org});
  asked("Okafor called again.", {EntityType::Person});
  // One read for the repeated question, one for the same text with another set of categories, one
  // for a new text.
  EXPECT_EQ(finder.reads, 3);

  // The passages of a long document, as it is added, previewed whole and sent whole.
  constexpr int kPassages = 2000;
  for (int time = 0; time < 3; ++time) {
    for (int passage = 0; passage < kPassages; ++passage)
      asked(text::concat("Passage ", passage, " of the lease."), {EntityType::Person});
  }
  // Only the first round reads: 3 + 2000 = 2003. A cache that dropped early passages to make room
  // for later ones would read them again in the second round.
  EXPECT_EQ(finder.reads, 3 + kPassages);
}

// The same, as the application asks: a document as it is added, and a question about it as it is typed,
// previewed and sent with the document whole.
TEST(Service, ReadsAQuestionAndADocumentOnceThatAreCountedPreviewedAndSent) {
  const Counting finder;
  AnswerCache answers;
  const test::LoopbackServer server([&](httplib::Server& routes) {
    const Extractor as_text = [](std::string_view, std::string_view content) {
      return Extracted{"txt", {std::string(content)}};
    };
    add_routes(routes, {.token = "token", .finder = finder, .extract = as_text, .answers = &answers});
  });
  test::ConnectedCore core;
  // From here the core's detection goes through the server above, and so through `finder`.
  core.state.use_detector(SidecarClient(server.url(), "token", [] { return true; }));
  std::string lease;
  for (int clause = 1; clause <= 40; ++clause)
    lease += text::concat("Clause ", clause,
                          ". The tenant shall pay the rent on the first day of each month.\n\n");
  const json::Array whole{core.add_document("lease.txt", lease)};
  const size_t passages = finder.texts_read();
  // The lease must really have been cut into passages, or the counts below would prove little.
  ASSERT_GT(passages, 2);

  const std::string question = "Okafor asks whether the rent is due on Friday.";
  EXPECT_EQ(core.in_workspace("chat_detect", {{"text", question}})["identities"], 1);
  const auto conversation_id = core.in_workspace("conversation_create")["id"];
  const auto preview =
      core.call("chat_preview",
                {{"conversation_id", conversation_id}, {"text", question}, {"whole_document_ids", whole}});
  EXPECT_THAT(preview["content_sent"].text(), Not(HasSubstr("Okafor")));
  // One excerpt for each passage read when the document was added, so the preview holds it whole.
  EXPECT_EQ(preview["excerpts"].items().size(), passages);
  core.call("chat_send", {{"conversation_id", conversation_id},
                          {"text", question},
                          {"whole_document_ids", whole},
                          {"provider_id", core.provider_id},
                          {"model", "m"}});
  // The turn is looked at only after the core has settled, since sending may still be under way
  // when the call returns.
  core.settle();
  EXPECT_THAT(core.turns_received().back(), HasSubstr(preview["content_sent"].text()));
  EXPECT_EQ(finder.reads_of(question), 1);
  EXPECT_THAT(finder.read_again(), IsEmpty());
  // The question is the one text added. A passage joined or trimmed differently for the preview or
  // the sending would count as a new text here, though `read_again` would miss it.
  EXPECT_EQ(finder.texts_read(), passages + 1);
}

// A question is counted, previewed and sent, and then the vault stays open: what the service was given and
// what it answered are wiped once it has answered, the guesses that it keeps for the next time included.
TEST(Service, KeepsNothingOfATextOnceItHasAnswered) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#endif
  // The test keeps only masked forms, so that its own variables do not hold the words it searches
  // memory for. Masking a second time gives the plain text back for the request.
  const std::string name = test::masked("Ottilie Brackenridge"),
                    street = test::masked("41 Wexcombe Crescent");
  const RuleFinder names;
  const ValueRuleFinder values(names.lexicon());
  // Outlives the server on purpose: the cache is still alive when memory is searched, so its kept
  // guesses are searched too.
  AnswerCache answers;
  {
    const test::LoopbackServer server([&](httplib::Server& routes) {
      add_routes(routes, {.token = "token", .finder = names, .values = &values, .answers = &answers});
    });
    for (int ask = 0; ask < 3; ++ask) {
      SidecarClient client(server.url(), "token", [] { return true; });
      const auto found =
          client.detect(text::concat("Can Ms ", test::masked(name), " of ", test::masked(street),
                                     ", London, pay the rent?"),
                        Sensitivity::Standard, std::array{EntityType::Person, EntityType::Address});
      // Both must be found each time, whether read afresh or answered from the cache; otherwise
      // the search below would say nothing about kept guesses.
      ASSERT_THAT(found, SizeIs(2));
    }
  }  // The client has its answer before the service has finished with the request: this waits for that.
  EXPECT_FALSE(*test::memory_holds(name));
  EXPECT_FALSE(*test::memory_holds(street));
}

}
}
