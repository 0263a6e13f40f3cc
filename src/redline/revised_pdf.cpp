/*
 * Makes the edited copy by rebuilding the document first, whatever the format, since the rebuilt
 * blocks are what the edits are placed in. A Word file is written from them; a PDF is first tried
 * in place, and `reason` keeps why that failed for either result that follows.
 */
#include "redline/revised_pdf.h"

#include "base/lists.h"
#include "export/write_error.h"
#include "redline/docx/docx.h"
#include "redline/inplace/inplace.h"
#include "redline/rebuild/rebuild.h"

namespace quelmor::redline {

Revised revised_pdf(Stored original, rebuild::Pages pages, std::span<const rebuild::PdfTextEdit> edits,
                    exports::FileType format, bool may_rebuild) try {
  const rebuild::Rebuilt rebuilt = rebuild::rebuild(pages);
  const auto placed = lists::map(edits, [&](const auto& edit) { return rebuilt.place(edit); });
  if (format == exports::FileType::Xlsx) throw AppError("redline.format", "Save it as Word or PDF.");
  if (format == exports::FileType::Docx) return {rebuild::word(rebuilt, placed, docx::revision_date())};

  std::string reason = "This computer lacks the library that edits a PDF in place.";
  if (const pdfium::Library* library = pdfium::library()) {
    auto outcome = inplace::apply(*library, original.bytes.expose(SecretAccess::granted()), rebuilt, placed);
    if (Bytes* file = std::get_if<Bytes>(&outcome)) return {std::move(*file), Layout::Kept};
    reason = inplace::sentence_for(std::get<inplace::Refusal>(outcome));
  }
  // The empty file tells the caller that only a rebuilt layout was possible.
  if (!may_rebuild) return {{}, Layout::Rebuilt, std::move(reason)};
  return {rebuild::pdf(rebuilt, placed, original.stem()), Layout::Rebuilt, std::move(reason)};
} catch (const AppError&) {
  // Errors with a code and sentence of their own pass unchanged; without this clause the next
  // would replace them.
  throw;
} catch (const std::exception&) {
  throw exports::write_error();
}

}
