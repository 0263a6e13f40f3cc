#include "lexicon/keys.h"

#include <array>
#include <utility>

#include "base/text.h"

namespace quelmor::lexicon {
namespace {

bool is_apostrophe(char32_t c) {
  return c == U'\u2018' || c == U'\u2019' || c == U'\u02BC';
}

// Soft hyphen, zero-width space, word joiner and zero-width no-break space.
bool is_invisible(char32_t c) {
  return c == U'\u00AD' || c == U'\u200B' || c == U'\u2060' || c == U'\uFEFF';
}

// The Cyrillic and Greek letters that look like Latin ones, so that "Vаrnhagen" with a Cyrillic "а" or
// "ΚΟΡΑ" in Greek capitals is found as the Latin word. Both sides of a comparison are folded alike, so
// Russian and Greek still match themselves. A letter is looked up in lower case and a capital folds as
// its small letter does, so that a word matches itself in capitals: "Н" and "н" are both "h", and "ν"
// goes with "Ν" as "n" although it looks like a "v".
char32_t latin_look_alike(char32_t lowered) {
  static constexpr std::array<std::pair<char32_t, char32_t>, 32> kLookAlikes{{
      // Cyrillic
      {U'а', 'a'},
      {U'в', 'b'},
      {U'е', 'e'},
      {U'к', 'k'},
      {U'м', 'm'},
      {U'н', 'h'},
      {U'о', 'o'},
      {U'р', 'p'},
      {U'с', 'c'},
      {U'т', 't'},
      {U'у', 'y'},
      {U'х', 'x'},
      {U'ѕ', 's'},
      {U'і', 'i'},
      {U'ј', 'j'},
      {U'ԁ', 'd'},
      {U'ԛ', 'q'},
      {U'ԝ', 'w'},
      // Greek
      {U'α', 'a'},
      {U'β', 'b'},
      {U'ε', 'e'},
      {U'ζ', 'z'},
      {U'η', 'h'},
      {U'ι', 'i'},
      {U'κ', 'k'},
      {U'μ', 'm'},
      {U'ν', 'n'},
      {U'ο', 'o'},
      {U'ρ', 'p'},
      {U'τ', 't'},
      {U'υ', 'y'},
      {U'χ', 'x'},
  }};
  const auto found = std::ranges::find(kLookAlikes, lowered, &std::pair<char32_t, char32_t>::first);
  return found == kLookAlikes.end() ? lowered : found->second;
}

// "Ｖａｒｎｈａｇｅｎ": the full-width forms of ASCII, from U+FF01, are ASCII.
char32_t narrow(char32_t c) {
  constexpr char32_t kFullWidthStart = U'\uFF01', kFullWidthEnd = U'\uFF5E', kOffset = kFullWidthStart - U'!';
  return c >= kFullWidthStart && c <= kFullWidthEnd ? c - kOffset : c;
}

}

char32_t as_latin(char32_t c) {
  if (c < 0x80 || !text::is_letter(c)) return c;
  const bool capital = text::is_upper(c);
  const std::string lowered = capital ? text::lower(text::to_utf8(std::u32string_view(&c, 1))) : "";
  const char32_t small = capital ? text::char_at(lowered, 0).value : c;
  if (capital && text::count_chars(lowered) != 1) return c;
  const char32_t latin = latin_look_alike(small);
  if (latin == small) return c;
  return capital ? latin - 'a' + 'A' : latin;
}

void fold_char(std::string& folded, char32_t c) {
  c = narrow(c);
  if (text::is_space(c)) {
    folded += ' ';
  } else if (c < 0x80) {
    folded += static_cast<char>(text::is_ascii_upper(c) ? c - 'A' + 'a' : c);
  } else if (is_apostrophe(c)) {
    folded += '\'';
  } else if (text::is_lower(c)) {
    text::append(folded, latin_look_alike(c));
  } else if (text::is_letter(c)) {
    // One character at a time, so that a sigma folds the same wherever it stands in its word.
    const std::string lowered = text::lower(text::to_utf8(std::u32string_view(&c, 1)));
    for (text::Char small : text::Chars(lowered)) text::append(folded, latin_look_alike(small.value));
  } else if (!is_invisible(c)) {
    text::append(folded, c);
  }
}

std::string canonical(std::string_view value) {
  if (text::is_ascii(value)) return std::string(value);
  const std::string composed = text::nfc(value);
  std::string cleaned;
  cleaned.reserve(composed.size());
  for (text::Char c : text::Chars(composed)) {
    if (!is_invisible(c.value)) text::append(cleaned, is_apostrophe(c.value) ? U'\'' : c.value);
  }
  return cleaned;
}

std::string composed(std::string_view text) {
  return text::is_ascii(text) ? std::string(text) : text::nfc(text);
}

CleanedText::CleanedText(std::string_view written) : written_(written) {
  const auto changes = [](char32_t c) { return is_invisible(c) || is_apostrophe(c); };
  if (text::is_ascii(written) || !text::any_char(written, changes)) return;

  constexpr size_t kNone = -1;
  cleaned_.reserve(written.size());
  written_starts_.assign(written.size() + 1, kNone);
  written_ends_.assign(written.size() + 1, kNone);
  cleaned_offsets_.assign(written.size() + 1, 0);
  written_ends_[0] = 0;
  for (text::Char c : text::Chars(written)) {
    for (size_t at = c.start; at < c.end; ++at) cleaned_offsets_[at] = cleaned_.size();
    if (is_invisible(c.value)) continue;
    written_starts_[cleaned_.size()] = c.start;
    if (is_apostrophe(c.value)) {
      cleaned_ += '\'';
    } else {
      cleaned_.append(written.substr(c.start, c.end - c.start));
    }
    written_ends_[cleaned_.size()] = c.end;
  }
  cleaned_offsets_[written.size()] = cleaned_.size();
  written_starts_[cleaned_.size()] = written.size();
  written_starts_.resize(cleaned_.size() + 1);
  written_ends_.resize(cleaned_.size() + 1);
}

size_t CleanedText::written_start(size_t start) const {
  if (unchanged()) return start;
  start = std::min(start, cleaned_.size());
  while (written_starts_[start] == static_cast<size_t>(-1)) --start;
  return written_starts_[start];
}

size_t CleanedText::written_end(size_t end) const {
  if (unchanged()) return end;
  end = std::min(end, cleaned_.size());
  while (written_ends_[end] == static_cast<size_t>(-1)) ++end;
  return written_ends_[end];
}

size_t CleanedText::cleaned_offset(size_t written) const {
  return unchanged() ? written : cleaned_offsets_[std::min(written, written_.size())];
}

CanonicalText::CanonicalText(std::string_view written)
    : written_(written), composed_(composed(written)), cleaned_(composed_ == written ? written : composed_) {
  if (composed_ == written) return;
  // Composed piece by piece, where composing cannot join a character to the one before it.
  piece_starts_.reserve(composed_.size() + 1);
  piece_ends_.reserve(composed_.size() + 1);
  size_t piece = 0;
  const auto add_piece = [&](size_t end) {
    const size_t bytes = text::nfc(written.substr(piece, end - piece)).size();
    piece_starts_.insert(piece_starts_.end(), bytes, piece);
    piece_ends_.insert(piece_ends_.end(), bytes, end);
    piece = end;
  };
  for (text::Char c : text::Chars(written)) {
    if (c.start > piece && text::has_nfc_boundary_before(c.value)) add_piece(c.start);
  }
  if (piece < written.size()) add_piece(written.size());
  if (piece_starts_.size() != composed_.size()) {
    // Composing the pieces gave another text than composing the whole: each offset stands for all of it.
    piece_starts_.assign(composed_.size(), 0);
    piece_ends_.assign(composed_.size(), written.size());
  }
  piece_starts_.push_back(written.size());
  piece_ends_.push_back(written.size());
}

size_t CanonicalText::written_start(size_t start) const {
  const size_t composed = cleaned_.written_start(start);
  return piece_starts_.empty() ? composed : piece_starts_[std::min(composed, piece_starts_.size() - 1)];
}

size_t CanonicalText::written_end(size_t end) const {
  const size_t composed = cleaned_.written_end(end);
  if (piece_ends_.empty() || composed == 0) return composed;
  return piece_ends_[std::min(composed, piece_ends_.size()) - 1];
}

std::string value_key(std::string_view value) {
  const std::string cleaned = canonical(value);
  std::string key;
  key.reserve(cleaned.size());
  for (text::Char c : text::Chars(text::trim(cleaned))) {
    if (!text::is_space(c.value) || !key.ends_with(' ')) fold_char(key, c.value);
  }
  return key;
}

}
