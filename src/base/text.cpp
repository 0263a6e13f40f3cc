/*
 * Classifies, trims, maps and cuts up UTF-8 text. Single ASCII characters are settled by plain
 * comparisons, and ICU is asked about the rest. Case mapping and normalization share one helper,
 * which collects ICU's output and turns a failed status into an exception. Trimming and splitting
 * copy no text, so the caller must keep it alive as long as the views.
 */
#include "base/text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <stdexcept>

namespace quelmor::text {
namespace {

std::string transformed(auto transform) {
  std::string result;
  icu::StringByteSink sink(&result);
  UErrorCode status = U_ZERO_ERROR;
  transform(sink, status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
  return result;
}

std::string normalized(std::string_view text, const icu::Normalizer2* (*form)(UErrorCode&)) {
  // ASCII text is the same in both normal forms, so it is copied without asking ICU.
  if (is_ascii(text)) return std::string(text);
  return transformed([&](icu::ByteSink& sink, UErrorCode& status) {
    // A null normalizer comes with a failed status, which `transformed` then throws.
    if (const auto* normalizer = form(status)) normalizer->normalizeUTF8(0, text, sink, nullptr, status);
  });
}

}

bool is_space(char32_t c) {
  return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : u_isUWhiteSpace(c);
}

bool is_letter(char32_t c) {
  return c < 0x80 ? is_ascii_letter(c) : u_isUAlphabetic(c);
}

bool is_numeric(char32_t c) {
  return c < 0x80 ? is_ascii_digit(c) : (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

bool is_alnum(char32_t c) {
  return is_letter(c) || is_numeric(c);
}

bool is_upper(char32_t c) {
  return c < 0x80 ? c >= 'A' && c <= 'Z' : u_isUUppercase(c);
}

bool is_lower(char32_t c) {
  return c < 0x80 ? c >= 'a' && c <= 'z' : u_isULowercase(c);
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return (c & 0x80) == 0; });
}

std::string_view trim_start(std::string_view text, CharTest cut) {
  for (Char c : Chars(text)) {
    if (!cut(c.value)) return text.substr(c.start);
  }
  // An empty view at the end of the text, not a default one, so that `offset_in` still works on
  // it.
  return text.substr(text.size());
}

std::string_view trim_end(std::string_view text, CharTest cut) {
  while (!text.empty()) {
    const Char last = char_before(text, text.size());
    if (!cut(last.value)) break;
    text = text.substr(0, last.start);
  }
  return text;
}

std::string_view trim(std::string_view text, CharTest cut) {
  return trim_end(trim_start(text, cut), cut);
}

std::string_view trim_to_alnum(std::string_view text) {
  return trim(text, [](char32_t c) { return !is_alnum(c); });
}

std::string lower(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  return transformed([&](icu::ByteSink& sink, UErrorCode& status) {
    icu::CaseMap::utf8ToLower("", 0, text, sink, nullptr, status);
  });
}

// The result can have more characters than the text: "straße" becomes "STRASSE".
std::string upper(std::string_view text) {
  if (is_ascii(text)) return ascii_upper(text);
  return transformed([&](icu::ByteSink& sink, UErrorCode& status) {
    icu::CaseMap::utf8ToUpper("", 0, text, sink, nullptr, status);
  });
}

std::string ascii_lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // The bytes of multibyte characters all have the top bit set, so none is taken for a letter.
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return result;
}

std::string ascii_upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  }
  return result;
}

std::string nfc(std::string_view text) {
  return normalized(text, icu::Normalizer2::getNFCInstance);
}

bool has_nfc_boundary_before(char32_t c) {
  if (c < 0x80) return true;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  // Without a normalizer, every character counts as a boundary.
  return U_FAILURE(status) || normalizer->hasBoundaryBefore(static_cast<UChar32>(c));
}

std::string nfd(std::string_view text) {
  return normalized(text, icu::Normalizer2::getNFDInstance);
}

std::vector<std::string_view> words(std::string_view text, CharTest separates) {
  std::vector<std::string_view> found;
  size_t start = 0;
  for (Char c : Chars(text)) {
    if (!separates(c.value)) continue;
    // Separators in a row give no empty word: in "a  b" the second blank starts at 2, where
    // `start` already is.
    if (c.start > start) found.push_back(text.substr(start, c.start - start));
    start = c.end;
  }
  if (start < text.size()) found.push_back(text.substr(start));
  return found;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // An empty separator would be found at 0 forever, so it leaves the text whole. Cutting "a,,b" at
  // "," gives "a", "" and "b".
  for (size_t at; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> lines(std::string_view text) {
  auto found = split(text, "\n");
  // The last piece has no "\n" after it, so a "\r" at its end stays. "a\r\nb\n" splits into "a\r",
  // "b" and "", which become the lines "a" and "b".
  for (size_t i = 0; i + 1 < found.size(); ++i) {
    if (found[i].ends_with('\r')) found[i].remove_suffix(1);
  }
  if (found.back().empty()) found.pop_back();
  return found;
}

// The replacement is not searched again: "aaa" with "aa" replaced by "a" gives "aa".
std::string replace_all(std::string_view text, std::string_view part, std::string_view replacement) {
  return join(split(text, part), replacement);
}

}
