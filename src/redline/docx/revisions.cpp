/*
 * Builds the markup of tracked insertions and deletions as strings. Each one takes the next id
 * from a counter that starts above the ids found in the document, so a single `Revisions` has to
 * serve all of a document's edits, or ids would repeat.
 */
#include "redline/docx/revisions.h"

#include "base/regex.h"
#include "base/text.h"
#include "platform/xml.h"

namespace quelmor::redline::docx {
namespace {

constexpr std::string_view kAuthor = "Quelmor AI";

std::string inserted_content(std::string_view text) {
  std::string content;
  for (;;) {
    // Tabs and line feeds need elements of their own: "a\tb" becomes text, a tab element, text.
    // Empty stretches between them add nothing.
    const size_t stop = text.find_first_of("\t\n");
    content += text_element(text.substr(0, stop), /*deleted=*/false);
    if (stop == std::string_view::npos) return content;
    content += text[stop] == '\t' ? "<w:tab/>" : "<w:br/>";
    text.remove_prefix(stop + 1);
  }
}

}

std::string text_element(std::string_view text, bool deleted) {
  // A parser would read a bare carriage return as a line feed.
  const std::string escaped = text::replace_all(xml::escape(text), "\r", "&#13;");
  if (escaped.empty()) return "";
  const std::string_view name = deleted ? "w:delText" : "w:t";
  return text::concat('<', name, R"( xml:space="preserve">)", escaped, "</", name, '>');
}

Revisions::Revisions(std::string_view document_markup, std::string_view date) : date_(date) {
  static const Regex kId(R"(w:id=["']([0-9]+)["'])");
  for (const auto& match : kId.find_all(document_markup)) {
    // Ids 3 and 7 in the markup make 8 the next; with none it stays 1.
    next_id_ = std::max(next_id_, text::to_number<uint64_t>(match.group(1)->text).value_or(0) + 1);
  }
}

std::string Revisions::insertion(std::string_view run_start, std::string_view text) {
  const std::string content = inserted_content(text);
  // When no content is left, no element is written and no id is used.
  return content.empty() ? "" : tracked("w:ins", run_start, content);
}

std::string Revisions::deletion(std::string_view run_start, std::string_view content) {
  return tracked("w:del", run_start, content);
}

std::string Revisions::tracked(std::string_view element, std::string_view run_start,
                               std::string_view content) {
  return text::concat('<', element, R"( w:id=")", next_id_++, R"(" w:author=")", kAuthor, R"(" w:date=")",
                      date_, R"(">)", run_start, content, "</w:r></", element, '>');
}

}
