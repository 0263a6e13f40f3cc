// Names that Excel accepts for the sheets of one workbook.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace quelmor::exports {

class SheetNames {
 public:
  // The next sheet's name: as much of the title as is legal, or "Table 3"; never an earlier name.
  std::string sheet_name(std::string_view title);

 private:
  std::unordered_set<std::string> taken_;  // in lower case
};

}
