#include "dict/as_written.h"

#include "dict/patterns/library.h"
#include "dict/spans.h"
#include "lexicon/languages.h"

namespace quelmor::dict {
namespace {

bool is_name_type(EntityType type) {
  return type == EntityType::Person || type == EntityType::Org || type == EntityType::Location;
}

}

std::vector<Span> citations(std::string_view text) {
  std::vector<Span> found;
  for (const auto& match : patterns::named<"CITATION">().find_all(text)) {
    found.push_back(
        span_of(text, text.substr(match.start, match.end - match.start), EntityType::Misc, Source::Pattern));
  }
  return found;
}

void keep_as_written(std::vector<Span>& spans, std::string_view text) {
  if (spans.empty()) return;
  const std::vector<Span> cited = citations(text);
  const auto begins_in_a_citation = [&](const Span& span) {
    const auto after = std::ranges::upper_bound(cited, span.start, {}, &Span::start);
    return after != cited.begin() && span.start < std::prev(after)->end;
  };
  std::erase_if(spans, [&](const Span& span) {
    if (span.source == Source::AlwaysReplace) return false;
    return begins_in_a_citation(span) || (is_name_type(span.type) && languages::never_alone(span.text));
  });
}

}
