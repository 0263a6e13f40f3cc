/*
 * Writes the rebuilt document as a PDF or a Word file with its edits. The PDF is set from blocks
 * that already have the edits applied. The Word file is first made without them, and each edit is
 * then moved from its block or table cell to a paragraph number of that file and recorded there as
 * a change. An edit whose holder has no paragraph throws.
 */
#include "base/lists.h"
#include "export/docx.h"
#include "export/pdf.h"
#include "redline/docx/docx.h"
#include "redline/rebuild/rebuild.h"

namespace quelmor::redline::rebuild {
namespace {

// The paragraph of the Word file that each holder became. The file has others between them.
std::map<Holder, size_t> paragraphs_of(std::span<const exports::Block> blocks, ByteView file) {
  const std::vector<std::string> texts = docx::texts(file);
  std::map<Holder, size_t> paragraphs;
  auto next = texts.begin();
  const auto find = [&](const Holder& holder, const exports::Runs& runs) {
    // The search resumes after the last match, so holders must come in the file's order. Of two
    // blocks that both read "None", the second gets the later paragraph, not the first one again.
    next = std::find(next, texts.end(), exports::text_of(runs));
    if (next == texts.end()) throw cannot_place();
    paragraphs[holder] = next++ - texts.begin();
  };

  for (size_t block = 0; block < blocks.size(); ++block) {
    if (const exports::Runs* runs = runs_of(blocks, {block})) find({block}, *runs);
    const auto* table = std::get_if<exports::Table>(&blocks[block]);
    if (!table) continue;
    for (size_t row = 0, columns = table->columns(); row < table->rows.size(); ++row) {
      for (size_t column = 0; column < columns; ++column)
        find({block, {{row, column}}}, table->cell(row, column));
    }
  }
  return paragraphs;
}

}

Bytes pdf(const Rebuilt& rebuilt, const std::vector<Placed>& edits, std::string_view title) {
  return exports::pdf::pdf_with(title, applied(rebuilt.blocks, edits), rebuilt.look);
}

Bytes word(const Rebuilt& rebuilt, const std::vector<Placed>& edits, std::string_view date) {
  const Bytes unedited = exports::docx_with(rebuilt.blocks, rebuilt.look);
  const auto paragraphs = paragraphs_of(rebuilt.blocks, unedited);
  const auto in_paragraphs = lists::map(edits, [&](const Placed& edit) {
    const auto found = paragraphs.find(edit);
    if (found == paragraphs.end()) throw cannot_place();
    return docx::Edit{found->second, edit.start, edit.end, edit.text};
  });
  return docx::with_changes(unedited, in_paragraphs, date);
}

}
