/*
 * Turns UTF-8 text into cleaned code points that carry byte ranges of the original. normalise cuts
 * the text into segments, puts each through ICU's NFKC and hands the resulting code points to
 * add_char, which drops, replaces, strips or lowers them and appends what remains. The range is
 * that of the whole segment, so several characters of the result may share one.
 */
#include "model/normalise.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/utf8.h"

namespace quelmor::model {
namespace {

const icu::Normalizer2& nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  // Looked up once and kept; ICU owns the instance, so it must not be deleted.
  static const icu::Normalizer2* form = icu::Normalizer2::getNFKCInstance(status);
  return *form;
}

const icu::Normalizer2& nfd() {
  UErrorCode status = U_ZERO_ERROR;
  static const icu::Normalizer2* form = icu::Normalizer2::getNFDInstance(status);
  return *form;
}

// Tab, newline and return are white space here, not control characters.
bool is_other(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return false;
  return (U_GET_GC_MASK(c) & (U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK)) != 0;
}

std::u32string code_points(const icu::UnicodeString& text) {
  std::u32string out;
  // The string is UTF-16, so the index moves by one or two units: an emoji is a surrogate pair
  // there but one code point here.
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) out.push_back(text.char32At(i));
  return out;
}

void add_char(char32_t c, size_t start, size_t end, const Normalisation& how, std::vector<NormalChar>& out) {
  if (c == 0 || c == text::kReplacementChar || is_other(c)) return;
  if (u_isUWhiteSpace(c) || c == '\t' || c == '\n' || c == '\r') c = ' ';
  const bool apart = how.split_cjk && is_cjk(c);
  // Both spaces take the ideograph's own range, so they still point at bytes that exist in the
  // text.
  if (apart) out.push_back({' ', start, end});
  std::u32string chars(1, c);
  if (how.strip_accents) {
    UErrorCode status = U_ZERO_ERROR;
    chars.clear();
    for (const char32_t part :
         code_points(nfd().normalize(icu::UnicodeString(static_cast<UChar32>(c)), status))) {
      // NFD parts "é" into "e" and a combining accent, and the accent is dropped. A character that
      // is itself such a mark leaves nothing.
      if (u_charType(part) != U_NON_SPACING_MARK) chars.push_back(part);
    }
  }
  if (how.lower_case) {
    icu::UnicodeString lowered;
    for (const char32_t part : chars) lowered.append(static_cast<UChar32>(part));
    // The root locale keeps "I" from becoming a dotless "ı" under Turkish settings. Lowering may
    // give more code points than it was given, so the result is read anew.
    chars = code_points(lowered.toLower(icu::Locale::getRoot()));
  }
  for (const char32_t part : chars) out.push_back({part, start, end});
  if (apart) out.push_back({' ', start, end});
}

}

bool is_punctuation(char32_t c) {
  if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) {
    return true;
  }
  return (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
}

bool is_cjk(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF) ||
         (c >= 0x2A700 && c <= 0x2B73F) || (c >= 0x2B740 && c <= 0x2B81F) || (c >= 0x2B920 && c <= 0x2CEAF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

std::vector<NormalChar> normalise(std::string_view text, const Normalisation& how) {
  std::vector<NormalChar> out;
  out.reserve(text.size());
  size_t offset = 0;
  while (offset < text.size()) {
    // One segment: a character with a boundary before it, and those that may combine with it.
    size_t end = text::char_at(text, offset).end;
    // An "e" followed by a combining acute is one segment of three bytes, and the "é" it composes
    // to carries all three.
    while (end < text.size() &&
           !nfkc().hasBoundaryBefore(static_cast<UChar32>(text::char_at(text, end).value))) {
      end = text::char_at(text, end).end;
    }
    const std::string_view segment = text.substr(offset, end - offset);
    // A lone ASCII character is unchanged by NFKC, so ICU is passed by.
    if (segment.size() == 1 && static_cast<unsigned char>(segment[0]) < 0x80) {
      add_char(static_cast<unsigned char>(segment[0]), offset, end, how, out);
    } else {
      icu::UnicodeString source;
      for (const text::Char c : text::Chars(segment)) source.append(static_cast<UChar32>(c.value));
      UErrorCode status = U_ZERO_ERROR;
      const icu::UnicodeString normal = nfkc().normalize(source, status);
      // The ligature "ﬁ" gives "f" and "i", each with the ligature's three bytes. If ICU fails,
      // the characters are taken as written.
      for (const char32_t c : code_points(U_SUCCESS(status) ? normal : source))
        add_char(c, offset, end, how, out);
    }
    offset = end;
  }
  return out;
}

}
