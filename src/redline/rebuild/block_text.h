// The text of a heading, a paragraph or a cell while it grows, and where each item lands in it.
#pragma once

#include "redline/rebuild/lines.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::rebuild {

class BlockText {
 public:
  const std::string& text() const { return text_; }

  // Adds `shown`, which has as many characters as the piece, in the piece's style.
  void add(const Line& line, const Piece& piece, std::string_view shown);

  // Whether the piece stands apart from the one before it, with no white space to say so.
  bool lacks_separator(const Line& line, const Piece& before, const Piece& piece) const;
  // Adds one character in the piece's style, or in that of the text so far, which must not be empty.
  void separate(char separator, const Piece& like);
  void separate(char separator);

  // Takes back the last character, which is the hyphen that ended a piece, of so many bytes.
  void drop_hyphen(size_t bytes);

  // Notes the spots.
  exports::Runs finish(const Holder& holder, Spots& spots) &&;

 private:
  void add_run(std::string_view text, bool bold, bool italic);

  std::string text_;
  size_t length_ = 0;  // in characters
  exports::Runs runs_;
  std::vector<std::pair<ItemId, std::vector<size_t>>> offsets_;
};

}
