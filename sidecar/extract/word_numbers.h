// The automatic numbers of a Word document's lists and clauses, such as "2." or "4.1(b)", as Word
// shows them before the paragraphs' text.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "extract/office.h"

namespace quelmor::sidecar {

class ListNumbers {
 public:
  // Reads the numbering and styles parts that the main part links to; a file without them
  // numbers nothing.
  ListNumbers(const OfficeFile& file, const std::string& main_part);

  // Counts a paragraph, which must come in document order, and gives what Word shows before its
  // text: the number and what follows it, or nothing. Bullets give nothing.
  std::string next(xml::Element paragraph);

  // The same lists, counted from their start again, for a part of its own such as a header.
  ListNumbers anew() const;

  struct Definitions;

 private:
  static constexpr size_t kLevels = 9;
  using Counters = std::array<std::optional<int>, kLevels>;

  explicit ListNumbers(std::shared_ptr<const Definitions> definitions);

  std::shared_ptr<const Definitions> definitions_;
  std::map<std::string, Counters, std::less<>> counters_;  // by list
};

}
