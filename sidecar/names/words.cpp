#include "names/words.h"

#include <array>

#include "base/lists.h"
#include "base/text.h"
#include "lexicon/english.h"

namespace quelmor::sidecar {
namespace {

char32_t peek(std::string_view text, size_t offset) {
  return offset < text.size() ? text::char_at(text, offset).value : 0;
}

bool is_word_char(char32_t c) {
  return text::is_alnum(c) || (c >= 0x300 && c <= 0x36F) || c == U'\u00AD';
}

bool is_apostrophe(char32_t c) {
  return c == '\'' || c == U'’';
}

bool is_hyphen(char32_t c) {
  return c == '-' || c == U'‐' || c == U'‑';
}

size_t letters_end(std::string_view text, size_t offset) {
  while (is_word_char(peek(text, offset))) offset = text::char_at(text, offset).end;
  return offset;
}

// Past "J." or "J.R.R." or "J.-P."; `start` itself when no initial stands there.
size_t initials_end(std::string_view text, size_t start) {
  size_t end = start;
  for (size_t at = start; text::is_upper(peek(text, at));) {
    const size_t after = text::char_at(text, at).end;
    if (peek(text, after) != '.') return end > start && !is_word_char(peek(text, after)) ? after : end;
    end = after + 1;
    at = end + (peek(text, end) == '-');
  }
  return end;
}

// Past "s.r.o." or "v.o.s."; `start` itself when no letters with full stops stand there. No legal form has
// more letters, which keeps a page of "a.a.a." linear.
size_t dotted_letters_end(std::string_view text, size_t start) {
  constexpr size_t kMostLetters = 5;
  size_t end = start;
  for (size_t letters = 0; letters < kMostLetters && text::is_lower(peek(text, end)) &&
                           peek(text, text::char_at(text, end).end) == '.';
       ++letters) {
    end = text::char_at(text, end).end + 1;
  }
  return end > text::char_at(text, start).end + 1 ? end : start;
}

// Past an e-mail or web address that begins at `start`; `start` itself when none does.
size_t address_end(std::string_view text, size_t start) {
  constexpr size_t kLongestLocalPart = 64;
  const std::string_view ahead = text.substr(start, kLongestLocalPart + 1);
  const auto mark = std::ranges::find_if_not(ahead, [](char c) {
    return text::is_ascii_alnum(c) || text::contains("._+-", {&c, 1});
  });
  const std::string_view rest(mark, ahead.end());
  const bool is_mail = rest.starts_with('@') && mark != ahead.begin();
  if (!is_mail && !rest.starts_with("://") && !ahead.starts_with("www.")) return start;
  const size_t end = std::min(text.find_first_of(" \t\r\n<>()[]\",;|", start), text.size());
  return text[end - 1] == '.' ? end - 1 : end;
}

bool is_ending(std::string_view letters) {
  const std::string ending = text::ascii_lower(letters);
  return ending == "s" || ending == "ll" || ending == "d" || ending == "ve" || ending == "re" ||
         ending == "m";
}

// "Çan" and "Bär" share their keys with English words, but unlike "café" they are none.
bool is_foreign(std::string_view written) {
  return text::any_char(written, [](char32_t c) { return c >= 0x80 && text::is_letter(c); }) &&
         !lexicon::english::is_one_ordinary_word(written);
}

Shape shape_of(std::string_view written) {
  if (text::any_char(written, text::is_numeric)) return Shape::Number;
  if (!text::any_char(written, text::is_upper)) return Shape::Lower;
  return text::any_char(written, text::is_lower) ? Shape::Capitalised : Shape::Capitals;
}

// The endings of surnames in these languages, in their Latin spellings: "Petrova", "Shevchenko",
// "Papadopoulos". Any longer word with one of them reads as a surname.
bool has_surname_ending(const std::string& key) {
  constexpr std::array kEndings{"ov",    "ova",  "ev",   "eva",   "yov",    "yova",  "sky",     "skiy",
                                "skaya", "skoy", "ski",  "ska",   "enko",   "chuk",  "vich",    "vych",
                                "ovna",  "evna", "ivna", "ichna", "shvili", "dze",   "opoulos", "opoulou",
                                "akis",  "akou", "idis", "idou",  "iadis",  "iadou", "oglou",   "ou"};
  constexpr size_t kShortest = 5;
  const auto ends_so = [&](std::string_view part) {
    return part.size() >= kShortest &&
           std::ranges::any_of(kEndings, [&](std::string_view ending) { return part.ends_with(ending); });
  };
  // Either part of "Avramidis-Papaioannou" will do.
  const size_t hyphen = key.find('-');
  return ends_so(key) || (hyphen != std::string::npos && ends_so(std::string_view(key).substr(0, hyphen)));
}

// "в Москве", "до Києва", "στην Αθήνα": the prepositions of these languages that come before a place.
constexpr std::array<std::string_view, 12> kPlacePrepositions{"v",  "vo",  "iz",  "u",    "do",   "z",
                                                              "od", "sto", "sti", "stin", "ston", "apo"};

// What the lists tell of a word written in Cyrillic or Greek letters. Its Latin spelling may happen to be
// an English word ("On", "Dom"), which says nothing; its names, places, legal forms and titles count, but
// names only when it is capitalised, since these languages capitalise names as English does. Words of one
// or two letters are its language's small words: "В", "На", "Το".
Traits romanised_traits(const Lexicon& lexicon, const std::string& key, Shape shape) {
  constexpr size_t kLongestSmallWord = 2;
  const Traits listed = lexicon.traits(key);
  Traits traits = listed.only({Trait::LegalForm, Trait::FormFirst, Trait::Honorific, Trait::Office,
                               Trait::Institution, Trait::Business, Trait::FirmJoiner, Trait::FirmTail});
  if (shape != Shape::Lower) {
    traits.add(listed.only({kPersonName, kPlaceName}));
    // "Ivanom Petrovym", "Kovalchuku", "Moskve": Slavic names change their endings with their case.
    constexpr std::array kCaseEndings{"ogo", "omu", "oyu", "om", "ym", "im", "oy",
                                      "ey",  "yu",  "u",   "e",  "a",  "y"};
    constexpr size_t kShortestStem = 3;
    for (const std::string_view ending : kCaseEndings) {
      if (!traits.empty() || key.size() < ending.size() + kShortestStem || !key.ends_with(ending)) continue;
      const std::string stem = key.substr(0, key.size() - ending.size());
      traits.add(lexicon.traits(stem).only({kPersonName, kPlaceName}));
      if (has_surname_ending(stem)) traits.add(Trait::Surname);
    }
    if (has_surname_ending(key)) traits.add(Trait::Surname);
  }
  if (text::count_chars(key, text::is_letter) <= kLongestSmallWord) traits.add(Trait::Function);
  if (lists::contains(kPlacePrepositions, key)) traits.add(Trait::BeforePlace);
  return traits;
}

class Scanner {
 public:
  Scanner(std::string_view text, const Lexicon& lexicon, const Romanised* romanised)
      : text_(text), lexicon_(lexicon), romanised_(romanised) {}

  std::vector<Word> scan() && {
    for (size_t at = 0; at < text_.size();) {
      const text::Char c = text::char_at(text_, at);
      at = text::is_alnum(c.value) || c.value == '&' ? add_word(at) : c.end;
    }
    return std::move(words_);
  }

 private:
  // Returns where the search for the next word goes on.
  size_t add_word(size_t start) {
    Word word{.start = start};
    if (text_[start] == '&') {
      word.end = start + 1;
      word.shape = Shape::Ampersand;
    } else if (word.end = address_end(text_, start); word.end > start) {
      const bool bracketed = start > 0 && text_[start - 1] == '<';
      if (bracketed && !words_.empty()) words_.back().before_address = true;
    } else {
      read_word(word);
    }
    read_gap(text_.substr(previous_end_, start - previous_end_), word);
    previous_end_ = past_ending(word);
    words_.push_back(std::move(word));
    return previous_end_;
  }

  void read_word(Word& word) const {
    word.end = initials_end(text_, word.start);
    const bool dotted = word.end > word.start;
    if (!dotted) word.end = compound_end(word.start);
    // A legal form in small letters: "Musil s.r.o."
    if (const size_t form_end = dotted_letters_end(text_, word.start);
        form_end > word.end &&
        lexicon_.traits(key_of(text_.substr(word.start, form_end - word.start))).any_of(Trait::LegalForm)) {
      word.end = form_end;
    }
    const std::string_view written = text_.substr(word.start, word.end - word.start);
    word.key = key_of(written);
    word.shape = shape_of(written);
    word.traits = traits_of(word.key);
    word.romanised = romanised_ && romanised_->romanised(word.start);
    if (word.romanised && !dotted) {
      word.traits = romanised_traits(lexicon_, word.key, word.shape);
    } else if (is_foreign(written)) {
      word.traits.remove({Trait::Common, Trait::Ordinary, Trait::Function, Trait::Determiner, Trait::Calendar,
                          Trait::Rank, Trait::Document, Trait::Jargon});
    }
    const bool lone_capital = word.shape == Shape::Capitals && word.key.size() == 1 && !word.romanised &&
                              !word.is(Trait::Function) && text::is_space(peek(text_, word.end));
    if (dotted || lone_capital) {
      word.shape = Shape::Initials;
      word.traits = word.key.size() == 1
                        ? Traits()
                        : word.traits.only({Trait::LegalForm, Trait::MajorPlace, Trait::Jargon});
    }
  }

  // "O'Neill", "Lyon-Caen" and "AT&T" are one word each, "Ann's" and "London-based" are not.
  size_t compound_end(size_t start) const {
    size_t part = start, end = letters_end(text_, start);
    while (end < text_.size()) {
      const text::Char mark = text::char_at(text_, end);

      const size_t next_end = letters_end(text_, mark.end);
      const std::string_view left = text_.substr(part, end - part);
      const std::string_view right = text_.substr(mark.end, next_end - mark.end);
      if (!right.empty() && links_names(left, mark.value, right, next_end)) {
        part = next_end + 1;
        end = letters_end(text_, part);
        continue;
      }
      if (right.empty() || !joins(left, mark.value, right)) break;
      part = mark.end;
      end = next_end;
    }
    return end;
  }

  // "Stockton-on-Tees", "Aix-en-Provence": a small word in lower case between two capitalised parts.
  bool links_names(std::string_view left, char32_t mark, std::string_view right, size_t right_end) const {
    constexpr size_t kLongestLink = 4;  // "upon"
    return is_hyphen(mark) && shape_of(left) == Shape::Capitalised && shape_of(right) == Shape::Lower &&
           right.size() <= kLongestLink && is_hyphen(peek(text_, right_end)) &&
           text::is_upper(peek(text_, right_end + 1));
  }

  bool joins(std::string_view left, char32_t mark, std::string_view right) const {
    if (is_apostrophe(mark)) return !is_ending(right);
    if (mark == '&') return shape_of(left) == Shape::Capitals && shape_of(right) == Shape::Capitals;
    return is_hyphen(mark) && hyphen_joins(left, right);
  }

  bool hyphen_joins(std::string_view left, std::string_view right) const {
    const bool left_lower = shape_of(left) == Shape::Lower, right_lower = shape_of(right) == Shape::Lower;
    if (left_lower == right_lower) return true;
    if (left_lower) return lexicon_.traits(key_of(left)).any_of(Trait::Particle);  // "al-Rashid"
    constexpr size_t kLongestSyllable = 4;                                         // "Ki-moon"
    const bool syllables = left.size() <= kLongestSyllable && right.size() <= kLongestSyllable &&
                           shape_of(left) == Shape::Capitalised;
    return syllables || lexicon_.traits(key_of(right)).any_of(Trait::Particle) ||
           !lexicon_.traits(key_of(right)).any_of(Trait::Ordinary);
  }

  // A compound that no list holds is judged by its parts.
  Traits traits_of(const std::string& key) const {
    Traits traits = lexicon_.traits(key);
    if (key.ends_with("n't")) return Trait::Function;
    if (!traits.empty()) return traits;
    if (key.ends_with('s')) {  // "Germans", "NDAs"
      traits = lexicon_.traits(key.substr(0, key.size() - 1)).only({Trait::Nationality, Trait::Jargon});
    }
    if (key.find_first_of("-'") == std::string::npos) return traits;

    const auto parts = text::words(key, [](char32_t c) { return c == '-' || c == '\''; });
    const auto of = [&](std::string_view part) { return lexicon_.traits(std::string(part)); };
    const auto all = [&](Traits wanted) {
      return std::ranges::all_of(parts,
                                 [&](auto part) { return part.size() <= 2 || of(part).any_of(wanted); });
    };
    constexpr Traits kEnglish{Trait::Ordinary, Trait::Nationality, Trait::Jargon};
    if (all(Trait::GivenName)) return Trait::GivenName;
    if ((all(kPersonName) && !all(Trait::Common)) || key.starts_with("o'")) return Trait::Surname;
    return all(kEnglish) ? Traits{Trait::Ordinary, Trait::Common, of(parts.back()).only(Trait::Rank)}
                         : traits;
  }

  // Passes a possessive or a contraction, or the full stop of an abbreviation.
  size_t past_ending(Word& word) const {
    const char32_t mark = peek(text_, word.end);
    if (mark == '.' && word.is(Trait::Abbreviation) && word.shape != Shape::Initials) return word.end + 1;
    if (!is_apostrophe(mark)) return word.end;
    const size_t after = text::char_at(text_, word.end).end, end = letters_end(text_, after);
    word.possessive = end > after || word.key.ends_with('s');
    return word.possessive ? end : word.end;
  }

  void read_gap(std::string_view gap, Word& word) const {
    if (words_.empty()) {
      word.opens_sentence = true;
      return;
    }
    const Word& before = words_.back();
    const std::string_view marks = text::trim(gap);
    const bool new_line = gap.find_first_of("\n\t") != std::string_view::npos;
    // The full stop of "Ltd." or "Jr." may also end the sentence.
    const bool may_have_ended = before.is({Trait::LegalForm, Trait::NameSuffix}) &&
                                text_[previous_end_ - 1] == '.' && !word.is(Trait::LegalForm) &&
                                word.has_capital();
    if (marks.empty() && !new_line && !may_have_ended) word.gap = Gap::Space;
    if (marks == ",") word.gap = Gap::Comma;
    const bool dash = marks == "-" || marks == "–" || marks == "—";
    word.after_dash = dash && !new_line && gap.front() == ' ' && gap.back() == ' ';
    if (marks.starts_with(':') && text::all_chars(marks.substr(1), text::one_of<'(', '+', ' '>))
      word.gap = Gap::Label;
    // English quotes roles and defined terms ("the \"Supplier\""); Russian and Greek quote firms.
    const bool guillemet = marks == "«" || marks == "„";
    const bool quote = marks == "“" || marks == "\"";
    if (!new_line && (guillemet || (quote && (word.romanised || before.romanised)))) word.gap = Gap::Quote;

    // After "(a)" or "2)" a list item begins; a title or a name may follow an opening quotation mark.
    const bool numbered = marks.starts_with(')') && before.key.size() <= 3;
    const bool after_number = before.shape == Shape::Number && before.opens_sentence && marks.empty();
    word.opens_sentence = new_line || may_have_ended || numbered || after_number ||
                          marks.find_first_of(".!?:|*#\"") != std::string_view::npos ||
                          text::contains(marks, "•") || text::contains(marks, "“");
  }

  std::string_view text_;
  const Lexicon& lexicon_;
  const Romanised* romanised_;
  std::vector<Word> words_;
  size_t previous_end_ = 0;
};

}

Words::Words(std::string_view text, const Lexicon& lexicon, const Romanised* romanised)
    : lexicon_(lexicon), words_(Scanner(text, lexicon, romanised).scan()) {
  if (romanised) settle_romanised();
  careless_ = std::ranges::none_of(
      words_, [](const Word& word) { return word.stands_out() && !word.is(Trait::Calendar); });
}

void Words::settle_romanised() {
  for (Position at = 0; at < size(); ++at) {
    Word& word = words_[static_cast<size_t>(at)];
    const Word &before = (*this)[at - 1], &next = (*this)[at + 1];
    // "до Львова": towns change their endings as surnames do, and the preposition tells which this is.
    if (word.romanised && before.romanised && word.gap == Gap::Space && before.is(Trait::BeforePlace) &&
        !lexicon_.traits(word.key).any_of(Trait::Surname)) {
      word.traits.remove(Trait::Surname);
    }
    const bool sentence_goes_on =
        next.gap == Gap::Space &&
        (next.shape == Shape::Lower || next.shape == Shape::Number || next.shape == Shape::Initials);
    // A listed name of three letters or fewer is as likely a word of the language: "Gia" is Greek for "for".
    constexpr size_t kShortestSureName = 4;
    const bool named = word.is({kPersonName, kPlaceName}) &&
                       text::count_chars(word.key, text::is_letter) >= kShortestSureName;
    if (!word.romanised || !word.opens_sentence || word.gap == Gap::Label || word.shape == Shape::Initials ||
        !word.has_capital() || word.is({Trait::LegalForm, Trait::Honorific, Trait::Office})) {
      continue;
    }
    // "Телефон: …" and "ФИО: …" label a field.
    if (next.gap == Gap::Label || (sentence_goes_on && word.shape == Shape::Capitalised && !named)) {
      word.traits.remove({kPersonName, kPlaceName});
      word.traits.add(Trait::Ordinary);
    }
  }
}

const Word Words::kNone;

Traits Words::phrase(Position first, Position end) const {
  std::string key = (*this)[first].key;
  for (Position at = first + 1; at < end; ++at) {
    if ((*this)[at].gap != Gap::Space) return {};
    key.append(" ").append((*this)[at].key);
  }
  return lexicon_.traits(key);
}

bool Words::follows(Position at, Trait cue) const {
  return (*this)[at].gap != Gap::Other && ((*this)[at - 1].is(cue) || phrase(at - 2, at).any_of(cue));
}

}
