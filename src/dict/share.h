#pragma once

#include <span>
#include <string>
#include <vector>

#include "models/span.h"

namespace quelmor::dict::share {

// The sorted matching keys of the values that the service guessed with little confidence, and in only a
// small share of the places where the document has them. Takes the texts of all of a document's pieces and
// their guesses as the service gave them.
std::vector<std::string> weak_values(std::span<const std::string> texts,
                                     std::span<const std::vector<Span>> guesses);

}
