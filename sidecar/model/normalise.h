// The text as a WordPiece model reads it, each character still knowing the bytes of the text as written
// that it came from. NFKC is applied a segment at a time (from one normalisation boundary to the next), so
// that full-width "Ｍｉｃｈａｅｌ" reads as "Michael" and every character of the result points back into
// the original; then the model's own cleaning: control characters dropped, white space made plain spaces,
// CJK ideographs set apart, and, as the model's settings say, accents stripped and letters lowered.
#pragma once

#include <string_view>
#include <vector>

namespace quelmor::model {

struct NormalChar {
  char32_t value;
  size_t start;  // UTF-8 bytes of the original text
  size_t end;
};

struct Normalisation {
  bool lower_case = false;
  bool strip_accents = false;
  bool split_cjk = true;
};

std::vector<NormalChar> normalise(std::string_view text, const Normalisation& how);

// The characters at which a word ends, and which stand as words of their own: Unicode punctuation and
// every ASCII symbol ("$", "+", "^" among them).
bool is_punctuation(char32_t c);

// The ideographs that a BERT tokenizer sets apart, each a word of its own.
bool is_cjk(char32_t c);

}
