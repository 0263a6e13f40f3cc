// The text of an HTML e-mail. Nothing that the page refers to is fetched.
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/lists.h"
#include "base/scope.h"
#include "base/text.h"
#include "extract/layout.h"
#include "extract/readers.h"

namespace quelmor::sidecar {
namespace {

constexpr std::array kUnseen{"head", "script", "style"};
constexpr std::array kBlocks{"address", "article", "blockquote", "br", "dd", "div",    "dt", "footer", "h1",
                             "h2",      "h3",      "h4",         "h5", "h6", "header", "hr", "li",     "p",
                             "pre",     "section", "table",      "td", "th", "tr"};

// libxml2 leaves absent strings null; as empty text they can be compared and appended without a
// check.
std::string_view view(const xmlChar* text) {
  return text ? reinterpret_cast<const char*>(text) : "";
}

bool is_one_of(const auto& names, const xmlNode& node) {
  return lists::contains(names, view(node.name));
}

// The parser bounds the depth of its trees, and with it the recursion here.
void collect(const xmlNode& parent, std::string_view name, std::vector<const xmlNode*>& found) {
  for (const xmlNode* node = parent.children; node; node = node->next) {
    if (view(node->name) == name) found.push_back(node);
    collect(*node, name, found);
  }
}

// Descendants at any depth in document order, without the parent itself, so that a table asked for
// its tables finds only nested ones.
std::vector<const xmlNode*> all(const xmlNode& parent, std::string_view name) {
  std::vector<const xmlNode*> found;
  collect(parent, name, found);
  return found;
}

// Inline text gathers in line_ until a block begins or ends, when end_paragraph moves it to page_.
// text_of starts a fresh Writer, so the text of a table cell never mixes with the line around the
// table.
class Writer {
 public:
  static std::string text_of(const xmlNode& parent) {
    Writer writer;
    writer.add_children(parent);
    writer.end_paragraph();
    return writer.page_.text();
  }

 private:
  void add_children(const xmlNode& parent) {
    for (const xmlNode* node = parent.children; node; node = node->next) {
      // Appended with no space between, so a word that is partly bold stays one word.
      if (node->type == XML_TEXT_NODE) line_ += view(node->content);
      if (node->type != XML_ELEMENT_NODE || is_one_of(kUnseen, *node)) continue;
      const bool is_block = is_one_of(kBlocks, *node);
      // The text before a block must be closed first, or it would run into the block's own. It
      // also puts that text ahead of a table, which goes straight to page_. "one<br>two" gives two
      // paragraphs.
      if (is_block) end_paragraph();
      if (holds_data(*node)) {
        page_.add(read_table(*node));
      } else {
        add_children(*node);
      }
      if (is_block) end_paragraph();
    }
  }

  // Most tables in e-mail only lay out the page, and those nest or have a single column.
  static bool holds_data(const xmlNode& node) {
    // More cells than rows means that some row has at least two: three rows of one cell give 3 > 3
    // and fail, three rows of two give 6 > 3. A captioned table is walked as ordinary content,
    // since read_table looks only at rows and would lose the caption.
    return view(node.name) == "table" && all(node, "table").empty() && all(node, "caption").empty() &&
           all(node, "td").size() + all(node, "th").size() > all(node, "tr").size();
  }

  static Table read_table(const xmlNode& source) {
    Table table;
    for (const xmlNode* line : all(source, "tr")) {
      Row& row = table.emplace_back();
      size_t column = 0;
      for (const xmlNode* cell = line->children; cell; cell = cell->next) {
        // The column advances even for an empty cell, which Row::add then leaves out, so later
        // cells keep their place under the labels. Paragraph breaks inside a cell collapse to
        // spaces there too.
        if (cell->type == XML_ELEMENT_NODE) row.add(column++, text_of(*cell));
      }
    }
    return table;
  }

  // The exchange empties line_ for the next paragraph. A blank line adds nothing to the page, so
  // calling this twice in a row is harmless.
  void end_paragraph() { page_.add(text::join(text::words(std::exchange(line_, {})), " ")); }

  Paragraphs page_;
  std::string line_;
};

}

std::string html_text(std::string_view html) {
  // The input must already be UTF-8: IGNORE_ENC makes the parser disregard a charset that the page
  // declares. RECOVER still gives a tree for broken markup, and with no tree or no root the result
  // is empty text.
  const Handle<xmlDoc, xmlFreeDoc> document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                     HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                         HTML_PARSE_IGNORE_ENC));
  const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  return root ? Writer::text_of(*root) : "";
}

}
