#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/tokenize/snapshot.h"
#include "models/span.h"

namespace quelmor::dict::tokenize {

// The stretches of a text that tokenizing would replace, in text order and without overlaps: what the
// dictionary knows, reconciled with what detection found in the same text (which may be nothing).
std::vector<Span> spans_in(const Snapshot& snapshot, std::string_view text, std::span<const Span> detected,
                           std::span<const std::string> never_replace);

}
