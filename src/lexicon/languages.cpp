/*
 * Answers questions about small words, calendar names and the language of a text from the embedded
 * language files. The files are parsed once, at the first question, into `Lists`: merged sets for
 * questions that name no language, and tables by locale for those that do. Words are compared by
 * `key_of` on both sides, when a list is filled and when it is asked. Guessing a language rests on
 * `vote_of`, which counts each language's function words in the text; three public functions each
 * hand out a part of its result.
 */
#include "lexicon/languages.h"

#include <boost/unordered/unordered_flat_set.hpp>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "embedded/languages.h"
#include "lexicon/given_names.h"
#include "lexicon/word_set.h"

namespace quelmor::embedded {
std::vector<std::string_view> all_languages();  // every file of data/languages, made by the build
}

namespace quelmor::lexicon::languages {
namespace {

using Words = boost::unordered_flat_set<std::string>;

// The heading that a line of a language file stands under: `None` before the first heading,
// `Other` after an unknown one. Plain entries under either are skipped.
enum class Section {
  None,
  Function,
  Letter,
  Honorific,
  Role,
  Call,
  NounMarker,
  NounEnding,
  Birth,
  Law,
  Party,
  Other
};

// Lower case, and only its letters and digits: "Sig.ra" and "SIGRA" are one key.
std::string key_of(std::string_view word) {
  // Blanks go too, so an entry of several words becomes one run: "date of birth" is "dateofbirth".
  // `announces_birth` builds its phrases to match that.
  return text::only(text::lower(word), text::is_alnum);
}

// The heading must match to the letter. A misspelt one gives `Other`, and its entries are dropped
// without an error.
Section section_named(std::string_view heading) {
  if (heading == "[function words]") return Section::Function;
  if (heading == "[letter words]") return Section::Letter;
  if (heading == "[honorifics]") return Section::Honorific;
  if (heading == "[roles]") return Section::Role;
  if (heading == "[call words]") return Section::Call;
  if (heading == "[noun markers]") return Section::NounMarker;
  if (heading == "[noun endings]") return Section::NounEnding;
  if (heading == "[birth words]") return Section::Birth;
  if (heading == "[law words]") return Section::Law;
  if (heading == "[party words]") return Section::Party;
  return Section::Other;
}

// Each name that the locale's calendar gives its months, and its weekdays unless only months are wanted, in a
// date and alone, in the widths asked for.
template <class Take>
void each_calendar_name(const std::string& locale, bool with_weekdays,
                        std::initializer_list<icu::DateFormatSymbols::DtWidthType> widths, Take take) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(icu::Locale(locale.c_str()), status);
  // A locale whose symbols cannot be loaded adds no names, and the rest of the lists is still
  // built.
  if (U_FAILURE(status)) return;
  using Symbols = icu::DateFormatSymbols;
  const auto each = [&](const icu::UnicodeString* names, int32_t count) {
    for (int32_t i = 0; names && i < count; ++i) {
      std::string name;
      names[i].toUTF8String(name);
      // ICU numbers weekdays from 1 and leaves the name at index 0 empty.
      if (!name.empty()) take(name);
    }
  };
  // Some languages inflect a month within a date: Russian has "января" there, but "январь" alone.
  for (const auto context : {Symbols::FORMAT, Symbols::STANDALONE}) {
    for (const auto width : widths) {
      // The count is set by the call, so it is read only after it.
      int32_t months = 0;
      const icu::UnicodeString* month_names = symbols.getMonths(months, context, width);
      each(month_names, months);
      if (!with_weekdays) continue;
      int32_t days = 0;
      const icu::UnicodeString* day_names = symbols.getWeekdays(days, context, width);
      each(day_names, days);
    }
  }
}

void add_month_names(std::vector<std::string>& months, const std::string& locale) {
  each_calendar_name(locale, false, {icu::DateFormatSymbols::WIDE}, [&](const std::string& name) {
    const std::string small = text::lower(name);
    // Names with digits or blanks, such as "tháng 1", are left out. A name that several locales
    // share is kept once, where it first came up.
    if (text::all_chars(small, text::is_letter) && std::ranges::find(months, small) == months.end()) {
      months.push_back(small);
    }
  });
}

void add_calendar_words(Words& words, const std::string& locale) {
  // As keys, abbreviations lose their full stop: "janv." is stored as "janv", and so matches with
  // or without it.
  each_calendar_name(locale, true, {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED},
                     [&](const std::string& name) { words.insert(key_of(name)); });
}

struct Lists {
  Words function, letter, honorific, role, call, calendar, birth, law, party;
  // A vector, not a map: its last element is the language being read, and `vote_of` uses positions
  // in it as indices.
  std::vector<std::pair<std::string, Words>> function_by_language;            // by the locale of each file
  std::map<std::string, Words, std::less<>> noun_markers;                     // by locale
  std::map<std::string, std::vector<std::string>, std::less<>> noun_endings;  // by locale, in small letters
  std::map<std::string, std::string, std::less<>> spellings;                  // by locale

  Lists() {
    for (const std::string_view file : embedded::all_languages()) read(file);
  }

  void read(std::string_view file) {
    // The section starts afresh with each file, but the current language does not: it is the last
    // element of `function_by_language`. So a file's locale line must come before its lists, or
    // they would go to the language of the file read before.
    Section section = Section::None;
    for (const std::string_view entry : entries_of(file)) {
      const std::string_view line = text::trim(entry);
      // Headings, "locale " and "spelling " are tested before the lists, so they are recognised
      // under any heading, and an entry cannot begin that way.
      if (line.starts_with('[')) {
        section = section_named(line);
      } else if (line.starts_with("locale ")) {
        const std::string locale(text::trim(line.substr(7)));
        add_calendar_words(calendar, locale);
        function_by_language.emplace_back(locale, Words());
      } else if (line.starts_with("spelling ") && !function_by_language.empty()) {
        spellings[function_by_language.back().first] = std::string(text::trim(line.substr(9)));
      } else if (Words* words = list_of(section); words && !line.empty()) {
        words->insert(key_of(line));
        // Function words are stored twice: in the merged set for `is_function_word`, and under
        // their language for the vote.
        if (section == Section::Function && !function_by_language.empty()) {
          function_by_language.back().second.insert(key_of(line));
        }
      } else if (section == Section::NounMarker && !line.empty() && !function_by_language.empty()) {
        noun_markers[function_by_language.back().first].insert(key_of(line));
      } else if (section == Section::NounEnding && !line.empty() && !function_by_language.empty()) {
        // Kept as text and not as a key, because `has_noun_ending` compares it with the end of a
        // lower-cased word.
        noun_endings[function_by_language.back().first].push_back(text::lower(line));
      }
    }
  }

  Words* list_of(Section section) {
    switch (section) {
      case Section::Function: return &function;
      case Section::Letter: return &letter;
      case Section::Honorific: return &honorific;
      case Section::Role: return &role;
      case Section::Call: return &call;
      case Section::Birth: return &birth;
      case Section::Law: return &law;
      case Section::Party: return &party;
      // Noun markers and endings have no merged set, so they come out as null here too, and `read`
      // files them by language.
      default: return nullptr;
    }
  }
};

const Lists& lists() {
  // Built at first use, by one thread even if several ask at once. It is constant afterwards, so
  // reading it needs no lock.
  static const Lists known;
  return known;
}

bool has(const Words& words, std::string_view word) {
  const std::string key = key_of(word);
  // A word of nothing but punctuation has an empty key and is in no list.
  return !key.empty() && words.contains(key);
}

// Of a word whose key is not empty: the key is made once for all the lists, since a term is judged this way
// for every name that detection finds.
bool is_small_word(std::string_view word, const std::string& key) {
  const Lists& known = lists();
  for (const Words* words : {&known.function, &known.letter, &known.honorific, &known.role, &known.call}) {
    if (words->contains(key)) return true;
  }
  // A calendar word that is also a first name counts as a name when it has a capital, and as a
  // small word otherwise. The other lists, asked before, make no such exception.
  const bool may_be_a_first_name =
      text::starts_with(word, text::is_upper) && given_names::is_first_name(word);
  return known.calendar.contains(key) && !may_be_a_first_name;
}

}

bool is_function_word(std::string_view word) {
  return has(lists().function, word);
}

bool is_function_word_of(std::string_view word, std::string_view language) {
  const auto& languages = lists().function_by_language;
  const auto found = std::ranges::find(languages, language, [](const auto& each) { return each.first; });
  // The language must be written as in its file's locale line; an unknown one gives false.
  return found != languages.end() && has(found->second, word);
}

bool is_letter_word(std::string_view word) {
  return has(lists().letter, word);
}

bool is_honorific(std::string_view word) {
  return has(lists().honorific, word);
}

bool is_role(std::string_view word) {
  return has(lists().role, word);
}

bool is_call_word(std::string_view word) {
  return has(lists().call, word);
}

bool is_law_word(std::string_view word) {
  return has(lists().law, word);
}

bool is_party_word(std::string_view word) {
  return has(lists().party, word);
}

bool is_calendar_word(std::string_view word) {
  return has(lists().calendar, word);
}

std::vector<std::string> locales() {
  std::vector<std::string> found;
  for (const auto& [locale, words] : lists().function_by_language) found.push_back(locale);
  return found;
}

std::vector<std::string> month_names() {
  std::vector<std::string> months;
  for (const std::string_view file : embedded::all_languages()) {
    for (const std::string_view line : entries_of(file)) {
      if (line.starts_with("locale ")) add_month_names(months, std::string(text::trim(line.substr(7))));
    }
  }
  return months;
}

namespace {

// "S.L.", "C/ Alcalá", "n.º 5": a letter that stands for a word, which is no small word of a language ("l" of
// "l'avocat" is one).
bool is_abbreviated_letter(std::string_view text, std::string_view word) {
  if (text::count_chars(word, text::is_letter) != 1) return false;
  // `word` must be a view into `text` itself, since its place is found from where it points. At
  // the end of the text nothing follows, and the letter is not taken for an abbreviation.
  const std::string_view after = text.substr(text::offset_in(text, word) + word.size());
  return after.starts_with('.') || after.starts_with('/') || after.starts_with("º") || after.starts_with("°");
}

// The outcome of counting small words; languages are given by their locale.
struct Vote {
  std::string language;
  bool clear = false;
  std::vector<std::string> named;  // every language whose small words the text holds, most first
};

std::optional<Vote> vote_of(std::string_view text) {
  constexpr size_t kFewestWords = 3;
  constexpr double kClearLead = 2.0;
  constexpr size_t kEnoughBytes = 4096;  // a passage rarely changes its language, and a page tells it
  // Cut back to a character boundary, so that the last character is not split.
  text = text.substr(0, text::floor_boundary(text, std::min(text.size(), kEnoughBytes)));
  const auto& languages = lists().function_by_language;
  // The language with the most small words in the text. Between languages with as many, a word that several
  // share ("de", "a", "le") counts as a share, so that a form with few small words is told by those that only
  // its language has, not by the order of the languages.
  std::vector<size_t> counts(languages.size());
  std::vector<double> weights(languages.size());
  std::vector<size_t> holders;
  // A word glued to digits is part of a code, no word of a language ("IT60" of an IBAN, "A562S" of a tax
  // code).
  for (const std::string_view word : text::words(text, [](char32_t c) { return !text::is_alnum(c); })) {
    if (text::any_char(word, text::is_numeric) || is_abbreviated_letter(text, word)) continue;
    const std::string key = key_of(word);
    holders.clear();
    for (size_t i = 0; i < languages.size(); ++i) {
      if (languages[i].second.contains(key)) holders.push_back(i);
    }
    for (const size_t i : holders) {
      // A word that four languages share gives each of them a whole count but a weight of only
      // 0.25.
      ++counts[i];
      weights[i] += 1.0 / static_cast<double>(holders.size());
    }
  }
  // The comparison below starts from the first language, so there must be one.
  if (languages.empty()) return std::nullopt;
  size_t best = 0;
  for (size_t i = 1; i < languages.size(); ++i) {
    // The count decides, and the weight only between equal counts. If both are equal, the language
    // read first stays.
    if (std::pair(counts[i], weights[i]) > std::pair(counts[best], weights[best])) best = i;
  }
  // Repeated words count each time, so one small word used three times is enough.
  if (counts[best] < kFewestWords) return std::nullopt;
  double runner_up = 0;
  std::vector<size_t> named;
  for (size_t i = 0; i < languages.size(); ++i) {
    // The lead is measured in weight, although the winner is chosen by count. If two words are
    // shared by two languages and a third belongs to one alone, the weights are 2.0 and 1.0, which
    // is just a clear lead; without the third word neither language leads.
    if (i != best) runner_up = std::max(runner_up, weights[i]);
    if (counts[i] > 0) named.push_back(i);
  }
  // The same order as for the winner, so the language with the highest count comes first.
  std::ranges::sort(named, std::greater{}, [&](size_t i) { return std::pair(counts[i], weights[i]); });
  Vote vote{languages[best].first, weights[best] >= kClearLead * runner_up, {}};
  for (const size_t i : named) vote.named.push_back(languages[i].first);
  return vote;
}

}

std::optional<std::string> language_of(std::string_view text) {
  auto vote = vote_of(text);
  if (!vote) return std::nullopt;
  return std::move(vote->language);
}

std::vector<std::string> languages_named_by(std::string_view text) {
  auto vote = vote_of(text);
  // Empty also when some small words were found but no language reached three.
  if (!vote) return {};
  return std::move(vote->named);
}

std::optional<std::string> clear_language_of(std::string_view text) {
  auto vote = vote_of(text);
  // Stricter than `language_of`: a text whose best language has no clear lead gives nothing here.
  if (!vote || !vote->clear) return std::nullopt;
  return std::move(vote->language);
}

bool marks_a_noun(std::string_view word, std::string_view language) {
  const auto markers = lists().noun_markers.find(language);
  return markers != lists().noun_markers.end() && has(markers->second, word);
}

bool has_noun_ending(std::string_view word, std::string_view language) {
  constexpr size_t kFewestLetters = 8;  // "Jung" and "Hornung" are names
  const auto endings = lists().noun_endings.find(language);
  // Letters are counted as characters, not bytes, so "ü" is one. "Hornung" with seven is refused,
  // while "Rechnung" with eight goes on to the endings. More than one capital, as in a word all in
  // capitals, also refuses it.
  if (endings == lists().noun_endings.end() || text::count_chars(word, text::is_letter) < kFewestLetters ||
      !text::all_chars(word, text::is_letter) || text::count_chars(word, text::is_upper) > 1)
    return false;
  const std::string lowered = text::lower(word);
  return std::ranges::any_of(endings->second,
                             [&](const std::string& ending) { return lowered.ends_with(ending); });
}

bool capitalises_nouns(std::string_view language) {
  // Having noun markers is itself the sign: adding that section with an entry to a language's file
  // makes this true for the language.
  return lists().noun_markers.contains(language);
}

bool announces_birth(std::string_view before) {
  constexpr size_t kLongestPhrase = 4;  // words
  // Only the line that the value stands on counts; a birth word on the line above does not.
  if (const size_t line = before.rfind('\n'); line != std::string_view::npos)
    before = before.substr(line + 1);
  auto words = text::words(before, [](char32_t c) { return !text::is_alnum(c); });
  // Steps back over function words between the birth word and the value: with "on" and "the"
  // listed as such, "born on the" is judged by "born". A function word that is itself a birth word
  // stays.
  while (!words.empty() && is_function_word(words.back()) && !has(lists().birth, words.back()))
    words.pop_back();
  std::string phrase;
  for (size_t count = 1; count <= std::min(kLongestPhrase, words.size()); ++count) {
    // The phrase grows backwards, one word at a time: "date of birth" is tried as "birth",
    // "ofbirth" and "dateofbirth".
    phrase.insert(0, key_of(words[words.size() - count]));
    if (lists().birth.contains(phrase)) return true;
  }
  return false;
}

std::optional<std::string> spelling_of(std::string_view language) {
  const auto spelling = lists().spellings.find(language);
  if (spelling == lists().spellings.end()) return std::nullopt;
  return spelling->second;
}

bool never_alone(std::string_view term) {
  bool any = false;
  for (const std::string_view word :
       text::words(term, [](char32_t c) { return !text::is_alnum(c) && c != '.'; })) {
    const std::string key = key_of(word);
    if (key.empty()) continue;
    // One word that is not small is enough to let the whole term stand alone.
    if (!is_small_word(word, key)) return false;
    any = true;
  }
  // False for a term without any letter or digit, since no word was judged.
  return any;
}

}
