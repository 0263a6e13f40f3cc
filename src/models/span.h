// One finding in one text, as every finder reports it.
#pragma once

#include <string>

#include "models/entity.h"

namespace quelmor::dict {

// Where findings overlap, the later source wins.
enum class Source : uint8_t { NamePart, Guess, Pattern, Dictionary, AlwaysReplace };

struct Span {
  std::string text;
  size_t start = 0;  // bytes of the searched text
  size_t end = 0;
  float score = 1;
  Source source = Source::Pattern;
  EntityType type = EntityType::Misc;

  bool operator==(const Span&) const = default;
};

}
