// Making findings and choosing among those that overlap.
#pragma once

#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::dict {

// The finding of `part`, which is a view into the text.
Span span_of(std::string_view text, std::string_view part, EntityType type, SpanSource source);

// Moves a finding to other bytes of its text.
void move_span(Span& span, std::string_view text, size_t start, size_t end);

inline size_t length(const Span& span) {
  return span.end - span.start;
}

inline bool holds_strictly(const Span& outer, const Span& inner) {
  return outer.start <= inner.start && inner.end <= outer.end && length(inner) < length(outer);
}

// The findings that get replaced: none empty, none overlapping, in text order. The higher source wins, then
// the longer, the surer, the earlier in the text and the earlier in the list. But a finding made by a rule
// takes the place of shorter winners that lie wholly inside it, and so does a sure guess of a person or a
// company where those winners are only known people's names.
std::vector<Span> resolve(std::vector<Span> spans);

// Says in logarithmic time whether a finding lies inside one of some others.
class Holders {
 public:
  explicit Holders(std::vector<Span> spans);

  // The holder that reaches furthest, if any.
  const Span* around(const Span& span) const;

  // The same, but only a holder that is longer than the finding.
  const Span* strictly_around(const Span& span) const;

 private:
  std::vector<Span> spans_;  // starts and ends both ascend
};

}
