// Cell texts that read as numbers: "1,234.50", "12 %", "($5.00)".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelmor::exports {

struct CellNumber {
  double value = 0;
  std::string format;  // Excel's notation; empty for a plain number

  bool operator==(const CellNumber&) const = default;
};

// Gives nothing where a number would lose something, such as a leading zero or a sixteenth digit.
std::optional<CellNumber> number(std::string_view cell);

}
