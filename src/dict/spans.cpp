#include "dict/spans.h"

#include <compare>
#include <map>

#include "base/text.h"

namespace quelmor::dict {
namespace {

// Findings that do not overlap, by where they end.
using Kept = std::map<size_t, Span*>;

auto overlapping(Kept& kept, const Span& span) {
  const auto first = kept.upper_bound(span.start);
  auto last = kept.lower_bound(span.end);
  if (last != kept.end() && last->second->start < span.end) ++last;
  return std::ranges::subrange(first, last);
}

bool goes_first(const Span* a, const Span* b) {
  if (a->source != b->source) return a->source > b->source;
  if (length(*a) != length(*b)) return length(*a) > length(*b);
  if (const auto order = std::strong_order(a->score, b->score); order != 0) return order > 0;
  return a->start < b->start;
}

// A guess gives way to every other finding, except to known people's names inside it, and to a firm that a
// pattern found inside a firm it names: "Duco van Loon" when "Loon" is known, "Davis, Reynolds and
// Williamson" when Davis is, or "de Wit BV" around "Wit BV" would otherwise be cut to pieces and leave the
// rest in the clear.
bool may_take_the_place_of(const Span& longer, auto rivals) {
  // The service's own scale: from 0.8 its guesses are sure ones.
  constexpr float kSureGuess = 0.8F;
  if (longer.source != SpanSource::Guess) return true;
  if (longer.score < kSureGuess) return false;
  return std::ranges::all_of(rivals, [&](const auto& rival) {
    const Span& inside = *rival.second;
    const bool known = inside.source == SpanSource::Dictionary || inside.source == SpanSource::NamePart;
    // A known company inside a longer guess stays itself: "Bank of [ORG_1]".
    const bool known_person = known && inside.type == EntityType::Person &&
                              (longer.type == EntityType::Person || longer.type == EntityType::Org);
    const bool found_firm = inside.source == SpanSource::Pattern && inside.type == EntityType::Org &&
                            longer.type == EntityType::Org;
    return known_person || found_firm;
  });
}

}

Span span_of(std::string_view text, std::string_view part, EntityType type, SpanSource source) {
  const size_t start = text::offset_in(text, part);
  return {
      .text = std::string(part), .start = start, .end = start + part.size(), .source = source, .type = type};
}

void move_span(Span& span, std::string_view text, size_t start, size_t end) {
  span.text = text.substr(start, end - start);
  span.start = start;
  span.end = end;
}

std::vector<Span> resolve(std::vector<Span> spans) {
  std::vector<Span*> ranked;
  for (Span& span : spans) {
    if (span.start < span.end) ranked.push_back(&span);
  }
  std::ranges::stable_sort(ranked, goes_first);

  Kept kept;
  std::vector<Span*> rejected;
  for (Span* span : ranked) {
    if (overlapping(kept, *span).empty()) {
      kept.emplace(span->end, span);
    } else if (span->source >= SpanSource::Guess) {
      rejected.push_back(span);
    }
  }

  std::ranges::stable_sort(rejected, std::greater(), [](const Span* span) { return length(*span); });
  for (Span* span : rejected) {
    const auto rivals = overlapping(kept, *span);
    if (!rivals.empty() && holds_strictly(*span, *rivals.front().second) &&
        holds_strictly(*span, *rivals.back().second) && may_take_the_place_of(*span, rivals)) {
      kept.erase(rivals.begin(), rivals.end());
      kept.emplace(span->end, span);
    }
  }

  std::vector<Span> winners;
  winners.reserve(kept.size());
  for (const auto& [end, span] : kept) winners.push_back(std::move(*span));
  return winners;
}

Holders::Holders(std::vector<Span> spans) {
  std::ranges::sort(spans, {}, &Span::start);
  for (Span& span : spans) {
    if (spans_.empty() || span.end > spans_.back().end) spans_.push_back(std::move(span));
  }
}

const Span* Holders::around(const Span& span) const {
  const auto later = std::ranges::upper_bound(spans_, span.start, {}, &Span::start);
  if (later == spans_.begin() || std::prev(later)->end < span.end) return nullptr;
  return &*std::prev(later);
}

const Span* Holders::strictly_around(const Span& span) const {
  const Span* holder = around(span);
  return holder && holds_strictly(*holder, span) ? holder : nullptr;
}

}
