// The small pieces of WordprocessingML that every part of a document is made of. Properties are given as
// markup, in the order that the schema wants.
#pragma once

#include "export/blocks.h"

namespace quelmor::exports::docx {

// To the nearest integer, halves away from zero; whatever the number, the result fits an attribute.
int rounded(float value);

inline int twips(float points) {
  return rounded(points * 20);
}

inline int half_points(float points) {
  return std::max(0, rounded(points * 2));
}

// A part's root element, with the namespaces that its content may use.
std::string root(std::string_view name, std::string content);

// <w:name w:val="value"/>
std::string valued(std::string_view name, std::string_view value);
std::string valued(std::string_view name, int64_t value);

inline constexpr std::string_view kBold = "<w:b/><w:bCs/>";
inline constexpr std::string_view kItalic = "<w:i/><w:iCs/>";
inline constexpr std::string_view kCodeFont = "Courier New";
std::string fonts(std::string_view family);
std::string size(int half_points);

// `align` is "left", "center" or "right".
std::string tab_stop(std::string_view align, int twips);

std::string paragraph(std::string_view properties, std::string_view runs);

inline constexpr std::string_view kTabRun = "<w:r><w:tab/></w:r>";
std::string run(std::string_view properties, std::string_view content);
// With a break for each "\n" and a tab for each "\t".
std::string text_run(std::string_view properties, std::string_view text);
std::string with_runs(const Runs& runs, bool all_bold = false);

}
