#include "dict/glued.h"

#include "base/text.h"
#include "lexicon/english.h"
#include "lexicon/given_names.h"
#include "lexicon/languages.h"

namespace quelmor::dict::glued {
namespace {

// Shorter values are found inside too many words: "Ann" in "AnnualReport" is a piece, but "Lee" in
// "LeeCo" barely a name.
constexpr size_t kShortestPiece = 3;
// "Koch" heads "Kochen" and "Berg" "Bergmann"; five letters tell a name from a stem far better.
constexpr size_t kShortestCompoundHead = 5;

bool is_a_word_or_first_name(std::string_view value) {
  return lexicon::english::is_one_ordinary_word(value) || lexicon::given_names::is_first_name(value) ||
         lexicon::given_names::is_common_word(value);
}

// The run of letters around a stretch of the text.
std::string_view word_around(std::string_view text, size_t start, size_t end) {
  while (start > 0 && text::is_letter(text::char_before(text, start).value))
    start = text::char_before(text, start).start;
  while (end < text.size() && text::is_letter(text::char_at(text, end).value))
    end = text::char_at(text, end).end;
  return text.substr(start, end - start);
}

// "LeeAnn" is no Lee, "Annual" no Ann.
bool is_a_word_of_its_own(std::string_view word) {
  return lexicon::english::is_an_english_word(word) || lexicon::given_names::is_first_name(word);
}

bool heads_compound(std::string_view written, std::string_view value, std::string_view after,
                    const NounsCapitalised& nouns_capitalised) {
  if (nouns_capitalised()) return after == "s" && text::starts_with(written, text::is_upper);
  return text::count_chars(value, text::is_letter) >= kShortestCompoundHead &&
         text::starts_with(written, text::is_upper) && text::all_chars(after, text::is_lower) &&
         !is_a_word_or_first_name(value);
}

}

// The capital first: asked at every letter of every word, most are small, and the letter before need not be
// read back.
bool begins_word_inside(std::string_view text, size_t offset) {
  return offset > 0 && offset < text.size() && text::starts_with(text.substr(offset), text::is_upper) &&
         text::ends_with(text.substr(0, offset), text::is_lower);
}

bool NounsCapitalised::operator()() const {
  if (!known_) {
    const auto language = lexicon::languages::language_of(text_);
    known_ = language && lexicon::languages::capitalises_nouns(*language);
  }
  return *known_;
}

bool still_names(std::string_view text, std::string_view written, std::string_view value,
                 const NounsCapitalised& nouns_capitalised) {
  const size_t start = text::offset_in(text, written), end = start + written.size();
  const bool glued_before = text::ends_with(text.substr(0, start), text::is_letter);
  const bool glued_after = text::starts_with(text.substr(end), text::is_letter);
  if (!glued_before && !glued_after) return true;
  if (text::count_chars(value, text::is_letter) < kShortestPiece) return false;
  // "McDonald" and "MacArthur" are no Donald and no Arthur.
  if (glued_before && (!begins_word_inside(text, start) || lexicon::given_names::is_first_name(value)))
    return false;

  const std::string_view word = word_around(text, start, end);
  if (is_a_word_of_its_own(word)) return false;
  const std::string_view after(text.data() + end, text::offset_in(text, word) + word.size() - end);
  return !glued_after || begins_word_inside(text, end) ||
         (!glued_before && heads_compound(written, value, after, nouns_capitalised));
}

bool opens_camel_case(std::string_view text, std::string_view written) {
  const size_t start = text::offset_in(text, written), end = start + written.size();
  return !text::ends_with(text.substr(0, start), text::is_letter) && begins_word_inside(text, end);
}

}
