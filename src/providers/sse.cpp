/*
 * Gathers a stream byte by byte until a blank line ends an event, then reads the whole event into
 * payloads. The buffer and the note that data was seen outlast each call, so a parser serves one
 * stream, from its first chunk to `finish`.
 */
#include "providers/sse.h"

#include "base/text.h"

namespace quelmor::providers {
namespace {

constexpr std::string_view kSeparators[] = {"\r\n\r\n", "\n\n", "\r\r"};
constexpr std::string_view kDataField = "data:";

bool is_line_break(char32_t c) {
  return c == '\n' || c == '\r';
}

bool ends_event(std::string_view bytes) {
  return std::ranges::any_of(kSeparators, [&](auto separator) { return bytes.ends_with(separator); });
}

}

std::vector<std::string> SseParser::push(std::string_view chunk) {
  std::vector<std::string> payloads;
  for (char byte : chunk) {
    buffer_ += byte;
    if (is_line_break(byte) && ends_event(buffer_)) read_event(std::exchange(buffer_, {}), payloads);
  }
  return payloads;
}

void SseParser::read_event(std::string_view bytes, std::vector<std::string>& payloads) {
  // Repaired only now that the event is whole, since a chunk may have ended inside a character.
  const std::string event = text::repaired(bytes);
  const size_t count_before = payloads.size();
  for (std::string_view line : text::words(event, is_line_break)) {
    if (line.starts_with(kDataField)) payloads.emplace_back(text::trim(line.substr(kDataField.size())));
  }
  if (payloads.size() > count_before) {
    has_seen_data_ = true;
  } else if (has_seen_data_ && text::trim(event).starts_with('{')) {
    // Gemini reports a failure in mid-answer as a bare JSON object.
    payloads.emplace_back(text::trim(event));
  }
}

}
