// The small words of each language that detection reads: function words, the words of letters and forms,
// honorifics, roles, call words, the words of the law, and the names of months and weekdays. Each language is
// one data file of named sections (data/languages/<code>.txt, whose "locale" line names the language for the
// calendar's words, and whose "spelling" line the system's spelling dictionary of it); adding a language is
// adding a file. A word is compared in lower case, without the dots of an abbreviation, and counts when any
// language has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::lexicon::languages {

// "de", "von", "el", "van", "the"
bool is_function_word(std::string_view word);

// Whether the word is one of the language's own small words ("ad" of Italian).
bool is_function_word_of(std::string_view word, std::string_view language);

// "Sehr", "Betreff", "Hoogachtend", "cordialement", "Factura"
bool is_letter_word(std::string_view word);

// "Sra.", "Herrn", "Mevr."
bool is_honorific(std::string_view word);

// "Rechtsanwältin", "Abogada", "Solicitor": a role that signs a letter.
bool is_role(std::string_view word);

// "Telefon", "Tfno.", "Durchwahl": a word that calls for a telephone number.
bool is_call_word(std::string_view word);

// "Kläger", "Beschluss", "acórdão", "eiser": a word of judgments and statutes that is no name on its own.
bool is_law_word(std::string_view word);

// "Montag", "mai", "augustus", "lun.", in the wide and abbreviated forms that the locale's calendar gives.
bool is_calendar_word(std::string_view word);

// "gegen", "contra", "v": a word that stands between two parties of a case.
bool is_party_word(std::string_view word);

// The locales of the languages' files ("de", "fr"), in the order of the files.
std::vector<std::string> locales();

// The full names of the months in every language, in small letters, as the locales' calendars write them
// in a date and alone ("marca" and "marzec").
std::vector<std::string> month_names();

// The language whose function words the text uses most ("en", "de"), if it uses a few of any.
std::optional<std::string> language_of(std::string_view text);

// The same, only where the text's small words tell it clearly: those that only its language has, or a share
// of those that several have, weigh twice what they weigh for any other. A form, a heading or a short line
// may hold too few ("Nato il 10 dicembre a Bari" shares "il" with French and "a" with four more).
std::optional<std::string> clear_language_of(std::string_view text);

// The languages whose small words the text holds, those with most first; none where it holds too few to
// tell any.
std::vector<std::string> languages_named_by(std::string_view text);

// Whether the word, written in small letters before a capitalised one, makes that a common noun in the
// language: "der Kläger", "im Rahmen" in German. Languages that write their nouns small have none.
bool marks_a_noun(std::string_view word, std::string_view language);

// Whether the language writes its nouns with a capital, as its file's noun markers say.
bool capitalises_nouns(std::string_view language);

// Whether a long word ends as only the language's nouns do: "Unbegründetheit" in German.
bool has_noun_ending(std::string_view word, std::string_view language);

// Whether the text ends with the words that announce a date of birth on its last line, small words and
// punctuation after them allowed: "born on", "Geburtsdatum:", "née le", "ur.".
bool announces_birth(std::string_view before);

// The name of the language's spelling dictionary, as the system's dictionaries name their files ("de_DE").
std::optional<std::string> spelling_of(std::string_view language);

// A term that stands for nobody on its own: made only of the words above ("de la", "Von", "Sehr",
// "Montag"), or only of the letters of one of them ("SRA" for "Sra."). A month or weekday that is also a
// first name, written with its capital ("April", "June"), may be a name.
bool never_alone(std::string_view term);

}
