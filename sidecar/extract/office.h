// The container of Word and Excel files: XML parts in a ZIP archive, tied by relationships.
// Readers match elements by local name alone, which covers the strict namespaces too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"
#include "platform/zip.h"

namespace quelmor::sidecar {

// Every operation throws a refusal when what it needs is missing or malformed.
class OfficeFile {
 public:
  struct Link {
    std::string id;
    std::string type;  // the last word of the relationship type, such as "header"
    std::string part;
  };

  explicit OfficeFile(std::string_view bytes);

  // The name of the document or workbook part.
  std::string main_part() const;

  // The parts of this file that a part refers to.
  std::vector<Link> links(const std::string& part) const;

  xml::Document parse(const std::string& part) const;

 private:
  const zip::Entry* find(const std::string& part) const;

  std::vector<zip::Entry> entries_;
};

// The first child with this local name, in the element's own namespace.
std::optional<xml::Element> child_of(xml::Element parent, std::string_view name);

}
