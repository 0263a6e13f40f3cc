#include "names/common_nouns.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <hunspell/hunspell.hxx>
#include <optional>
#include <set>

#include "base/text.h"
#include "base/utf8.h"
#include "lexicon/english.h"
#include "lexicon/languages.h"

namespace quelmor::sidecar {

// One dictionary, which hunspell does not promise to read from two threads at once. Hunspell takes words in
// the dictionary's own encoding ("SET ISO8859-2" of the Polish one): other words than UTF-8 are converted.
class Spelling::Dictionary {
 public:
  Dictionary(const std::filesystem::path& aff, const std::filesystem::path& dic)
      : hunspell_(aff.c_str(), dic.c_str()), encoding_(hunspell_.get_dict_encoding()) {}

  // Whether ICU can write words in the dictionary's encoding.
  bool readable() const {
    if (encoding_ == "UTF-8") return true;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding_.c_str(), &status);
    if (converter) ucnv_close(converter);
    return U_SUCCESS(status);
  }

  bool knows(std::string_view word) {
    const auto encoded = in_encoding(word);
    const std::lock_guard lock(mutex_);
    return encoded && hunspell_.spell(*encoded);
  }

 private:
  // None where a letter of the word has no place in the encoding: no word of the dictionary holds it.
  std::optional<std::string> in_encoding(std::string_view word) const {
    if (encoding_ == "UTF-8") return std::string(word);
    std::string encoded(word.size() * 4 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t size =
        ucnv_convert(encoding_.c_str(), "UTF-8", encoded.data(), static_cast<int32_t>(encoded.size()),
                     word.data(), static_cast<int32_t>(word.size()), &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || status == U_USING_FALLBACK_WARNING)
      return std::nullopt;
    encoded.resize(static_cast<size_t>(size));
    // A letter that the encoding lacks becomes its substitute, which no word of the language holds.
    if (encoded.find('\x1a') != std::string::npos || encoded.find('?') != std::string::npos)
      return std::nullopt;
    return encoded;
  }

  std::mutex mutex_;
  Hunspell hunspell_;
  const std::string encoding_;
};

Spelling::Spelling(std::filesystem::path folder) : folder_(std::move(folder)) {}

Spelling::~Spelling() = default;

Spelling::Dictionary* Spelling::find(std::string_view dictionary) const {
  const std::lock_guard lock(mutex_);
  if (const auto read = read_.find(dictionary); read != read_.end()) return read->second.get();
  const std::string name(dictionary);
  const auto aff = folder_ / (name + ".aff"), dic = folder_ / (name + ".dic");
  std::error_code error;
  std::unique_ptr<Dictionary> found;
  if (name.find('/') == std::string::npos && std::filesystem::is_regular_file(aff, error) &&
      std::filesystem::is_regular_file(dic, error)) {
    found = std::make_unique<Dictionary>(aff, dic);
    if (!found->readable()) found.reset();
  }
  return read_.emplace(name, std::move(found)).first->second.get();
}

bool Spelling::has(std::string_view dictionary) const {
  return find(dictionary) != nullptr;
}

bool Spelling::knows(std::string_view dictionary, std::string_view word) const {
  Dictionary* const found = find(dictionary);
  if (!found) return false;
  if (found->knows(word)) return true;
  // Swiss German writes "ss" for "ß" ("Grüsse", "gemäss", "Strasse"), which the German dictionary does not.
  if (!dictionary.starts_with("de_") || !text::contains(word, "ss")) return false;
  const std::string sharp = text::replace_all(word, "ss", "ß");
  if (found->knows(sharp)) return true;
  for (size_t at = word.find("ss"); at != std::string_view::npos; at = word.find("ss", at + 1)) {
    if (found->knows(text::concat(word.substr(0, at), "ß", word.substr(at + 2)))) return true;
  }
  return false;
}

namespace {

// "BGH", "LSG": an abbreviation; "eG", "mbH": one of a legal form.
bool is_abbreviation(std::string_view word) {
  const size_t capitals = text::count_chars(word, text::is_upper);
  if (text::starts_with(word, text::is_lower)) return capitals > 0;
  return capitals >= 2 && !text::any_char(word, text::is_lower);
}

// "II", "IV": a number, which tells nothing.
bool is_roman_number(std::string_view word) {
  return text::all_chars(word, text::one_of<'I', 'V', 'X', 'L', 'C', 'D', 'M'>);
}

// No dictionary holds every compound of a language that writes them as one word
// ("Revisionszulassungsgründe"), so a long word is known when it splits into a known word and a known noun
// (itself perhaps two), the first perhaps with the letters that join the two
// ("Revision-s-zulassung-s-gründe"). Shorter words split as often into names ("Grüneberg", "Vogelsang").
constexpr size_t kFewestLettersOfCompound = 10;
// "IOC", "NMBS": a word of capitals this short is an abbreviation, and a name, rather than a heading.
constexpr size_t kMostLettersOfAbbreviation = 4;
constexpr size_t kFewestLettersOfPart = 3;
constexpr std::array<std::string_view, 5> kJoiningLetters{"s", "es", "n", "en", "e"};

// A vowel of the Latin letters, as a word in capitals writes it.
bool is_capital_vowel(char32_t c) {
  return std::u32string_view(U"AEIOUYÀÁÂÃÄÅÆÈÉÊËÌÍÎÏÒÓÔÕÖØÙÚÛÜÝŒĄĘŮ").find(c) != std::u32string_view::npos;
}

// The word with its first letter as a capital: the noun that ends a compound.
std::string capitalised(std::string_view word) {
  const text::Char first = text::char_at(word, 0);
  return text::concat(text::upper(word.substr(0, first.end)), word.substr(first.end));
}

// A legal form as it is written: "AB", "Ab" or "a.b." may be one, but "ab" is the German for "from".
bool is_legal_form(std::string_view word, const Lexicon& lexicon) {
  return lexicon.traits(key_of(word)).any_of(Trait::LegalForm) &&
         !(text::all_chars(word, text::is_lower) && lexicon::languages::is_function_word(word));
}

// The end of the longest legal form of up to four words that begins at `start` and ends after `end`.
size_t form_from(std::string_view text, size_t start, size_t end, bool comma, const Lexicon& lexicon) {
  constexpr size_t kMostWordsOfForm = 4;
  // The words of letters and full stops that follow, a space apart.
  std::vector<size_t> word_ends;
  for (size_t at = start; word_ends.size() < kMostWordsOfForm;) {
    size_t after = at;
    while (after < text.size() && (text::is_letter(text::char_at(text, after).value) || text[after] == '.')) {
      after = text::char_at(text, after).end;
    }
    if (after == at) break;
    word_ends.push_back(after);
    if (after >= text.size() || text[after] != ' ') break;
    at = after + 1;
  }
  for (size_t words = word_ends.size(); words > 0; --words) {
    const std::string_view form =
        text::trim(text.substr(start, word_ends[words - 1] - start), [](char32_t c) { return c == '.'; });
    // "eG", "mbH": one word of a legal form in small letters and capitals, but not after a comma.
    const bool legal_form = is_legal_form(form, lexicon) || (words == 1 && !comma && is_abbreviation(form) &&
                                                             text::starts_with(form, text::is_lower) &&
                                                             !lexicon::languages::is_function_word(form));
    if (legal_form && start + form.size() > end) return start + form.size();
  }
  return end;
}

// Where a firm's name ends once the legal form just after it, perhaps after a comma, is taken in: a finder
// that did not know the form leaves it out ("Baugenossenschaft Lausitz eG", "Têxteis Vale do Ave, Lda.",
// "Nowak Logistyka sp. z o.o."), or ends the name within it. A full stop after the form is left, as it may
// end the sentence.
size_t with_legal_form_after(std::string_view text, size_t begin, size_t end, const Lexicon& lexicon) {
  size_t start = end;
  const bool comma = start < text.size() && text[start] == ',';
  start += comma;
  while (start < text.size() && text[start] == ' ') ++start;
  const size_t last_word = [&] {
    const size_t space = text.substr(begin, end - begin).rfind(' ');
    return space == std::string_view::npos ? std::string_view::npos : begin + space + 1;
  }();
  // At the form's first full stop: "Zanella S" of "Zanella S.n.c.", "Logistyka Sp" of "Logistyka Sp. z o.o.".
  if (start == end && end < text.size() && text[end] == '.')
    return last_word == std::string_view::npos ? end : form_from(text, last_word, end, comma, lexicon);
  if (start == end) return end;
  const size_t after = form_from(text, start, end, comma, lexicon);
  // At the end of a form's first word: "S.A." of "Grupo Editorial Altamira, S.A. de C.V.".
  if (after == end && !comma && last_word != std::string_view::npos &&
      is_legal_form(text::trim(text.substr(last_word, end - last_word), [](char32_t c) { return c == '.'; }),
                    lexicon))
    return form_from(text, last_word, end, false, lexicon);
  return after;
}

// Whether only the start of the text, of a line or of a sentence stands before `start`, where every word is
// written with a capital.
bool opens_a_sentence(std::string_view text, size_t start) {
  size_t at = start;
  while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) --at;
  if (at == 0 || text[at - 1] == '\n') return true;
  if (at == start) return false;
  // "BULLETIN DE PAIE — Période du 1er au 30 novembre": a spaced dash begins a heading's next part.
  const std::string_view before = text.substr(0, at);
  if (before.ends_with("—") || before.ends_with("–")) return at >= 4 && text[at - 4] == ' ';
  return text::one_of<'.', '!', '?'>(static_cast<unsigned char>(text[at - 1]));
}

// "D'HÉBERGEMENT", "l'avocat": a letter of a small word cut short before an apostrophe.
bool is_elided(std::string_view text, std::string_view word) {
  const std::string_view after = text.substr(text::offset_in(text, word) + word.size());
  return text::count_chars(word, text::is_letter) == 1 && (after.starts_with('\'') || after.starts_with("’"));
}

// Only space before the guess on its line, and only space or punctuation after it.
bool is_alone_on_line(std::string_view text, const Guess& guess) {
  const size_t line_start = guess.start == 0 ? 0 : text.rfind('\n', guess.start - 1) + 1;
  const size_t line_end = std::min(text.find('\n', guess.end), text.size());
  return text::is_blank(text.substr(line_start, guess.start - line_start)) &&
         text::all_chars(text.substr(guess.end, line_end - guess.end),
                         [](char32_t c) { return !text::is_alnum(c); });
}

struct Reading {
  const Lexicon& lexicon;
  const Spelling& spelling;
  const std::string& language;
  const std::string& dictionary;

  // Whether the dictionary knows the word, also as an abbreviation where a full stop follows it ("Nr."), or
  // as a compound.
  bool knows(std::string_view text, std::string_view word) const {
    // "TJDFT", "STF": capitals without a vowel are an abbreviation, which a dictionary may list as well.
    if (text::count_chars(word, text::is_letter) > 1 && !text::any_char(word, text::is_lower) &&
        !text::any_char(word, is_capital_vowel) &&
        text::all_chars(word, [](char32_t c) { return c < 0x250; }))
      return false;
    if (spelling.knows(dictionary, word)) return true;
    // In capitals, as a dictionary may not take a word with accents ("HÉBERGEMENT"), or a noun with its
    // capital ("GESCHÄFTSFÜHRER").
    if (!text::any_char(word, text::is_lower) && text::count_chars(word, text::is_letter) > 1 &&
        (spelling.knows(dictionary, text::lower(word)) ||
         spelling.knows(dictionary, capitalised(text::lower(word)))))
      return true;
    const size_t end = text::offset_in(text, word) + word.size();
    if (end < text.size() && text[end] == '.' && spelling.knows(dictionary, text::concat(word, ".")))
      return true;
    return lexicon::languages::has_noun_ending(word, language) || is_compound(word, 2);
  }

  bool is_compound(std::string_view word, int parts_left) const {
    if (parts_left == 0 || text::count_chars(word, text::is_letter) < kFewestLettersOfCompound) return false;
    const std::u32string letters = text::to_utf32(word);
    for (size_t split = kFewestLettersOfPart; split + kFewestLettersOfPart <= letters.size(); ++split) {
      const std::string head = text::to_utf8(std::u32string_view(letters).substr(0, split));
      const std::string tail = capitalised(text::to_utf8(std::u32string_view(letters).substr(split)));
      if (!is_head(head)) continue;
      if (spelling.knows(dictionary, tail) || is_compound(tail, parts_left - 1)) return true;
    }
    return false;
  }

  // The first part of a compound, which may be a word of any kind, an everyday English one too
  // ("Memorykarten", "Softwarelösung"), and may end in joining letters.
  bool is_head(std::string_view head) const {
    const auto known = [&](std::string_view part) {
      return text::count_chars(part, text::is_letter) >= kFewestLettersOfPart &&
             (spelling.knows(dictionary, capitalised(part)) ||
              spelling.knows(dictionary, text::lower(part)) || lexicon::english::is_one_ordinary_word(part));
    };
    if (known(head)) return true;
    return std::ranges::any_of(kJoiningLetters, [&](std::string_view joining) {
      return head.ends_with(joining) && known(head.substr(0, head.size() - joining.size()));
    });
  }

  // Whether the word is a part before the last of a compound written with hyphens that is a noun of the
  // language ("PKH-Antrag", "Thin-Client-Computer", "Medien-Gateway-Steuerungen"): its last part is a noun
  // that the dictionary knows, and neither a legal form ("B-AG") nor a name that the lists know, and each
  // part before it an abbreviation
  // or a word of the language or of everyday English. "Coca-Cola" and "Müller-Lüdenscheidt" are no such
  // compound; "Baden-Württemberg" ends in a place.
  bool is_compound_modifier(std::string_view text, std::string_view word) const {
    const auto joined = [&](size_t at) {  // a hyphen between two letters
      return at > 0 && at + 1 < text.size() && text[at] == '-' &&
             text::is_letter(text::char_before(text, at).value) &&
             text::is_letter(text::char_at(text, at + 1).value);
    };
    size_t begin = text::offset_in(text, word), end = begin + word.size();
    if (!joined(end)) return false;
    while (begin > 0 && (text::is_letter(text::char_before(text, begin).value) || joined(begin - 1)))
      begin = text::char_before(text, begin).start;
    while (end < text.size() && (text::is_letter(text::char_at(text, end).value) || joined(end)))
      end = text::char_at(text, end).end;
    const auto parts = text::split(text.substr(begin, end - begin), "-");
    const std::string_view last = parts.back();
    if (!text::starts_with(last, text::is_upper) || !text::any_char(last, text::is_lower) ||
        !knows(text, last) || is_legal_form(last, lexicon) ||
        lexicon.traits(key_of(last)).any_of({kPersonName, kPlaceName}))
      return false;
    return std::all_of(parts.begin(), parts.end() - 1, [&](std::string_view part) {
      return is_abbreviation(part) || spelling.knows(dictionary, part) ||
             spelling.knows(dictionary, text::lower(part)) || lexicon::english::is_one_ordinary_word(part) ||
             is_compound(part, 2);
    });
  }

  // A heading of more words in capitals than a name has, which nothing marks as one name (a legal form, an
  // honorific, the lists knowing it whole), is cut to the words that tell a name, from the first to the
  // last: "ANÁLISE DE PROCESSOS E EMISSÃO DE PARECERES PARA CONCESSÃO … DE HABITESE" is "HABITESE".
  Guess cut_heading(std::string_view text, Guess guess) const {
    constexpr size_t kMostWordsOfName = 8;  // "JOÃO PEDRO DE SOUZA E SILVA DOS SANTOS"
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    if (words.size() <= kMostWordsOfName || lexicon.is_honorific(word_before(text, guess.start)) ||
        lexicon.traits(key_of(written)).any_of({kPersonName, kPlaceName}))
      return guess;
    const auto tells = [&](std::string_view word) {
      if (lexicon::languages::is_function_word(word) || is_roman_number(word)) return false;
      const Traits traits = lexicon.traits(key_of(word));
      return !knows(text, word) || traits.any_of(Trait::GivenName) ||
             (traits.any_of({kPersonName, kPlaceName}) && !spelling.knows(dictionary, text::lower(word)));
    };
    if (std::ranges::any_of(
            words, [&](std::string_view word) { return is_form(text, word) || lexicon.is_honorific(word); }))
      return guess;
    const auto first = std::ranges::find_if(words, tells);
    if (first == words.end()) return guess;
    const auto last = std::find_if(words.rbegin(), words.rend(), tells);
    guess.start = text::offset_in(text, *first);
    guess.end = text::offset_in(text, *last) + last->size();
    return guess;
  }

  // In a language that writes every noun with a capital, a name ends with the capitalised words that
  // follow its last word that tells one ("Henrike Sandmann", where "Sandmann" is a noun too): the small
  // words and nouns of the language after a small word are the sentence's ("LSG den Sachverständigen",
  // "Showrooms und Verkaufsstätten von Waren der Marke"), but where a legal form or an honorific makes the
  // whole a firm's or a person's name.
  Guess cut_after_name(std::string_view text, Guess guess) const {
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    if (words.size() < 2 || lexicon.is_honorific(word_before(text, guess.start))) return guess;
    // "eG", "mbH": a legal form in small letters and capitals, as name_start reads one.
    const auto formal = [&](std::string_view word) {
      return is_legal_form(word, lexicon) || lexicon.is_honorific(word) ||
             (text::starts_with(word, text::is_lower) && is_abbreviation(word) &&
              !lexicon::languages::is_function_word(word));
    };
    if (std::ranges::any_of(words, formal) || std::ranges::any_of(text::words(written), formal)) return guess;
    const auto tells = [&](std::string_view word) {
      return text::starts_with(word, text::is_upper) &&
             (is_abbreviation(word) || !knows(text, word) ||
              lexicon.traits(key_of(word)).any_of({kPersonName, kPlaceName}));
    };
    auto last = std::find_if(words.rbegin(), words.rend(), tells);
    if (last == words.rend()) return guess;
    for (auto next = last.base(); next != words.end() && text::starts_with(*next, text::is_upper); ++next)
      last = std::make_reverse_iterator(next + 1);
    guess.end = std::max(guess.start, text::offset_in(text, *last) + last->size());
    return guess;
  }

  // A word of the language that stands alone where a sentence or a line begins ("Correo:", "Declaro, para
  // los debidos efectos", "Proszę o kontakt"): the dictionary knows it in small letters, and nothing else
  // tells a name (an honorific before it, capitals within it, the lists of first names and of large places,
  // a guess of the same word within a sentence; the lists of surnames hold too many words of the languages).
  bool is_common_word_opening(std::string_view text, const Guess& guess,
                              const std::set<std::string, std::less<>>& named_elsewhere) const {
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    if (words.size() != 1 || !opens_a_sentence(text, guess.start)) return false;
    const std::string_view word = words.front();
    if (text::count_chars(word, text::is_upper) != 1 ||
        lexicon.is_honorific(word_before(text, guess.start)) || named_elsewhere.contains(key_of(word)))
      return false;
    return spelling.knows(dictionary, text::lower(word)) &&
           !lexicon.traits(key_of(word)).any_of({Trait::GivenName, Trait::MajorPlace, Trait::LegalForm});
  }

  // Where the name of the guess begins, if it has one. In capitals, as headings are written ("AÇÃO CÍVEL
  // ORIGINÁRIA"), every word looks like an abbreviation: there a word tells a name only where the dictionary
  // does not know it, or the lists know it as one. Nouns joined by small words before the word that tells
  // are no part of the name ("Rahmen des Vollzugs des SGB II"), nor is a compound before it ("die
  // Widerspruchsmarke NIVONA"), but where that word is a legal form, or a place that names a body.
  // A legal form as the text writes it: a small word of its language within a heading in capitals, with
  // more of the heading after it, is that word ("AD" of "CONTRATTO DI LOCAZIONE AD USO ABITATIVO" is the
  // Italian "ad", and no Bulgarian firm's form), though "Dupont SA" is a firm in French.
  bool is_form(std::string_view text, std::string_view word) const {
    if (!is_legal_form(word, lexicon)) return false;
    if (text::any_char(word, text::is_lower) || !lexicon::languages::is_function_word_of(word, language))
      return true;
    const std::string_view after = text.substr(text::offset_in(text, word) + word.size());
    return !(after.starts_with(' ') && text::starts_with(text::trim_start(after), text::is_upper));
  }

  std::optional<size_t> name_start(std::string_view text, const Guess& guess, bool in_capitals) const {
    if (guess.type == EntityType::Location && guess.score >= kSure) return guess.start;
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    const std::string_view before = word_before(text, guess.start);
    if (lexicon.is_honorific(before)) {
      return guess.start;
    }
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    if (std::ranges::all_of(words, is_roman_number)) return std::nullopt;
    // A legal form written with full stops between its letters ends a firm's name: "Hofmann
    // Elektrotechnik e.K.".
    if (const auto tokens = text::words(written); !tokens.empty() && is_form(text, tokens.back()))
      return guess.start;
    // A name of several words that the lists know whole: "MATO GROSSO", "Frankfurt am Main".
    if (words.size() > 1 && lexicon.traits(key_of(written)).any_of({kPersonName, kPlaceName})) {
      return guess.start;
    }
    // The article before the guess makes a noun of its first word only: "der Stadtwerke Görlitz".
    bool made_a_noun = !in_capitals && lexicon::languages::marks_a_noun(before, language);
    bool after_small_word = false, after_capital = false;
    // A name alone on its line, as under a letter or in a court's list of its judges ("Koch", "Jäger"), is
    // no noun of a sentence.
    const bool alone_on_line = is_alone_on_line(text, guess);
    size_t start = guess.start;
    bool after_compound = false;
    // In capitals, whether a word after the one at `at` looks like a name's: the dictionary does not know
    // it, or the lists know it as a person's name ("ROSE MARTIN", but not "AVIS DE RÉCEPTION").
    const auto name_follows = [&](size_t at) {
      for (size_t next = at + 1; next < words.size(); ++next) {
        if (lexicon::languages::is_function_word(words[next])) continue;
        return !knows(text, words[next]) || lexicon.traits(key_of(words[next])).any_of(kPersonName);
      }
      return false;
    };
    for (size_t at = 0; at < words.size(); ++at) {
      const std::string_view word = words[at];
      const Traits traits = lexicon.traits(key_of(word));
      if (is_elided(text, word)) continue;  // no "D." of an honorific
      if (is_form(text, word) || lexicon.is_honorific(word)) {
        return guess.start;
      }
      if (is_roman_number(word) || (in_capitals && lexicon::languages::is_function_word(word))) continue;
      if (!in_capitals && is_compound_modifier(text, word)) continue;
      if (!in_capitals && !text::starts_with(word, text::is_upper)) {
        // "eG", "mbH": the legal form that ends a firm's whole name.
        if (is_abbreviation(word) && !lexicon::languages::is_function_word(word)) return guess.start;
        after_small_word = true, after_capital = false;
        continue;
      }
      if (after_small_word)
        start = text::offset_in(text, word), after_small_word = false, after_compound = false;
      // A person's initial: courts write a party so ("der Kläger K", "Prof. Dr. T.").
      if (guess.type == EntityType::Person && text::count_chars(word, text::is_letter) == 1) return start;
      // The name begins at the word that tells it where a compound, a noun of the language, stands before
      // ("die Widerspruchsmarke NIVONA"), but for a place, which names a body with its noun ("Landgericht
      // Berlin"); in a heading, at a first name after the language's words ("GABINETE DA DESEMBARGADORA
      // MARIA IVATÔNIA").
      const size_t name_from =
          (in_capitals && traits.any_of(Trait::GivenName)) || (after_compound && !traits.any_of(kPlaceName))
              ? text::offset_in(text, word)
              : start;
      if ((!in_capitals && is_abbreviation(word)) || !knows(text, word)) return name_from;
      // Of a word that the language knows, the lists of surnames and small places hold too many of its
      // nouns to tell a name on their own ("unangemessenen Dauer", "in Kraft", "Bücher" as "Bucher"): they
      // tell one only after another name's word ("Jürgen Weber"); a first name or a large place always
      // does. In capitals, the lists tell a name only of a word that the language does not use in small
      // letters: "FICHE" is a surname somewhere, and "fiche" a word of French.
      // A small word of a language with a capital is none of them, though some list holds it ("Sie").
      const bool listed = !lexicon::languages::is_function_word(word) &&
                          (in_capitals || after_capital || alone_on_line
                               ? traits.any_of({kPersonName, kPlaceName})
                               : traits.any_of({Trait::GivenName, Trait::MajorPlace}));
      // A first name that is a word of the language too ("AVIS", "ROSE") tells one only before a name's word.
      if (!made_a_noun && listed &&
          !(in_capitals && spelling.knows(dictionary, text::lower(word)) &&
            !(traits.any_of(Trait::GivenName) && name_follows(at))))
        return name_from;
      made_a_noun = false;
      // A noun makes a name of a listed word after it ("der Kläger Koch"), and so does a word that the
      // language writes in small letters where a capital makes it part of a name ("der Europäischen
      // Union"), but not where the capital is the head of a sentence's ("Nach Sinn und Zweck", where "Sinn"
      // is a town).
      after_capital = !spelling.knows(dictionary, text::lower(word)) ||
                      !opens_a_sentence(text, text::offset_in(text, word));
      // A compound is a noun of the language, and no name's first word: "die Widerspruchsmarke NIVONA".
      if (!in_capitals && !traits.any_of(kPersonName) && is_compound(word, 2)) after_compound = true;
    }
    return std::nullopt;
  }
};

}

// A form, a heading or a short line may hold too few small words to tell its language: then it is the
// language whose dictionary knows most of its words, if that knows most of them. A word is asked as written,
// since a dictionary of a language that writes its nouns with a capital knows them only so ("Geburtsdatum"),
// and in small letters, as one at the head of a line is written ("Telefono", "Adresse").
std::optional<std::string> language_by_dictionary(std::string_view text, const Spelling& spelling,
                                                  const std::vector<std::string>& named) {
  constexpr size_t kMostWords = 100;
  constexpr size_t kFewestWords = 3;
  std::vector<std::string_view> words;
  for (const std::string_view word : text::words(text, [](char32_t c) { return !text::is_alnum(c); })) {
    if (text::count_chars(word, text::is_letter) > 1 && !text::any_char(word, text::is_numeric))
      words.push_back(word);
    if (words.size() == kMostWords) break;
  }
  if (words.size() < kFewestWords) return std::nullopt;
  std::optional<std::string> best;
  size_t most = words.size() / 2;
  // Of the few languages that its small words named most, if they named any: each dictionary read costs
  // time and memory.
  constexpr size_t kMostNamed = 3;
  std::vector<std::string> asked = named.empty() ? lexicon::languages::locales() : named;
  if (!named.empty() && asked.size() > kMostNamed) asked.resize(kMostNamed);
  for (const std::string& language : asked) {
    const auto dictionary = lexicon::languages::spelling_of(language);
    if (!dictionary || !spelling.has(*dictionary)) continue;
    const auto known = static_cast<size_t>(std::ranges::count_if(words, [&](std::string_view word) {
      return spelling.knows(*dictionary, word) || spelling.knows(*dictionary, text::lower(word));
    }));
    if (known > most) most = known, best = language;
  }
  return best;
}

std::vector<Guess> without_common_nouns(std::string_view text, std::vector<Guess> guesses,
                                        const Lexicon& lexicon, const Spelling& spelling) {
  // Written in capitals, and not as initials ("J.S.", "AT&T") or a short abbreviation ("IOC", "NMBS"), which
  // show a name in any language; the small words of one letter of a heading are capitals too ("DECRETA E EU
  // SANCIONO", "O GOVERNADOR DO DISTRITO").
  const auto in_capitals = [&](const Guess& guess) {
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    const auto is_long = [](std::string_view word) { return text::count_chars(word, text::is_upper) >= 2; };
    const auto is_one_letter_word = [](std::string_view word) {
      return text::count_chars(word, text::is_letter) == 1 && lexicon::languages::is_function_word(word);
    };
    return (words.size() > 1 || (words.size() == 1 && text::count_chars(words[0], text::is_letter) >
                                                          kMostLettersOfAbbreviation)) &&
           !text::any_char(written, text::is_lower) && std::ranges::any_of(words, is_long) &&
           std::ranges::all_of(words, [&](std::string_view word) {
             return is_long(word) ||
                    (is_one_letter_word(word) && (words.size() > 2 || is_elided(text, word)));
           });
  };
  for (Guess& guess : guesses) {
    // A legal form after a name makes a firm of it, whatever the finder took it for ("Quinta do Vale Fundo,
    // Lda."), but for one written in small letters ("a Delaware corporation") or one before another name,
    // which is no legal form there ("Adare, Co. Limerick").
    const size_t end = with_legal_form_after(text, guess.start, guess.end, lexicon);
    if (end == guess.end) continue;
    const std::string_view form = text::trim_start(text.substr(guess.end, end - guess.end),
                                                   [](char32_t c) { return c == ',' || c == ' '; });
    const std::string_view after =
        text::trim_start(text.substr(end), [](char32_t c) { return c == '.' || c == ' '; });
    if (guess.type == EntityType::Org ||
        (text::starts_with(form, text::is_upper) && !text::starts_with(after, text::is_upper))) {
      guess.end = end;
      guess.type = EntityType::Org;
    }
  }
  // A guess of the legal form itself, now within the firm's ("SARL" after "Ateliers Moreau-Vasseur"), goes.
  std::vector<Guess> apart;
  for (const Guess& guess : guesses) {
    if (apart.empty() || guess.start >= apart.back().end) apart.push_back(guess);
  }
  guesses = std::move(apart);
  // Where the small words tell the language only faintly, the dictionaries have the say.
  auto language = lexicon::languages::clear_language_of(text);
  if (!language)
    language = language_by_dictionary(text, spelling, lexicon::languages::languages_named_by(text));
  if (!language) language = lexicon::languages::language_of(text);
  if (!language) return guesses;
  const bool nouns_capitalised = lexicon::languages::capitalises_nouns(*language);
  const auto dictionary = lexicon::languages::spelling_of(*language);
  if (!dictionary || !spelling.has(*dictionary)) return guesses;
  const Reading reading{lexicon, spelling, *language, *dictionary};
  // "Ms Field objected. Field later agreed.": the words that guesses within a sentence take for names.
  std::set<std::string, std::less<>> named_elsewhere;
  for (const Guess& guess : guesses) {
    if (opens_a_sentence(text, guess.start)) continue;
    for (const std::string_view word : text::words(text.substr(guess.start, guess.end - guess.start),
                                                   [](char32_t c) { return !text::is_letter(c); }))
      named_elsewhere.insert(key_of(word));
  }
  std::vector<Guess> kept;
  for (Guess guess : guesses) {
    const bool capitals = in_capitals(guess);
    if (!capitals && !nouns_capitalised) {
      if (!reading.is_common_word_opening(text, guess, named_elsewhere)) kept.push_back(guess);
    } else if (const auto start = reading.name_start(text, guess, capitals)) {
      guess.start = *start;
      kept.push_back(capitals ? reading.cut_heading(text, guess) : reading.cut_after_name(text, guess));
    }
  }
  return kept;
}

}
