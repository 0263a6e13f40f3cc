/*
 * Writes edits into a copy of a Word document as tracked changes. Edits are grouped by paragraph,
 * checked against its text and narrowed to the words that differ; then each outermost run they
 * touch is written anew. The results are gathered as splices against the unaltered markup and
 * applied together at the end, so earlier ones do not shift the byte ranges of later ones. An edit
 * that does not fit throws before anything is written.
 */
#include "base/ids.h"
#include "base/text.h"
#include "redline/docx/docx.h"
#include "redline/docx/rewrite_run.h"

namespace quelmor::redline::docx {
namespace {

using xml::Splice;

std::vector<Change> changes_of(std::string_view paragraph, std::vector<Edit> edits) {
  // Edits with the same start keep the order they were given in, so two insertions at one place do
  // not swap.
  std::ranges::stable_sort(edits, {}, &Edit::start);
  const std::u32string characters = text::to_utf32(paragraph);
  std::vector<Change> changes;
  for (size_t previous_end = 0; const Edit& edit : edits) {
    // [0, 3) and [3, 5) may meet; [0, 3) and [2, 5) overlap and are refused. Checking the end
    // against the size covers the start too.
    if (edit.start < previous_end || edit.end < edit.start || edit.end > characters.size())
      throw edit_does_not_fit();
    previous_end = edit.end;
    const std::string old_text =
        text::to_utf8(std::u32string_view(characters).substr(edit.start, edit.end - edit.start));
    for (Change& change : word_diff(old_text, edit.text)) {
      // The diff counts from the start of the edit's old text: [2, 5) in an edit at 10 becomes
      // [12, 15).
      changes.push_back({edit.start + change.start, edit.start + change.end, std::move(change.inserted)});
    }
  }
  return changes;
}

Splice into_empty(const Source& source, xml::Element paragraph, std::span<const Change> changes,
                  Revisions& revisions) {
  std::string insertions;
  // Without text there is no run to take formatting from, so the new one has no properties.
  for (const Change& change : changes) insertions += revisions.insertion("<w:r>", change.inserted);

  return xml::append_to(source.markup, paragraph, std::move(insertions));
}

// A change that takes from a field's result, or inserts inside it or at its edge, where it could land in it.
bool touches_a_field(std::span<const Piece> all, const Change& change) {
  return std::ranges::any_of(all, [&](const Piece& piece) {
    if (!piece.in_field_result) return false;
    // For a result at [4, 9), an insertion at 4 or 9 counts as touching, but a deletion [0, 4)
    // does not.
    return change.start == change.end ? piece.start <= change.start && change.start <= piece.end
                                      : piece.start < change.end && change.start < piece.end;
  });
}

void revise(const Source& source, xml::Element paragraph, const std::vector<Edit>& edits,
            Revisions& revisions, std::vector<Splice>& splices) {
  const std::vector<Piece> all = pieces(paragraph);
  const std::vector<Change> changes = changes_of(text_of(all), edits);
  if (changes.empty()) return;
  for (const Change& change : changes) {
    if (touches_a_field(all, change)) throw edit_in_a_field();
  }
  if (all.empty()) return splices.push_back(into_empty(source, paragraph, changes, revisions));

  for (auto first = all.begin(), last = first; first != all.end(); first = last) {
    const xml::Element run = *first->holder.parent();
    // Grouping by the outermost run gives nested runs one splice together instead of overlapping
    // ones.
    last = std::find_if(first, all.end(), [&](const Piece& piece) { return piece.holder.parent() != run; });
    if (auto markup = rewrite_run(source, {first, last}, changes, revisions))
      splices.push_back({run.range(), std::move(*markup)});
  }
}

}

Bytes with_changes(ByteView file, std::span<const Edit> edits, std::string_view date) {
  Source source = Source::open(file);
  if (source.tree.root().prefix_of(kWord) != "w") throw not_word();  // the new markup spells it

  // All edits of a paragraph go in together, because their positions refer to its text before any
  // of them.
  std::map<size_t, std::vector<Edit>> by_paragraph;
  for (const Edit& edit : edits) by_paragraph[edit.paragraph].push_back(edit);

  Revisions revisions(source.markup, date);
  std::vector<Splice> splices;
  for (const auto& [index, its_edits] : by_paragraph) {
    if (index >= source.paragraphs.size()) throw edit_does_not_fit();
    revise(source, source.paragraphs[index], its_edits, revisions, splices);
  }

  auto markup = xml::spliced(source.markup, std::move(splices));
  if (!markup) throw edit_does_not_fit();  // a paragraph inside a run of another
  source.package.set(source.main_part, source.stored(std::move(*markup)));
  auto copy = source.package.write();
  if (!copy) throw AppError("export.write", "The edited copy could not be built. Try again.");
  return std::move(*copy);
}

std::string revision_date() {
  const std::string now = ids::now();
  // Cuts the fraction of a second and what follows it: a time ending in 10:20:30.123Z then ends in
  // 10:20:30Z.
  return now.substr(0, now.find('.')) + "Z";
}

}
