#include "dict/as_written.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "dict/identifiers/national.h"
#include "dict/patterns/library.h"
#include "dict/spans.h"
#include "lexicon/languages.h"

namespace quelmor::dict {
namespace {

constexpr size_t kWordBefore = 24;  // bytes, for the word before a guess

using Language = std::optional<std::string>;

bool is_name_type(EntityType type) {
  return type == EntityType::Person || type == EntityType::Org || type == EntityType::Location;
}

bool is_word_char(char32_t c) {
  return text::is_alnum(c) || c == '-' || c == '\'';
}

// "Hallo Petra" and "Petra, Viele Grüße" leave their greetings as written.
void trim_letter_words(Span& guess, std::string_view text) {
  auto words = text::words(guess.text, [](char32_t c) { return !is_word_char(c); });
  const auto is_letter_word = [](std::string_view word) { return lexicon::languages::is_letter_word(word); };
  const size_t before = words.size();
  while (!words.empty() && is_letter_word(words.front())) words.erase(words.begin());
  if (words.empty()) return;
  const bool trimmed_front = words.size() != before;
  const bool trimmed_back = is_letter_word(words.back());
  while (!words.empty() && is_letter_word(words.back())) words.pop_back();
  if (words.empty() || !(trimmed_front || trimmed_back)) return;
  const size_t start = trimmed_front ? guess.start + text::offset_in(guess.text, words.front()) : guess.start;
  const size_t end = trimmed_back
                         ? guess.start + text::offset_in(guess.text, words.back()) + words.back().size()
                         : guess.end;
  move_span(guess, text, start, end);
}

// "DNI", "Ihre Steuer-ID", "Az."
bool is_a_label(std::string_view term) {
  const auto words = text::words(term);
  const auto label = std::ranges::find_if_not(
      words, [](std::string_view word) { return lexicon::languages::never_alone(word); });
  return label != words.end() && identifiers::is_label(term.substr(text::offset_in(term, *label)));
}

// "Rodné" of "Rodné číslo 8001011234", "Kimlik" of "TC Kimlik No": the first words of a label that the
// text goes on to write whole.
bool begins_a_label(const Span& span, std::string_view text) {
  constexpr size_t kMostWordsAfter = 2;
  size_t end = span.end;
  for (size_t word = 0; word < kMostWordsAfter; ++word) {
    if (end >= text.size() || text[end] != ' ') return false;
    size_t next = end + 1;
    while (next < text.size() && (text::is_letter(text::char_at(text, next).value) || text[next] == '.'))
      next = text::char_at(text, next).end;
    if (next == end + 1) return false;
    end = next;
    if (identifiers::is_label(text.substr(span.start, end - span.start))) return true;
  }
  return false;
}

bool opens_a_sentence(std::string_view text, size_t offset) {
  const std::string_view before = text::trim_end(text.substr(0, offset), [](char32_t c) {
    return c == ' ' || c == '\t' || c == '"' || c == '(' || c == U'«' || c == U'„' || c == U'“';
  });
  return before.empty() || text::ends_with(before, text::one_of<'\n', '.', '!', '?', ':', ';'>);
}

// The words of a text, gathered once for all the guesses that ask about them.
class WordsOfText {
 public:
  explicit WordsOfText(std::string_view text) : text_(text) {}

  // Whether the word stands in the text as a word of its own.
  bool holds(std::string_view word) {
    if (!text::all_chars(word, is_word_char)) return holds_somewhere(word);
    if (!words_) {
      words_.emplace();
      for (const std::string_view each : text::words(text_, [](char32_t c) { return !is_word_char(c); }))
        words_->insert(each);
    }
    return words_->contains(word);
  }

 private:
  // A word with other characters in it is looked for in the text itself.
  bool holds_somewhere(std::string_view word) const {
    for (size_t at = text_.find(word); at != std::string_view::npos; at = text_.find(word, at + 1)) {
      const size_t end = at + word.size();
      const bool whole = (at == 0 || !is_word_char(text::char_before(text_, at).value)) &&
                         (end == text_.size() || !is_word_char(text::char_at(text_, end).value));
      if (whole) return true;
    }
    return false;
  }

  std::string_view text_;
  std::optional<std::unordered_set<std::string_view>> words_;
};

// The text writes the word in small letters elsewhere, so at the head of a sentence ("Reunión con …",
// "Contrato …") its capital says nothing.
bool written_small_elsewhere(std::string_view word, WordsOfText& words) {
  const std::string small = text::lower(word);
  return small != word && !small.empty() && words.holds(small);
}

// "der Kläger", "die Entscheidung", "im Rahmen": in a language that writes its nouns with a capital, a
// guess of one capitalised word after a word that marks a noun, or made of the two, is a common noun.
bool is_marked_noun(const Span& guess, std::string_view text,
                    const std::function<const Language&()>& language_of_text) {
  if (guess.source != SpanSource::Guess || !text::any_char(guess.text, text::is_upper)) return false;
  const Language& language = language_of_text();
  if (!language) return false;
  auto words = text::words(guess.text);
  if (words.size() == 2 && lexicon::languages::marks_a_noun(words[0], *language)) words.erase(words.begin());
  if (words.size() != 1 || !text::starts_with(words[0], text::is_upper)) return false;
  // "der B-AG", "die X-EWIV": a word joined to an abbreviation, as a court writes a firm whose name it hides,
  // is no noun of the language ("der PKH-Antrag" is).
  if (const size_t hyphen = words[0].rfind('-');
      hyphen != std::string_view::npos && text::count_chars(words[0].substr(hyphen + 1), text::is_upper) >= 2)
    return false;
  if (words.size() == text::words(guess.text).size()) {
    const auto before = text::words(text::last_chars(text.substr(0, guess.start), kWordBefore));
    return !before.empty() && lexicon::languages::marks_a_noun(before.back(), *language);
  }
  return true;
}

bool is_ordinary_opener(const Span& guess, std::string_view text, WordsOfText& words) {
  return guess.source == SpanSource::Guess && !text::any_char(guess.text, text::is_space) &&
         opens_a_sentence(text, guess.start) && written_small_elsewhere(guess.text, words);
}

}

std::vector<Span> citations(std::string_view text) {
  // A passage is judged more than once as it is detected and tokenized: its citations are found once a
  // thread. Only where they stand is kept, which holds none of the text once the vault is locked.
  thread_local struct {
    size_t digest = 0, size = 0;
    std::vector<std::pair<size_t, size_t>> found;
  } last;
  const size_t digest = std::hash<std::string_view>{}(text);
  if (last.digest == digest && last.size == text.size()) {
    return lists::map(last.found, [&](const std::pair<size_t, size_t>& at) {
      return span_of(text, text.substr(at.first, at.second - at.first), EntityType::Misc,
                     SpanSource::Pattern);
    });
  }
  // Each kind alone: one alternation of them all would be searched for at nearly every position.
  static const std::vector<Regex> kKinds = [] {
    std::vector<Regex> kinds;
    for (const char* name :
         {"MARGINAL_NUMBER", "COURT_FILE_NUMBER", "GERMAN_STATUTE", "CODE_ARTICLE", "NAMED_LAW",
          "NUMBERED_LAW", "GERMAN_DECISION", "JOURNAL", "GAZETTE", "COLLECTION", "LITERATURE", "STATUTE_NAME",
          "NEUTRAL_CITATION", "US_CITATION", "FRENCH_DECISION", "OTHER_DECISION"}) {
      kinds.push_back(patterns::compile(name));
    }
    return kinds;
  }();
  const Regex::Subject subject(text);
  std::vector<Span> found;
  for (const Regex& kind : kKinds) {
    for (const auto& match : kind.find_all(subject)) {
      found.push_back(span_of(text, match.text, EntityType::Misc, SpanSource::Pattern));
    }
  }
  // Of citations that overlap, the one that starts first, or else the longer, stands for both.
  std::ranges::sort(found, [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::vector<Span> apart;
  for (Span& citation : found) {
    if (!apart.empty() && citation.start < apart.back().end) {
      if (citation.end > apart.back().end) move_span(apart.back(), text, apart.back().start, citation.end);
      continue;
    }
    apart.push_back(std::move(citation));
  }
  last = {digest, text.size(), lists::map(apart, [](const Span& span) {
            return std::pair{span.start, span.end};
          })};
  return apart;
}

void keep_as_written(std::vector<Span>& spans, std::string_view text) {
  if (spans.empty()) return;
  const std::vector<Span> cited = citations(text);
  const auto begins_in_a_citation = [&](const Span& span) {
    const auto after = std::ranges::upper_bound(cited, span.start, {}, &Span::start);
    return after != cited.begin() && span.start < std::prev(after)->end;
  };
  for (Span& span : spans) {
    if (span.source == SpanSource::Guess && is_name_type(span.type)) trim_letter_words(span, text);
  }
  std::optional<Language> language;  // told only when a guess needs it
  const std::function<const Language&()> language_of_text = [&]() -> const Language& {
    if (!language) language = lexicon::languages::language_of(text);
    return *language;
  };
  // A name stands many times in a long text: what its words alone decide is decided once for each way it is
  // written.
  struct ByItsWords {
    std::optional<bool> never_alone, label;
  };
  std::unordered_map<std::string, ByItsWords> judged;
  WordsOfText words_of_text(text);
  const auto never_alone = [&](const std::string& term) {
    auto& known = judged[term].never_alone;
    if (!known) known = lexicon::languages::never_alone(term);
    return *known;
  };
  const auto labels = [&](const std::string& term) {
    auto& known = judged[term].label;
    if (!known) known = is_a_label(term);
    return *known;
  };
  std::erase_if(spans, [&](const Span& span) {
    if (span.source == SpanSource::AlwaysReplace) return false;
    if (is_name_type(span.type) && is_marked_noun(span, text, language_of_text)) return true;
    if (begins_in_a_citation(span)) return true;
    return is_name_type(span.type) &&
           (never_alone(span.text) || is_ordinary_opener(span, text, words_of_text) || labels(span.text) ||
            begins_a_label(span, text));
  });
}

}
