/*
 * Edits are grouped by block, each block is planned and flowed into lines, and the lines are
 * gathered by page, so that a page is rewritten once with the changed lines of all its blocks. The
 * saved copy is then verified before it is returned. The steps report trouble by throwing, which
 * `apply` turns into a `Refusal` and `sentence_for` puts into words.
 */
#include "redline/inplace/inplace.h"

#include "base/text.h"
#include "redline/inplace/verify.h"

namespace quelmor::redline::inplace {
namespace {

using rebuild::Placed;

std::map<size_t, std::vector<Placed>> by_block(std::span<const Placed> edits) {
  std::map<size_t, std::vector<Placed>> blocks;
  for (const Placed& edit : edits) blocks[edit.block].push_back(edit);
  // `plan` takes the first edit's start as the place where the block begins to change, and refuses
  // an edit that starts before the previous one ends. The sort is stable, so two insertions at the
  // same offset keep the caller's order.
  for (auto& [block, its_edits] : blocks) std::ranges::stable_sort(its_edits, {}, &Placed::start);
  return blocks;
}

Bytes edited(const pdfium::Library& library, ByteView file, const rebuild::Rebuilt& rebuilt,
             std::span<const Placed> edits, std::map<size_t, Rewritten>& rewritten) {
  pdf::PdfObjects objects(file);
  pdfium::PdfDocument document(library, file);
  Fonts fonts(document, objects);
  LineFinder finder(document, objects, fonts);
  std::map<size_t, std::vector<SetLine>> pages;
  for (const auto& [block, its_edits] : by_block(edits)) {
    for (SetLine& line : flow(plan(finder, fonts, rebuilt, block, its_edits))) {
      pages[line.slot.page].push_back(std::move(line));
    }
  }
  for (const auto& [page, lines] : pages) {
    rewritten[page] = rewrite(objects, document, finder.load(page), fonts, lines);
  }
  return objects.save();
}

// Splits by character, not by byte, so a letter of two bytes stays whole. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> letters_of(std::string_view text) {
  std::vector<std::string_view> letters;
  for (const text::Char c : text::Chars(text)) letters.push_back(text.substr(c.start, c.end - c.start));
  return letters;
}

}

std::variant<Bytes, Refusal> apply(const pdfium::Library& library, ByteView file,
                                   const rebuild::Rebuilt& rebuilt, std::span<const Placed> edits) try {
  if (edits.empty()) return copy_of(file);
  // One edit in a table cell refuses the whole call; the other edits are not made without it.
  if (std::ranges::any_of(edits, [](const Placed& edit) { return edit.cell.has_value(); }))
    return Refusal{Reason::TableCell};

  // PDFium is not thread-safe. The lock covers both editing and verifying, and is released before
  // a handler below runs.
  const std::scoped_lock lock(pdfium::Library::in_use);
  std::map<size_t, Rewritten> rewritten;
  Bytes copy = edited(library, file, rebuilt, edits, rewritten);
  verify(library, file, copy, rewritten);
  return copy;
} catch (const pdfium::Failure&) {
  return Refusal{Reason::Library};
} catch (const pdf::Failure&) {
  return Refusal{Reason::Library};
} catch (Reason reason) {
  return Refusal{reason};
} catch (const Refusal& refusal) {
  return refusal;
}

std::string sentence_for(const Refusal& refusal) {
  switch (refusal.reason) {
    case Reason::NoFont:
      // Without letters there is nothing to list, so the general font sentence at the end is used.
      if (refusal.letters.empty()) break;
      return text::concat("The new wording needs letters that this PDF's font does not have: ",
                          text::join(letters_of(refusal.letters), ", "), ".");
    case Reason::TableCell: return "A change lies in a table, whose cells are not edited in place.";
    case Reason::NoText: return "A changed passage is not drawn as ordinary text on its page.";
    case Reason::TextInForm: return "A changed line is drawn inside a form of the PDF.";
    case Reason::Mismatch: return "The page does not draw the changed text as its text layer reads.";
    case Reason::Transformed: return "A changed line is turned, slanted or mirrored on its page.";
    case Reason::TooLong: return "The new wording does not fit in the lines of its paragraph.";
    case Reason::Decoration: return "An underline or a rule runs along a changed line.";
    case Reason::Changed: return "Writing the change into the page would have altered it elsewhere.";
    case Reason::OtherPage: return "The new wording fits its paragraph only by moving lines on another page.";
    case Reason::RightToLeft:
      return "Text written from right to left is not edited in place, since its letters take their shapes "
             "from their neighbours.";
    case Reason::Library: break;
  }
  return refusal.reason == Reason::NoFont ? "The new wording needs letters that this PDF's fonts do not have."
                                          : "The PDF could not be edited in place.";
}

}
