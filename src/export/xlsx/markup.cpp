/*
 * Wraps the content in a start and an end tag of the same name, with SpreadsheetML as the default
 * namespace and relationships under "r".
 */
#include "export/xlsx/markup.h"

#include "base/text.h"
#include "export/office.h"

namespace quelmor::exports {

std::string spreadsheet_root(std::string_view name, std::string content) {
  const std::string start_tag = text::concat(
      '<', name, R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")",
      office::kRelationshipsNamespace, R"(">)");
  return office::enclosed(start_tag, std::move(content), text::concat("</", name, '>'));
}

}
