#include "dict/patterns/library.h"

#include <map>

#include "base/text.h"
#include "embedded/dict.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"
#include "models/placeholder.h"

namespace quelmor::dict::patterns {
namespace {

using Sources = std::map<std::string_view, std::string>;

// Letters only, so none needs quoting; the longest first, so that "juli" does not stop "julio" short.
std::string calendar_months() {
  auto months = lexicon::languages::month_names();
  std::ranges::sort(months, [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  return text::join(months, "|");
}

// Besides the file's own, the parts of a placeholder's shape, which is the program's and not detection's.
Sources read_sources() {
  Sources sources{{"PLACEHOLDER", placeholder::pattern_source(false)},
                  {"PLACEHOLDER_TOKEN", std::string(placeholder::kTokenPattern)},
                  {"PLACEHOLDER_FORM", std::string(placeholder::kFormPattern)},
                  {"CALENDAR_MONTHS", calendar_months()}};
  std::string_view name;
  for (std::string_view line : lexicon::entries_of(embedded::patterns_txt())) {
    if (line.starts_with(' ')) {
      sources[name] += text::trim(line);
    } else {
      name = line;
    }
  }
  return sources;
}

std::string with_fragments(std::string_view name) {
  static const Sources sources = read_sources();
  static const Regex kReference(R"(\{([A-Z_]{3,})\})");
  const std::string& source = sources.at(name);
  std::string pattern = source;
  for (const auto& reference : kReference.find_all(source)) {
    pattern = text::replace_all(pattern, reference.text, with_fragments(reference.group(1)->text));
  }
  return pattern;
}

// PCRE2 counts a superscript as a word character, so its own \b would miss every term that carries the mark
// of a footnote.
std::string with_unicode_boundaries(std::string pattern) {
  const std::string_view word = R"([\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\x{200C}\x{200D}])";
  pattern = text::replace_all(pattern, R"(\b)", text::concat(R"((?:\<(?=)", word, ")|(?<=", word, R"()\>))"));
  pattern = text::replace_all(pattern, R"(\<)", text::concat("(?<![a-z])(?<!", word, ")"));
  return text::replace_all(pattern, R"(\>)", text::concat("(?!", word, ")"));
}

}

Regex compile(std::string_view name) {
  return Regex(with_unicode_boundaries(with_fragments(name)));
}

std::string_view text_before(std::string_view text, size_t offset, size_t bytes) {
  size_t start = offset - std::min(offset, bytes);
  while (start < offset && !text::is_boundary(text, start)) ++start;
  return text.substr(start, offset - start);
}

std::string_view text_after(std::string_view text, size_t offset, size_t bytes) {
  const std::string_view rest = text.substr(offset);
  return rest.size() <= bytes ? rest : rest.substr(0, text::floor_boundary(rest, bytes));
}

std::optional<std::string_view> capture(const Regex& pattern, std::string_view text) {
  const auto match = pattern.find(text);
  if (!match || !match->group(1)) return std::nullopt;
  return match->group(1)->text;
}

}
