// The markup that every part of a workbook shares.
#pragma once

#include <string>
#include <string_view>

namespace quelmor::exports {

// A part's root element, in the namespaces of SpreadsheetML and of relationships.
std::string spreadsheet_root(std::string_view name, std::string content);

}
