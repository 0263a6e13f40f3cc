// Finding sensitive terms by their shape alone, without the detection service or the dictionary.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::dict::patterns {

// The findings of these types, without overlaps and in text order. A finding of another type never hides
// one that was asked for.
std::vector<Span> detect(std::string_view text, std::span<const EntityType> types);

}
