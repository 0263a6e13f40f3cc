// A copy of a stored PDF with the accepted edits in it.
#pragma once

#include "export/blocks.h"
#include "redline/document.h"
#include "redline/rebuild/records.h"

namespace quelmor::redline {

enum class Layout { Kept, Rebuilt };
constexpr auto words_of(Layout) {
  return std::array{"kept", "rebuilt"};
}

struct Revised {
  Bytes file;                         // empty when a PDF that would have been rebuilt was not wanted
  std::optional<Layout> layout;       // of a PDF
  std::optional<std::string> reason;  // why a PDF could not be edited in place, for the user
};

// A PDF is edited in place where that can be done, and rebuilt otherwise, unless only an edit in place is
// wanted; a Word file is rebuilt, with the edits as tracked changes. Either holds every edit, or this
// throws.
Revised revised_pdf(Stored original, rebuild::Pages pages, std::span<const rebuild::PdfTextEdit> edits,
                    exports::FileType format, bool may_rebuild = true);

}
