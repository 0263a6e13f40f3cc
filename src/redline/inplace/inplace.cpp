#include "redline/inplace/inplace.h"

#include "platform/pdf_leftovers.h"
#include "redline/inplace/flow.h"
#include "redline/inplace/verify.h"

namespace quelmor::redline::inplace {
namespace {

using rebuild::Placed;

std::map<size_t, std::vector<Placed>> by_block(std::span<const Placed> edits) {
  std::map<size_t, std::vector<Placed>> blocks;
  for (const Placed& edit : edits) blocks[edit.block].push_back(edit);
  for (auto& [block, its_edits] : blocks) std::ranges::stable_sort(its_edits, {}, &Placed::start);
  return blocks;
}

pdfium::NewText object_for(pdfium::PdfDocument& document, const WordPart& part, float x, float baseline) {
  const Style& style = part.style;
  pdfium::NewText text(document, style.font, style.size, part.text);
  text.transform({style.scale_x, 0, 0, style.scale_y, x, baseline});
  text.set_fill(style.fill);
  return text;
}

Rewritten rewrite(pdfium::PdfDocument& document, size_t index, std::span<const SetLine> lines) {
  pdfium::PdfPage page(document, index);
  const std::vector<pdfium::PageObject> objects = page.objects();
  std::set<size_t> old;
  Rewritten rewritten;
  for (const SetLine& line : lines) {
    Box& box = rewritten.boxes.emplace_back();
    for (const size_t object : line.slot.objects) {
      box.take(objects.at(object).bounds());
      old.insert(object);
    }
    for (const SetWord& set : line.words) {
      for (float x = set.x; const WordPart& part : set.word.parts) {
        pdfium::NewText text = object_for(document, part, x, line.slot.baseline);
        box.take(text.bounds());
        page.append(std::move(text));
        rewritten.words.push_back(part.text);
        x += part.width;
      }
    }
  }
  for (const size_t object : old) page.remove(objects[object]);
  page.regenerate();
  return rewritten;
}

Bytes edited(const pdfium::Library& library, ByteView file, const rebuild::Rebuilt& rebuilt,
             std::span<const Placed> edits, std::map<size_t, Rewritten>& rewritten) {
  pdfium::PdfDocument document(library, file);
  Fonts fonts(document);
  std::map<size_t, std::vector<SetLine>> pages;
  for (const auto& [block, its_edits] : by_block(edits)) {
    for (SetLine& line : flow(plan(document, fonts, rebuilt, block, its_edits))) {
      pages[line.slot.page].push_back(std::move(line));
    }
  }
  for (const auto& [page, lines] : pages) rewritten[page] = rewrite(document, page, lines);
  // The old text is still in the saved file, in the content that the page no longer uses.
  return without_leftovers(document.save());
}

}

std::variant<Bytes, Reason> apply(const pdfium::Library& library, ByteView file,
                                  const rebuild::Rebuilt& rebuilt, std::span<const Placed> edits) try {
  if (edits.empty()) return copy_of(file);
  if (std::ranges::any_of(edits, [](const Placed& edit) { return edit.cell.has_value(); }))
    return Reason::TableCell;

  const std::scoped_lock lock(pdfium::Library::in_use);
  std::map<size_t, Rewritten> rewritten;
  Bytes copy = edited(library, file, rebuilt, edits, rewritten);
  verify(library, file, copy, rewritten);
  return copy;
} catch (const pdfium::Failure&) {
  return Reason::Library;
} catch (const PdfRewriteFailure&) {
  return Reason::Library;
} catch (Reason reason) {
  return reason;
}

}
