// Searching and editing the text of Word parts. A house-style file may be hostile, so no search here, and
// no pattern used with it, takes more than linear time.
#pragma once

#include <functional>

#include "base/error.h"
#include "base/regex.h"
#include "export/package.h"

namespace quelmor::exports::house {

inline constexpr std::string_view kDocumentPart = "word/document.xml";
inline constexpr std::string_view kStylesPart = "word/styles.xml";

// "house_style.not_usable": a fault of the house-style file.
AppError not_usable();

// "export.write": a fault of the generated document, or of writing the result.
AppError pour_error();

// A part that the house-style file must have; throws `not_usable`.
std::string required(const Package& package, std::string_view part);

// From each start tag of that name to the next end tag of that name, both included.
std::vector<std::string_view> elements(std::string_view markup, std::string_view name);

// The first group of the first match.
std::optional<std::string_view> captured(const Regex& pattern, std::string_view markup);

// The markup with the first group of each match replaced.
std::string rewritten(std::string_view markup, const Regex& pattern,
                      const std::function<std::string(std::string_view)>& replacement);

// Throws `not_usable` when the place, the result of a search, is `npos`.
void insert_at(std::string& markup, size_t place, std::string_view addition);

}
