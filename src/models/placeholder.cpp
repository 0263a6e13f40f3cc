/*
 * Builds placeholders and takes them apart again. The strict patterns are both put together from
 * kTokenPattern and kFormPattern, so a change to either reaches parse and pattern alike.
 */
#include "models/placeholder.h"

#include "base/text.h"

namespace quelmor::placeholder {

std::string token(EntityType type, uint32_t number) {
  return text::concat(token_prefix(type), '_', number);
}

std::string inner(std::string_view token, std::string_view form) {
  return form.empty() ? std::string(token) : text::concat(token, '.', form);
}

std::string written(std::string_view token, std::string_view form) {
  return text::concat('[', inner(token, form), ']');
}

std::optional<Parts> parse(std::string_view inner) {
  // The anchors make the shape cover the whole string: "PERSON_1.first" parses, "PERSON_1." and
  // "[PERSON_1]" do not.
  static const Regex kInner(text::concat("^(", kTokenPattern, ")(?:\\.(", kFormPattern, "))?$"));
  const auto match = kInner.find(inner);
  if (!match) return std::nullopt;
  return Parts{match->group(1)->text, match->group(2) ? match->group(2)->text : ""};
}

std::string_view token_of(std::string_view inner) {
  return inner.substr(0, inner.find('.'));
}

bool may_stand_inside(char c) {
  return text::is_ascii_alnum(c) || c == '_' || c == '.';
}

std::array<std::string, 2> beginnings(std::string_view token) {
  // The closing bracket or full stop is part of each beginning, so that PERSON_1 is not found in
  // "[PERSON_12]".
  return {written(token), text::concat('[', token, '.')};
}

std::string pattern_source(bool with_groups) {
  // Without capturing groups, the source can sit inside a larger pattern and leave its group
  // numbers unchanged.
  const std::string_view open = with_groups ? "(" : "(?:";
  return text::concat("\\[", open, kTokenPattern, ")(?:\\.", open, kFormPattern, "))?\\]");
}

const Regex& pattern() {
  static const Regex kPattern(pattern_source());
  return kPattern;
}

const Regex& loose_pattern() {
  static const Regex kLoose(R"(\[([A-Za-z]+_[0-9]+)[.\]])");
  return kLoose;
}

}
