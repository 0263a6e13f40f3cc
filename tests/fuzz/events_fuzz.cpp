// The providers' event streams, through the reader of server-sent events and each format's decoder.
//
// Input: a byte that picks the format, a byte that picks where the stream is cut, and the stream's bytes.
// However it is cut, a stream gives the same items and ends the same way; its text is whole characters.
#include "base/json.h"
#include "base/text.h"
#include "base/utf8.h"
#include "fuzz/support/fuzz.h"
#include "providers/anthropic.h"
#include "providers/google.h"
#include "providers/openai.h"

namespace quelmor::fuzz {
namespace {

using namespace providers;

// The first input byte, modulo 3, indexes this array, and the seeds write that index as their
// first byte. A new order here would send the seeds' events to the wrong decoder, so a new format
// belongs at the end.
constexpr Decoder kDecoders[] = {anthropic::delta_from_event, openai::delta_from_event,
                                 google::deltas_from_event};

// Turns one item into a string, so that two readings can be compared with a plain ==. The leading
// word keeps the kinds apart: a text and a tool call with the same wording still differ.
std::string described(const StreamDelta& delta) {
  if (const auto* text = std::get_if<Text>(&delta)) {
    // The check holds for each piece by itself, not for the joined text. A decoder that handed out
    // the two bytes of "é" in two pieces would fail here, though the pieces joined are valid.
    expect(text::is_utf8(text->text), "a piece of text is whole characters");
    return "text " + text->text;
  }
  if (const auto* call = std::get_if<ToolCall>(&delta)) {
    return text::concat("tool ", call->id, ' ', call->name, ' ', call->arguments);
  }
  // Whatever is neither text nor a tool call must be a usage. A further kind of delta would make
  // std::get throw, and read does not catch that.
  const auto& usage = std::get<TokenUsage>(delta);
  return text::concat("usage ", usage.input_tokens, ' ', usage.output_tokens);
}

// The items and the ending, or the error, of a stream cut into pieces of `step` bytes.
std::vector<std::string> read(Decoder decoder, std::string_view stream, size_t step) {
  std::vector<std::string> seen;
  // The callback adds to seen in the order the reader reports, so the comparison covers the order
  // of the items as well as their content.
  AnswerReader reader(decoder, [&](const StreamDelta& delta) { seen.push_back(described(delta)); });
  try {
    // A step of 0 would never end this loop; both callers pass at least 1. The last piece may be
    // shorter, as substr stops at the end: 10 bytes with a step of 4 are pushed as 4, 4 and 2. An
    // empty stream pushes nothing and goes straight to finish.
    for (size_t at = 0; at < stream.size(); at += step) reader.push(stream.substr(at, step));
    // finish stands inside the try, so a provider's error that shows only at the end of the stream
    // is recorded like one from push.
    seen.push_back(reader.finish() == Ending::Complete ? "complete" : "cut off");
  } catch (const ProviderError& error) {
    // Items seen before the error stay in the list, so both cuts must give the same ones before
    // failing. Only the code is compared, not the message.
    seen.push_back("error " + error.code);
  }
  return seen;
}

}

Seeds seeds() {
  using namespace std::literals;
  const auto stream = [](std::string format, std::vector<std::string> events) {
    // The second byte, 7, makes the fuzz target cut these streams into pieces of 1 + 7 % 16 = 8
    // bytes.
    std::string bytes = format + "\x07";
    // The blank line after each data line is what ends an event in a stream of server-sent events.
    for (const std::string& event : events) bytes += "data: " + event + "\n\n";
    return bytes;
  };
  // The s suffix keeps the zero byte. A plain "\x00" would become an empty string, and the 7 that
  // follows would be taken for the format: 7 % 3 = 1, the second decoder.
  const std::string anthropic = "\x00"s, openai = "\x01"s, google = "\x02"s;
  // The two error seeds spell out their own leading bytes, with cuts of 2 and 4 bytes, to hold
  // framing that stream does not write: an event line, \r\n endings, and an error without the data
  // prefix. Their literals break after the leading bytes because the next letter, e or d, would
  // otherwise be read as part of the hex escape.
  return {
      {"anthropic_text",
       stream(anthropic,
              {R"({"type":"message_start","message":{"usage":{"input_tokens":17,"output_tokens":1}}})",
               R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})",
               R"({"type":"ping"})",
               R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Zoë "}})",
               R"({"type":"content_block_stop","index":0})",
               R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":10}})",
               R"({"type":"message_stop"})"})},
      {"anthropic_tool",
       stream(
           anthropic,
           {R"({"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"t1","name":"find","input":{}}})",
            R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\"q\":"}})",
            R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"1}"}})",
            R"({"type":"content_block_stop","index":1})",
            R"({"type":"message_delta","delta":{"stop_reason":"tool_use"}})"})},
      {"anthropic_error",
       "\x00\x01"
       "event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":"
       "\"overloaded_error\",\"message\":\"Overloaded\"}}\r\n\r\n"s},
      {"anthropic_limit",
       stream(anthropic,
              {R"({"type":"message_delta","delta":{"stop_reason":"max_tokens"}})",
               R"({"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"x"}})",
               R"({"type":"message_delta","delta":{"stop_reason":"refusal"}})"})},
      {"openai_text",
       stream(
           openai,
           {R"({"choices":[{"index":0,"delta":{"role":"assistant","content":"","refusal":null},"finish_reason":null}],"usage":null})",
            R"({"choices":[{"index":0,"delta":{"content":"The é"},"finish_reason":null}]})",
            R"({"choices":[{"index":1,"delta":{"content":"other"}}]})",
            R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
            R"({"choices":[],"usage":{"prompt_tokens":5,"completion_tokens":7}})", "[DONE]"})},
      {"openai_tool",
       stream(
           openai,
           {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"c1","type":"function","function":{"name":"find","arguments":""}}]}}]})",
            R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"{\"q\":1}"}}]}}]})",
            R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})},
      {"openai_refusal",
       stream(openai, {R"({"choices":[{"index":0,"delta":{"refusal":"No."},"finish_reason":"length"}]})",
                       R"({"error":{"code":"rate_limit_exceeded","type":"requests"}})"})},
      {"google_text",
       stream(
           google,
           {R"({"candidates":[{"content":{"parts":[{"text":"The"},{"text":"x","thought":true}],"role":"model"}}],"usageMetadata":{"promptTokenCount":7}})",
            R"({"candidates":[{"content":{"parts":[{"text":" end.\n"}],"role":"model"},"finishReason":"STOP"}],"usageMetadata":{"promptTokenCount":7,"candidatesTokenCount":10}})"})},
      {"google_blocked", stream(google, {R"({"promptFeedback":{"blockReason":"SAFETY"}})"})},
      {"google_error",
       "\x02\x03"
       "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"a\"}]}}]}\n\n"
       "{\"error\":{\"code\":503,\"status\":\"UNAVAILABLE\"}}\n\n"s},
      {"google_recitation",
       stream(google, {R"({"candidates":[{"finishReason":"RECITATION"}]})",
                       R"({"candidates":[{"content":{},"finishReason":"MAX_TOKENS"}]})"})},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  const auto decoder = kDecoders[choices.byte() % std::size(kDecoders)];
  // Adding 1 keeps the step between 1 and 16, never 0. Steps this small cut inside field names,
  // line ends and characters of several bytes.
  const size_t step = 1 + choices.byte() % 16;
  const std::string_view stream = choices.rest();
  // With a step of size + 1 the second reading pushes a stream that isn't empty in one piece, and
  // the step stays above 0 for an empty one. The lists hold the ending or the error code as their
  // last entry, so that is compared too.
  expect(read(decoder, stream, step) == read(decoder, stream, stream.size() + 1),
         "a stream gives the same items however it is cut");
  return 0;
}
