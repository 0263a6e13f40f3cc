// From what a provider answered to the text that is proposed for the passage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelmor::redline {

// The reason, when the answer begins with "CANNOT:".
std::optional<std::string> refusal(std::string_view answer);

// Without a code fence, the request's markers, or quotation marks that the passage did not have.
std::string_view cleaned(std::string_view passage, std::string_view answer);

// With typographic quotation marks and apostrophes where the passage uses only those.
std::string match_typography(std::string_view passage, std::string_view text);

// Both, with the passage's outer white space put back, so that no word is glued to its neighbour.
std::string proposed_text(std::string_view passage, std::string_view answer);

}
