// One finding in one text, as every finder reports it.
#pragma once

#include <string>

#include "models/entity.h"

namespace quelmor {

// Where findings overlap, the later source wins.
enum class SpanSource : uint8_t { NamePart, Guess, Pattern, Dictionary, AlwaysReplace };

struct Span {
  std::string text;
  size_t start = 0;  // bytes of the searched text
  size_t end = 0;
  float score = 1;
  SpanSource source = SpanSource::Pattern;
  EntityType type = EntityType::Misc;

  bool operator==(const Span&) const = default;
};

}
