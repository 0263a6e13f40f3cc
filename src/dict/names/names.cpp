/*
 * Cuts a written name into title, first, middle and last name and suffix, and answers small
 * questions about names and their words. Parsing moves a surname written first to the end, splits
 * the text into words, takes titles off the front and suffixes off the back, and lets assign_parts
 * share out the rest. Titles and suffixes are looked up in the form that bare() gives, particles
 * exactly as written. Functions that return views point into the name or text passed in, which has
 * to outlive them.
 */
#include "dict/names/names.h"

#include <array>

#include "base/lists.h"
#include "base/text.h"
#include "dict/patterns/library.h"

namespace quelmor::dict::names {
namespace {

using Words = std::span<const std::string_view>;

constexpr auto kTitles = std::to_array<std::string_view>(
    {"mr", "ms", "mx", "dr", "mrs", "sir", "rev", "miss", "prof", "dame", "lord", "lady", "professor"});
constexpr auto kSuffixes =
    std::to_array<std::string_view>({"jr", "sr", "ii", "iii", "iv", "kc", "qc", "sc", "mp", "md", "phd",
                                     "esq", "obe", "mbe", "cbe", "llm", "cpa", "frcs"});
// In lower case only: "Van" and "De" are names.
constexpr auto kParticles = std::to_array<std::string_view>(
    {"de",  "di",  "da",  "du",  "la",  "le",  "al",  "el",  "st",  "van",   "von",
     "der", "den", "del", "dos", "das", "ter", "ten", "bin", "ibn", "della", "binti"});
constexpr size_t kMostWordsInASureName = 4;
constexpr size_t kTitleReach = 16;

bool is_suffix(std::string_view word) {
  return lists::contains(kSuffixes, bare(word));
}

bool is_particle(std::string_view word) {
  return lists::contains(kParticles, word);
}

bool in_capitals(std::string_view word) {
  return text::count_chars(word, text::is_letter) > 1 && !text::any_char(word, text::is_lower);
}

bool has_digits(Words words) {
  return std::ranges::any_of(words, [](auto word) { return text::any_char(word, text::is_ascii_digit); });
}

// No words give an absent part, not an empty string, so testing the optional tells whether the
// name has that part.
std::optional<std::string> joined(Words words) {
  if (words.empty()) return std::nullopt;
  return text::join(words, " ");
}

// "Smith, John Q." is turned round; "Smith, Jr." and "John Smith, Engineer" are not.
std::string first_name_first(std::string_view text) {
  const auto sides = text::split(text, ",");
  // A left side of several words is taken for a whole name. With nothing after the comma, all_of
  // holds for the empty list and the text stays as it is.
  if (sides.size() != 2 || text::contains(text::trim(sides[0]), " ") ||
      std::ranges::all_of(text::words(sides[1]), is_suffix)) {
    return std::string(text);
  }
  return text::concat(sides[1], ' ', sides[0]);
}

// Capitals on the first word alone mark a surname written first: "SMITH John".
bool reads_as_a_name(Words words) {
  const auto fits = [](auto word) { return text::starts_with(word, text::is_upper) || is_particle(word); };
  return words.size() <= kMostWordsInASureName && !has_digits(words) && std::ranges::all_of(words, fits) &&
         (!in_capitals(words[0]) || std::ranges::any_of(words.subspan(1), in_capitals));
}

// Needs at least one word, and the title already set: "Smith" alone becomes a first name, but
// after "Dr" a sure last name.
void assign_parts(PersonName& name, Words words) {
  if (words.size() == 1 && !name.title) {
    name.first = words[0];
  } else if (words.size() == 1 || is_particle(words[0])) {
    name.last = joined(words);
    name.sure = name.title && !has_digits(words);
  } else {
    // The surname starts as the last word and grows back over particles, but never takes in the
    // first word. For "Ludwig van Beethoven" `last` goes from 2 to 1, which leaves no middle name
    // and "van Beethoven" as the last name.
    size_t last = words.size() - 1;
    while (last >= 2 && is_particle(words[last - 1])) --last;
    name.first = words[0];
    name.middle = joined(words.subspan(1, last - 1));
    name.last = joined(words.subspan(last));
    name.sure = reads_as_a_name(words);
  }
}

void push_split(std::vector<std::string_view>& words, std::string_view word) {
  if (!word.ends_with('.') || !patterns::named<"INITIALS_RUN">().is_match(word)) return words.push_back(word);
  for (std::string_view letter : text::words(word, text::one_of<'.'>)) {
    // The word ends in a full stop, so each letter has one right after it, and the longer view
    // takes it in: "J.R." gives "J." and "R.".
    words.emplace_back(letter.data(), letter.size() + 1);
  }
}

}

PersonName parse(std::string_view text) {
  // The words below are views into this string, so it has to live until assign_parts has copied
  // them into the name.
  const std::string ordered = first_name_first(text);
  std::vector<std::string_view> all;
  for (std::string_view word : text::words(ordered)) {
    word = text::trim_end(word, text::one_of<','>);
    if (!word.empty()) push_split(all, word);
  }
  if (all.empty()) return {};

  const Words words = all;
  // One word is left over in any case, so "Dr" by itself is read as a first name and assign_parts
  // never gets an empty list.
  size_t first = 0, end = words.size();
  while (end - first > 1 && is_title(words[first])) ++first;
  while (end - first > 1 && is_suffix(words[end - 1])) --end;

  PersonName name{.title = joined(words.first(first)), .suffix = joined(words.subspan(end))};
  assign_parts(name, words.subspan(first, end - first));
  return name;
}

PersonName person_name(const Entity& entity) {
  return entity.name ? *entity.name : parse(entity.canonical_value);
}

bool is_full(const PersonName& name) {
  return given(name) && name.last && !initial(*name.last);
}

std::optional<std::string_view> given(const PersonName& name) {
  if (!name.first || initial(*name.first)) return std::nullopt;
  return *name.first;
}

bool middle_spelled(const PersonName& name) {
  return std::ranges::any_of(words(name.middle), [](std::string_view word) { return !initial(word); });
}

std::vector<std::string_view> words(const std::optional<std::string>& part) {
  if (!part) return {};
  return text::words(*part);
}

std::vector<std::string_view> words(const PersonName& name) {
  auto all = words(name.first);
  lists::append(all, words(name.middle));
  lists::append(all, words(name.last));
  return all;
}

std::string_view last_word(const PersonName& name) {
  const auto all = words(name.last);
  return all.empty() ? "" : all.back();
}

std::string bare(std::string_view word) {
  return text::lower(text::trim(word, text::one_of<',', '.'>));
}

bool is_title(std::string_view word) {
  return lists::contains(kTitles, bare(word));
}

std::string without_titles(std::string_view text) {
  return text::join(text::words(text) | std::views::drop_while(is_title), " ");
}

std::optional<char32_t> initial(std::string_view word) {
  word = text::trim_end(word, text::one_of<'.'>);
  // The end of the first character is compared in bytes, so an accented letter of two bytes still
  // counts as one. A lone digit passes here and gets nothing from first_letter.
  if (word.empty() || text::char_at(word, 0).end != word.size()) return std::nullopt;
  return first_letter(word);
}

std::optional<char32_t> first_letter(std::string_view word) {
  for (text::Char c : text::Chars(word)) {
    if (text::is_upper(c.value)) return c.value;
    // Upper-casing can turn one letter into several, so only the first character of the result is
    // returned.
    if (text::is_letter(c.value))
      return text::char_at(text::upper(word.substr(c.start, c.end - c.start)), 0).value;
  }
  return std::nullopt;
}

std::vector<std::string_view> split_initials(std::string_view text) {
  std::vector<std::string_view> split;
  for (std::string_view word : text::words(text)) push_split(split, word);
  return split;
}

std::optional<std::string_view> title_before(std::string_view text, size_t offset) {
  if (!text::is_boundary(text, offset)) return std::nullopt;
  return patterns::capture(patterns::named<"TITLE_BEFORE">(),
                           patterns::text_before(text, offset, kTitleReach));
}

bool ends_with_surname_title(std::string_view text) {
  return patterns::named<"SURNAME_TITLE">().is_match(text);
}

}
