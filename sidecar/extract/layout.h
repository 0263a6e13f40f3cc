// Paragraphs and tables as the core expects them.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::sidecar {

// The cells that hold something, by column.
class Row {
 public:
  // Adds to the cell; white space collapses to single spaces.
  void add(size_t column, std::string_view text);

  const std::map<size_t, std::string>& cells() const { return cells_; }

 private:
  std::map<size_t, std::string> cells_;
};

using Table = std::vector<Row>;

// A page's text, with a blank line between its paragraphs.
class Paragraphs {
 public:
  // Trimmed; a blank one is left out.
  void add(std::string_view paragraph);

  // One paragraph a row, so that a row makes sense alone: "Label: value | Label: value" under a
  // row of labels, "Label: value" in a form of two columns, and otherwise "value | value".
  void add(const Table& table);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}
