/*
 * Feeds recorded response bodies through AnswerReader with each provider's decoder and compares
 * the outcome, written as a short story such as "a|3/0|complete". The reader splits the body into
 * server-sent events, the decoder turns their payloads into deltas, and finish tells how the
 * answer ended or throws. Each body is read twice, in one push and byte by byte, since the result
 * must not depend on how the network cuts it. SseParser is also tested alone.
 */
#include "providers/answer_reader.h"

#include "base/text.h"
#include "providers/anthropic.h"
#include "providers/google.h"
#include "providers/openai.h"
#include "support/expect.h"

namespace quelmor::providers {
namespace {

// The items in a row, then the ending or the error's code.
std::string story_of(Decoder decoder, std::string_view body, size_t chunk_size) {
  std::string story;
  AnswerReader reader(decoder, [&](const StreamDelta& delta) {
    if (const auto* piece = std::get_if<Text>(&delta)) story += piece->text + "|";
    if (const auto* call = std::get_if<ToolCall>(&delta)) {
      story += text::concat("call ", call->id, ",", call->name, ",", call->arguments, "|");
    }
    if (const auto* usage = std::get_if<TokenUsage>(&delta)) {
      story += text::concat(usage->input_tokens, "/", usage->output_tokens, "|");
    }
  });
  try {
    // An empty body makes chunk_size 0 in expect_story, which is harmless because the loop then
    // never runs.
    for (size_t at = 0; at < body.size(); at += chunk_size) reader.push(body.substr(at, chunk_size));
    // Indexed by the value of Ending, so the words must keep the order of that enum. A value past
    // the end makes at() throw.
    constexpr std::array kEndings{"complete", "cut off", "unfinished", "filtered", "refused"};
    return story += kEndings.at(static_cast<size_t>(reader.finish()));
  } catch (const ProviderError& error) {
    // Whatever was delivered before the error stays in the story, ahead of the code.
    return story + error.code;
  }
}

void expect_story(Decoder decoder, std::string_view body, std::string_view story) {
  EXPECT_EQ(story_of(decoder, body, body.size()), story) << body;
  // Single bytes split characters, line ends and JSON between pushes, so the reader has to keep
  // the unfinished rest each time.
  EXPECT_EQ(story_of(decoder, body, 1), story) << "a byte at a time: " << body;
}

std::string events(std::vector<std::string_view> payloads) {
  // Two payloads a and b become "data: a", a blank line, "data: b" and a blank line. Text appended
  // after it therefore starts a fresh event.
  return "data: " + text::join(payloads, "\n\ndata: ") + "\n\n";
}

TEST(SseParser, EventsEndAtABlankLineOfAnyStyleAndOnlyDataLinesCount) {
  SseParser parser;
  // Nothing comes out before the blank line, which only the next push brings. Each data line then
  // yields its own trimmed payload, here "a" and an empty one.
  EXPECT_THAT(parser.push("event: x\ndata: a \ndata:\n"), IsEmpty());
  // The comment, the upper-case field and the indented field are skipped. An invalid byte becomes
  // U+FFFD, and the last line waits for its end.
  EXPECT_THAT(parser.push("\ndata:b\r\n\r\n: note\rDATA: x\r data: x\rdata: \xFF\r\rdata: la"),
              ElementsAre("a", "", "b", "\uFFFD"));
  EXPECT_THAT(parser.push("st"), IsEmpty());
  // The end of the body completes a last line that has no line break or blank line after it.
  EXPECT_THAT(parser.finish(), ElementsAre("last"));
}

TEST(AnswerReader, ABodyWithoutAnyEventIsAnError) {
  // The JSON body does say "stop", but without a data line it is no event and cannot pass for an
  // answer.
  for (std::string_view body : {"", "<html>\n\n<p>Sign in</p>", R"({"choices":[{"finish_reason":"stop"}]})",
                                "data: garbage\n\n", "\xFF\xFE\r\r"}) {
    expect_story(openai::delta_from_event, body, "provider.error");
  }
}

TEST(AnswerReader, Anthropic) {
  const auto expect = std::bind_front(expect_story, anthropic::delta_from_event);
  constexpr auto piece = R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"Zoë 🦅"}})";
  // Pings, broken JSON, a bare array and thinking are passed over. A tool call's later piece has
  // no id of its own and is known by its index, 1. Ending in order to use a tool counts as
  // complete.
  expect(
      events(
          {R"({"type":"message_start","message":{"usage":{"input_tokens":9,"output_tokens":1}}})",
           R"({"type":"ping"})", "not JSON", "[1]",
           R"({"type":"content_block_delta","delta":{"type":"thinking_delta","text":"hm"}})", piece,
           R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"t","name":"n"}})",
           R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{"}})",
           R"({"type":"message_delta","delta":{"stop_reason":"tool_use"},"usage":{"output_tokens":5}})"}),
      "9/1|Zoë 🦅|call t,n,|call 1,,{|0/5|complete");
  expect(events({piece}) + R"(data: {"type":"message_stop"})", "Zoë 🦅|complete");
  // A last event that breaks off inside its JSON is ignored, so the answer is unfinished and not
  // an error.
  expect(events({piece}) + R"(data: {"type":"message_st)", "Zoë 🦅|unfinished");
  // The stop reason given earlier outweighs the message_stop that follows.
  expect(events({piece, R"({"type":"message_delta","delta":{"stop_reason":"max_tokens"}})"}) +
             R"(data: {"type":"message_stop"})",
         "Zoë 🦅|cut off");
  // The piece after the error is not delivered.
  expect(events({R"({"type":"error","error":{"type":"rate_limit_error"}})", piece}), "provider.rate_limited");
}

TEST(AnswerReader, OpenAi) {
  const auto expect = std::bind_front(expect_story, openai::delta_from_event);
  // The second choice is ignored along with its finish_reason, or the story would end in "cut
  // off". A null error is none, and the negative and fractional counts yield no usage.
  expect(events({R"({"choices":[{"delta":{"content":"a"}}],"usage":{"prompt_tokens":3},"error":null})",
                 R"({"choices":[{"index":1,"delta":{"content":"other"},"finish_reason":"length"}]})",
                 R"({"choices":[{"delta":{"content":"","refusal":"","tool_calls":[{"id":"t"}]}}]})",
                 R"({"choices":[],"usage":{"prompt_tokens":-1,"completion_tokens":1.5}})", "[DONE]"}),
         "a|3/0|call t,,|complete");
  // What came before a stop is kept, and a refusal is the model's own words.
  expect(events({R"({"choices":[{"delta":{"content":null,"refusal":""}}]})",
                 R"({"choices":[{"delta":{"refusal":"I can"}}]})",
                 R"({"choices":[{"delta":{"refusal":"not."}}]})",
                 R"({"choices":[{"delta":{},"finish_reason":"stop"}]})", "[DONE]"}),
         "I can|not.|refused");
  expect(events({R"({"choices":[{"delta":{"content":"Half"}}]})",
                 R"({"choices":[{"delta":{},"finish_reason":"content_filter"}]})", "[DONE]"}),
         "Half|filtered");
  expect(events({R"({"choices":[{"delta":{"content":"Half"},"finish_reason":"length"}]})", "[DONE]"}),
         "Half|cut off");
  // A code given as text decides before the type does. In the next case the code is a number, and
  // the result is a bad request.
  expect(events({R"({"error":{"code":"invalid_api_key","type":"invalid_request_error"}})"}), "provider.auth");
  expect(events({R"({"error":{"code":400,"type":"invalid_request_error"}})"}), "provider.bad_request");
  expect(events({R"({"error":"oops"})"}), "provider.error");
}

TEST(AnswerReader, Gemini) {
  const auto expect = std::bind_front(expect_story, google::deltas_from_event);
  // One event yields several items here. The thought and the empty function call are left out, and
  // the texts around them stay in order.
  const std::string answer =
      events({R"({"candidates":[{"content":{"parts":[{"text":"hm","thought":true},)"
              R"({"text":"秋"},{"functionCall":{}},{"text":"风"}]},"finishReason":"STOP"}],)"
              R"("usageMetadata":{"promptTokenCount":7}})"});
  expect(answer, "秋风|7/0|complete");
  // The error arrives as plain JSON over several lines, without a data prefix, after an answer
  // that already looked complete. It must still win.
  expect(answer + "{\n  \"error\": {\"status\": \"INTERNAL\"}\n}\n", "秋风|7/0|provider.unavailable");
  // A blocked prompt is an error because there is no answer at all, while a filter that strikes
  // later ends an answer that is kept.
  expect(events({R"({"promptFeedback":{"blockReason":"OTHER"}})"}), "provider.refused");
  for (const char* reason : {"RECITATION", "SAFETY"}) {
    expect(events({R"({"candidates":[{"content":{"parts":[{"text":"text1"}],"role":"model"}}]})",
                   text::concat(R"({"candidates":[{"finishReason":")", reason, R"("}]})")}),
           "text1|filtered");
  }
  expect(events({R"({"candidates":[{"content":{"parts":[{"text":"a"}]},"finishReason":"MAX_TOKENS"}]})"}),
         "a|cut off");
  // Without a finishReason the end of the body alone does not make an answer complete.
  expect(events({R"({"candidates":[{"content":{"parts":[{"text":"a"}]}}]})"}), "a|unfinished");
}

}
}
