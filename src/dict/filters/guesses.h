// Judging the detection service's guesses, which in a contract take roles, defined terms, section numbers
// and departments for names.
#pragma once

#include <string_view>
#include <vector>

#include "dict/filters/context.h"
#include "models/span.h"

namespace quelmor::dict::filters {

// The guesses that hold up, trimmed and with their types corrected, in their order. One whose offsets are no
// stretch of whole characters of the text is dropped. Findings of other sources pass unchanged.
std::vector<Span> filter(std::vector<Span> guesses, std::string_view text, const DetectContext& context);

// Widens an identifier over the code letters around it: "1234" to "AB-1234-X9".
void with_code_letters(std::string_view text, Span& span);

}
