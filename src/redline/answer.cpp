/*
 * Turns a provider's raw answer into text that can stand where the passage stood. `proposed_text`
 * does not look for a refusal, so `refusal` has to be asked as well; it cleans the answer, fits
 * its marks to the passage and restores the outer white space. `cleaned` returns a view into the
 * answer, which must outlive it.
 */
#include "redline/answer.h"

#include "base/text.h"

namespace quelmor::redline {
namespace {

std::optional<std::string_view> between(std::string_view text, std::string_view open,
                                        std::string_view close) {
  // The size comes first because a lone `"` both starts and ends with `"`; the length taken below
  // would then wrap below zero.
  if (text.size() < open.size() + close.size() || !text.starts_with(open) || !text.ends_with(close))
    return std::nullopt;
  return text.substr(open.size(), text.size() - open.size() - close.size());
}

// From "```text\nFee\n```" the tag is dropped and "Fee" remains, while "```Fee due```" keeps both
// words.
std::string_view unfenced(std::string_view text) {
  const auto inside = between(text, "```", "```");
  if (!inside) return text;
  // On a line of its own the first word names a language; otherwise it belongs to the text.
  const std::string_view after_tag = text::trim_start(*inside, text::is_alnum);
  return text::trim(after_tag.starts_with('\n') || after_tag.starts_with("\r\n") ? after_tag : *inside);
}

std::string_view unquoted(std::string_view text, std::string_view open, std::string_view close) {
  const auto inside = between(text, open, close);
  // Marks inside mean that the outer two are no pair: `"A" or "B"` stays as it is.
  return inside && !text::contains(*inside, open) && !text::contains(*inside, close) ? text::trim(*inside)
                                                                                     : text;
}

}

std::optional<std::string> refusal(std::string_view answer) {
  constexpr std::string_view kMark = "cannot:";
  answer = text::trim(answer);
  if (text::ascii_lower(answer.substr(0, kMark.size())) != kMark) return std::nullopt;
  const std::string_view reason = text::trim(answer.substr(kMark.size()));
  return std::string(reason.empty() ? "The change needs more of the document than one passage." : reason);
}

std::string_view cleaned(std::string_view passage, std::string_view answer) {
  answer = unfenced(text::trim(answer));
  answer = text::trim(between(answer, "<<<", ">>>").value_or(answer));
  passage = text::trim(passage);
  // When the passage itself is quoted, the answer's marks belong to the text.
  if (between(passage, "\"", "\"") || between(passage, "“", "”")) return answer;
  return unquoted(unquoted(answer, "\"", "\""), "“", "”");
}

std::string match_typography(std::string_view passage, std::string_view text) {
  const auto has = [&](std::string_view mark) { return text::contains(passage, mark); };
  const bool curl_apostrophes = has("’") && !has("'");
  const bool curl_quotes = (has("“") || has("”")) && !has("\"");
  std::string result;
  for (bool quoting = false; char c : text) {
    if (c == '\'' && curl_apostrophes) {
      result += "’";
    } else if (c == '"' && curl_quotes) {
      // Marks alternate, starting with an opening one, whatever stands beside them.
      result += (quoting = !quoting) ? "“" : "”";
    } else {
      result += c;
    }
  }
  return result;
}

std::string proposed_text(std::string_view passage, std::string_view answer) {
  const std::string text = match_typography(passage, cleaned(passage, answer));
  // An empty proposal stays empty, without the passage's white space.
  if (text.empty()) return text;
  return text::concat(passage.substr(0, passage.size() - text::trim_start(passage).size()), text,
                      passage.substr(text::trim_end(passage).size()));
}

}
