/*
 * Rewrites one outermost run as a sequence of plain runs, deletions and insertions. `rewrite_run`
 * first narrows the paragraph's changes to those near the run and gives up if none really touches
 * it. Otherwise `RunWriter` goes through the run's children in order, cuts text where changes
 * begin or end, and gathers markup of one state in `pending_`. A switch of state, an insertion or
 * the end flushes it to `out_`. The code needs changes that are sorted and do not overlap.
 */
#include "redline/docx/rewrite_run.h"

#include "base/text.h"

namespace quelmor::redline::docx {
namespace {

// The changes that reach the characters [start, end], their edges included.
std::span<const Change> near(std::span<const Change> changes, size_t start, size_t end) {
  // Both searches need starts and ends to ascend. For a run [4, 8), a change [2, 4) is kept
  // because it ends at the edge, and one at 9 is not.
  const auto first = std::ranges::lower_bound(changes, start, {}, &Change::end);
  return {first, std::ranges::upper_bound(first, changes.end(), end, {}, &Change::start)};
}

bool deletes_within(const Change& change, size_t start, size_t end) {
  // An empty range never passes, so a pure insertion is no deletion.
  return std::max(change.start, start) < std::min(change.end, end);
}

// New text follows what it replaces.
bool inserts_after(const Change& change, size_t start, size_t end) {
  // Text goes to the run that holds the character before its place. With runs [0, 5) and [5, 9),
  // an insertion at 5 belongs to the first; at 0 there is no character before, so the first run
  // takes it.
  return !change.inserted.empty() && change.end <= end && (change.end > start || change.end == 0);
}

class RunWriter {
 public:
  RunWriter(const Source& source, xml::Element run, std::span<const Change> changes, Revisions& revisions)
      : source_(source), run_(run), changes_(changes), revisions_(revisions), run_start_(start_of(run)) {}

  std::string write(std::span<const Piece> pieces) && {
    for (xml::Element child : run_.children()) {
      // The properties are already in `run_start_`, which opens every run written here.
      if (child.is(kWord, "rPr") || child.is(kWord, "lastRenderedPageBreak")) continue;
      // Pieces and children are in the same order, so the child's pieces are the leading ones.
      // Nested text can give one child several.
      const auto held = pieces.first(
          std::ranges::find_if(pieces, [&](const Piece& piece) { return piece.holder != child; }) -
          pieces.begin());
      pieces = pieces.subspan(held.size());
      if (held.empty()) {
        // A footnote reference, a picture or a field mark: no edit of the text removes or moves it.
        add(source_.markup_of(child), /*deleted=*/false);
        continue;
      }
      // Other insertions are written after the slice that ends at their place; nothing ends at 0,
      // so this one must come before the text.
      if (held.front().start == 0) insert_at(0);
      child.is(kWord, "t") ? add_text(held.front()) : add_whole(child, held.front().start, held.back().end);
    }
    flush();
    return std::move(out_);
  }

 private:
  std::string start_of(xml::Element run) const {
    // The start tag reaches up to the first child. There is one, since the run holds at least one
    // piece.
    const size_t tag_size = (*run.children().begin()).range().begin - run.range().begin;
    const std::string_view tag = source_.markup_of(run).substr(0, tag_size);
    const auto properties = run.child(kWord, "rPr");
    // A namespace that is declared on the run itself is needed by its children.
    const bool keep_tag = run.prefix() == "w" && text::contains(tag, "xmlns");
    // The run is left open here; `flush` and `Revisions::tracked` close it with a `w:r` end tag,
    // so a tag with another prefix cannot be kept.
    return text::concat(keep_tag ? tag : "<w:r>", properties ? source_.markup_of(*properties) : "");
  }

  // The first place after `position` at which a change begins or ends.
  size_t next_cut(size_t position) const {
    // For a change [3, 6), position 0 gives 3, position 3 gives 6 and position 6 gives no cut.
    const auto change = std::ranges::upper_bound(changes_, position, {}, &Change::end);
    if (change == changes_.end()) return SIZE_MAX;
    return change->start > position ? change->start : change->end;
  }

  bool is_deleted(size_t position) const {
    const auto change = std::ranges::upper_bound(changes_, position, {}, &Change::end);
    return change != changes_.end() && change->start <= position;
  }

  void add_text(const Piece& piece) {
    std::string_view rest = piece.text;
    for (size_t start = piece.start, end; start < piece.end; start = end) {
      // With "abcdef" and [2, 4) replaced by "X", the slices are "ab" kept, "cd" deleted, then "X"
      // inserted at 4, then "ef" kept. Positions count characters, while the prefix is removed in
      // bytes.
      end = std::min(next_cut(start), piece.end);
      const std::string_view slice = text::first_chars(rest, end - start);
      rest.remove_prefix(slice.size());
      add(text_element(slice, is_deleted(start)), is_deleted(start));
      insert_at(end);
    }
  }

  // A tab, a break, or nested text, which cannot be cut.
  void add_whole(xml::Element child, size_t start, size_t end) {
    // A cut exactly at the end is fine; one inside would split what can only stay or go as a
    // whole.
    if (next_cut(start) < end) throw edit_does_not_fit();
    is_deleted(start) ? add(as_deleted(child), true) : add(source_.markup_of(child), false);
    insert_at(end);
  }

  std::string as_deleted(xml::Element child) const {
    std::string markup;
    size_t copied = child.range().begin;
    for (xml::Element inner : child.descendants()) {
      // `copied` is the byte up to which the source has been taken over. All but the text elements
      // is copied as it stands.
      if (!inner.is(kWord, "t") || inner.range().begin < copied) continue;
      markup.append(source_.markup, copied, inner.range().begin - copied)
          .append(text_element(inner.text(), true));
      copied = inner.range().end;
    }
    return markup.append(source_.markup, copied, child.range().end - copied);
  }

  void insert_at(size_t position) {
    for (const Change& change : near(changes_, position, position)) {
      // `near` also returns changes that begin here or span this place. Waiting for the end puts
      // the new text behind the whole deletion.
      if (change.end != position || change.inserted.empty()) continue;
      flush();
      out_ += revisions_.insertion(run_start_, change.inserted);
    }
  }

  void add(std::string_view markup, bool deleted) {
    // Neighbouring content of the same state shares one run, and one revision if deleted.
    if (deleted != pending_deleted_) flush();
    pending_deleted_ = deleted;
    pending_ += markup;
  }

  void flush() {
    if (pending_.empty()) return;
    out_ += pending_deleted_ ? revisions_.deletion(run_start_, pending_) : run_start_ + pending_ + "</w:r>";
    pending_.clear();
  }

  const Source& source_;
  xml::Element run_;
  std::span<const Change> changes_;
  Revisions& revisions_;
  // Built by `start_of` from `source_` and `run_`, so it must stay declared after them.
  std::string run_start_;
  std::string pending_;  // the content of the run being gathered
  bool pending_deleted_ = false;
  std::string out_;
};

}

std::optional<std::string> rewrite_run(const Source& source, std::span<const Piece> pieces,
                                       std::span<const Change> changes, Revisions& revisions) {
  const size_t start = pieces.front().start, end = pieces.back().end;
  changes = near(changes, start, end);
  const auto touches = [&](const Change& change) {
    return deletes_within(change, start, end) || inserts_after(change, start, end);
  };
  if (std::ranges::none_of(changes, touches)) return std::nullopt;
  return RunWriter(source, *pieces.front().holder.parent(), changes, revisions).write(pieces);
}

}
