// How two ways of writing one value come to be equal. Matching keys are stored with the dictionary, so a
// change here changes the meaning of stored data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::lexicon {

// Appends the character as it is compared: in lower case, any white space as a blank, any apostrophe as
// the plain one, an invisible character as nothing, a full-width form as ASCII, and a Cyrillic or Greek
// letter that looks like a Latin one as that Latin letter. Vaults rekey their entries when they open.
void fold_char(std::string& folded, char32_t c);

// The Latin letter, in the same case, that a Cyrillic or Greek letter looks like, or the letter itself: what
// a finder that compares letter case sees.
char32_t as_latin(char32_t c);

// The form in which a dictionary value is stored and its key made: composed (NFC), without invisible
// characters and with plain apostrophes. Letter case and white space stay.
std::string canonical(std::string_view value);

// The form in which the text of documents and messages is stored, shown and sent: composed (NFC), so
// that keys find it, and otherwise as written. Quotation marks, soft hyphens and word joiners stay.
std::string composed(std::string_view text);

// The canonical form, folded, with single blanks between its words and none around them.
std::string value_key(std::string_view value);

// A composed text seen without its invisible characters and with plain apostrophes, as the finders of
// sensitive terms need it, with the way back: a term that a soft hyphen splits in the text as written
// is whole here, and is cut out of the text as written with the soft hyphen inside.
class CleanedText {
 public:
  // Keeps a view of `written`, which must outlive it.
  explicit CleanedText(std::string_view written);

  std::string_view text() const { return unchanged() ? written_ : cleaned_; }

  // From byte offsets of the cleaned text to those of the text as written, and back. Offsets on
  // character boundaries; a start moves back and an end forward to the nearest one.
  size_t written_start(size_t start) const;
  size_t written_end(size_t end) const;
  size_t cleaned_offset(size_t written) const;

 private:
  bool unchanged() const { return written_starts_.empty(); }

  std::string_view written_;
  std::string cleaned_;
  std::vector<size_t> written_starts_;  // by byte of the cleaned text and its end: "none" inside a character
  std::vector<size_t> written_ends_;
  std::vector<size_t> cleaned_offsets_;  // by byte of the text as written and its end
};

// The canonical form of a text, with the way back to the text as written, which need not be composed.
class CanonicalText {
 public:
  // Keeps a view of `written`, which must outlive it.
  explicit CanonicalText(std::string_view written);
  CanonicalText(const CanonicalText&) = delete;
  CanonicalText& operator=(const CanonicalText&) = delete;

  // canonical(written)
  std::string_view text() const { return cleaned_.text(); }

  // From byte offsets of the canonical text to those of the text as written. A start moves back and an
  // end forward to the edges of the characters, as composed, that they fall in.
  size_t written_start(size_t start) const;
  size_t written_end(size_t end) const;

 private:
  std::string_view written_;
  std::string composed_;
  // By byte of the composed text and its end, where the piece of the text as written that composes to it
  // begins and ends; empty when the text as written is composed.
  std::vector<size_t> piece_starts_;
  std::vector<size_t> piece_ends_;
  CleanedText cleaned_;
};

}
