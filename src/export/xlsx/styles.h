// The cell styles of a workbook: plain, bold, and one for each number format that its cells use. A cell
// names its style by an index.
#pragma once

#include <string>
#include <vector>

namespace quelmor::exports {

class Styles {
 public:
  static constexpr size_t kPlain = 0;
  static constexpr size_t kBold = 1;

  // The style of a number in that format, in Excel's notation. A format keeps the style that it was first
  // given; the empty format is plain.
  size_t of_format(const std::string& format);

  // The styles part, with every style given so far.
  std::string part() const;

 private:
  static constexpr size_t kFixedStyles = 2;

  std::vector<std::string> formats_;
};

}
