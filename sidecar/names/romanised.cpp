#include "names/romanised.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "base/text.h"

namespace quelmor::sidecar {
namespace {

enum class Script { Other, Cyrillic, Greek };

Script script_of(char32_t c) {
  if ((c >= 0x400 && c <= 0x52F) || (c >= 0x1C80 && c <= 0x1C8F)) return Script::Cyrillic;
  if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF)) return Script::Greek;
  return Script::Other;
}

bool is_romanisable(char32_t c) {
  return script_of(c) != Script::Other && text::is_letter(c);
}

bool is_mark(char32_t c) {
  return c >= 0x300 && c <= 0x36F;
}

// The spellings that names have in English texts and in the name lists: "Yuriy", "Papadopoulos". Each
// language of Cyrillic letters spells its own way ("Григорій" is "Hryhoriy"), so the text's own letters
// choose; the script's general rules take what the language's leave.
std::string_view cyrillic_rules(std::string_view text) {
  constexpr std::u32string_view kSerbian = U"ђћЂЋ", kMacedonian = U"ѓќѕјљњџЃЌЅЈЉЊЏ", kUkrainian = U"іїєґІЇЄҐ",
                                kRussian = U"ыэъёЫЭЪЁ";
  bool serbian = false, macedonian = false, ukrainian = false, russian = false;
  for (const text::Char c : text::Chars(text)) {
    if (c.value < 0x400 || c.value > 0x4FF) continue;
    serbian = serbian || kSerbian.find(c.value) != kSerbian.npos;
    macedonian = macedonian || kMacedonian.find(c.value) != kMacedonian.npos;
    ukrainian = ukrainian || kUkrainian.find(c.value) != kUkrainian.npos;
    russian = russian || kRussian.find(c.value) != kRussian.npos;
  }
  if (serbian) return "Serbian-Latin/BGN;Cyrillic-Latin";
  if (macedonian) return "Macedonian-Latin/BGN;Cyrillic-Latin";
  if (ukrainian && !russian) return "Ukrainian-Latin/BGN;Cyrillic-Latin";
  return "Russian-Latin/BGN;Cyrillic-Latin";
}

constexpr std::string_view kGreekRules = "Greek-Latin/UNGEGN;Greek-Latin";

// ICU's transliterators may not be shared between threads, and building one reads its rules: each thread
// keeps those it has built.
const icu::Transliterator& transliterator(std::string_view rules) {
  thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>, std::less<>> built;
  auto found = built.find(rules);
  if (found == built.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(rules), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !made) throw std::logic_error("the transliteration rules are built into ICU");
    found = built.emplace(std::string(rules), std::move(made)).first;
  }
  return *found->second;
}

// The marks of soft and hard signs, the dot that tells "t·s" from "ts" and the line under a Greek eta or
// omega say nothing of a name; left in, they would part a word in two.
bool is_dropped(char32_t c) {
  return c == U'ʹ' || c == U'ʺ' || c == U'’' || c == U'\'' || c == U'·' || c == U'\u0331';
}

std::string in_latin(std::string_view word, const icu::Transliterator& rules) {
  icu::UnicodeString converted = icu::UnicodeString::fromUTF8(word);
  rules.transliterate(converted);
  std::string latin;
  converted.toUTF8String(latin);
  latin = text::only(latin, [](char32_t c) { return !is_dropped(c); });
  // "Ю." is an initial, and stays one: "Y.", not "Yu.".
  const auto letters = text::count_chars(word, [](char32_t c) { return !is_mark(c); });
  if (letters == 1 && !latin.empty()) latin.resize(text::char_at(latin, 0).end);
  return latin.empty() ? std::string(word) : latin;
}

}

std::optional<Romanised> Romanised::of(std::string_view text) {
  if (!text::any_char(text, is_romanisable)) return std::nullopt;
  const icu::Transliterator& cyrillic = transliterator(cyrillic_rules(text));
  const icu::Transliterator& greek = transliterator(kGreekRules);

  // A text says the same words again and again, and ICU's rules are slow beside a look-up.
  boost::unordered_flat_map<std::string_view, std::string> spelled;
  Romanised romanised;
  romanised.text_.reserve(text.size());
  for (size_t at = 0, copied = 0; at < text.size();) {
    const text::Char c = text::char_at(text, at);
    const Script script = is_romanisable(c.value) ? script_of(c.value) : Script::Other;
    if (script == Script::Other) {
      at = c.end;
      if (at == text.size()) romanised.text_.append(text.substr(copied));
      continue;
    }
    romanised.text_.append(text.substr(copied, at - copied));
    size_t end = c.end;
    while (end < text.size()) {
      const text::Char next = text::char_at(text, end);
      if (!is_mark(next.value) && !(is_romanisable(next.value) && script_of(next.value) == script)) break;
      end = next.end;
    }
    const std::string_view word = text.substr(at, end - at);
    auto latin = spelled.find(word);
    if (latin == spelled.end()) {
      latin = spelled.emplace(word, in_latin(word, script == Script::Greek ? greek : cyrillic)).first;
    }
    const size_t latin_start = romanised.text_.size();
    romanised.text_ += latin->second;
    romanised.runs_.push_back({latin_start, romanised.text_.size(), at, end});
    at = copied = end;
  }
  return romanised;
}

const Romanised::Run* Romanised::run_before(size_t offset) const {
  const auto after = std::ranges::upper_bound(runs_, offset, {}, &Run::latin_start);
  return after == runs_.begin() ? nullptr : &*(after - 1);
}

bool Romanised::romanised(size_t offset) const {
  const Run* run = run_before(offset);
  return run && offset < run->latin_end;
}

size_t Romanised::original_start(size_t offset) const {
  const Run* run = run_before(offset);
  if (!run) return offset;
  return offset < run->latin_end ? run->start : run->end + (offset - run->latin_end);
}

size_t Romanised::original_end(size_t offset) const {
  const Run* run = run_before(offset);
  if (!run) return offset;
  if (offset == run->latin_start) return run->start;
  return offset < run->latin_end ? run->end : run->end + (offset - run->latin_end);
}

}
