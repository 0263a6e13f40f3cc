#include "redline/revised_pdf.h"

#include "base/lists.h"
#include "export/write_error.h"
#include "redline/docx/docx.h"
#include "redline/inplace/inplace.h"
#include "redline/rebuild/rebuild.h"

namespace quelmor::redline {

Revised revised_pdf(Stored original, rebuild::Pages pages, std::span<const rebuild::PdfTextEdit> edits,
                    exports::FileType format) try {
  const rebuild::Rebuilt rebuilt = rebuild::rebuild(pages);
  const auto placed = lists::map(edits, [&](const auto& edit) { return rebuilt.place(edit); });
  if (format == exports::FileType::Xlsx) throw AppError("redline.format", "Save it as Word or PDF.");
  if (format == exports::FileType::Docx) return {rebuild::word(rebuilt, placed, docx::revision_date())};

  if (const pdfium::Library* library = pdfium::library()) {
    auto outcome = inplace::apply(*library, original.bytes, rebuilt, placed);
    if (Bytes* file = std::get_if<Bytes>(&outcome)) return {std::move(*file), Layout::Kept};
  }
  return {rebuild::pdf(rebuilt, placed, original.stem()), Layout::Rebuilt};
} catch (const AppError&) {
  throw;
} catch (const std::exception&) {
  throw exports::write_error();
}

}
