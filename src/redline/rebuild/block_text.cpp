/*
 * Grows a block's plain string, its styled runs and a character count together, add_run keeping
 * the three in step. Each piece's character offsets wait here until finish moves them into the
 * spots and gives up the runs.
 */
#include "redline/rebuild/block_text.h"

#include <numeric>

#include "base/text.h"

namespace quelmor::redline::rebuild {

void BlockText::add(const Line& line, const Piece& piece, std::string_view shown) {
  // One offset for each character and one for the end: after 5 characters, "abc" gets 5, 6, 7, 8.
  // They are taken before add_run moves length_ on.
  std::vector<size_t> offsets(text::count_chars(shown) + 1);
  std::iota(offsets.begin(), offsets.end(), length_);
  offsets_.emplace_back(ItemId{line.page, piece.index}, std::move(offsets));
  add_run(shown, piece.item->bold, piece.item->italic);
}

bool BlockText::lacks_separator(const Line& line, const Piece& before, const Piece& piece) const {
  return piece.x0 - before.x1 > 0.25f * line.size && !text::ends_with(text_, text::is_space) &&
         !text::starts_with(piece.text, text::is_space);
}

void BlockText::separate(char separator, const Piece& like) {
  add_run({&separator, 1}, like.item->bold, like.item->italic);
}

void BlockText::separate(char separator) {
  add_run({&separator, 1}, runs_.back().bold, runs_.back().italic);
}

void BlockText::drop_hyphen(size_t bytes) {
  text_.resize(text_.size() - bytes);
  runs_.back().text.resize(runs_.back().text.size() - bytes);
  if (runs_.back().text.empty()) runs_.pop_back();
  // The hyphen must be the last thing added, with no separator after it. Offsets 5, 6, 7, 8 become
  // 5, 6, 7, 7.
  offsets_.back().second.back() = --length_;
}

exports::Runs BlockText::finish(const Holder& holder, Spots& spots) && {
  for (auto& [item, offsets] : offsets_) spots[item] = {holder, std::move(offsets)};
  return std::move(runs_);
}

void BlockText::add_run(std::string_view text, bool bold, bool italic) {
  if (runs_.empty() || runs_.back().bold != bold || runs_.back().italic != italic) {
    runs_.push_back({.bold = bold, .italic = italic});
  }
  runs_.back().text += text;
  text_ += text;
  length_ += text::count_chars(text);
}

}
