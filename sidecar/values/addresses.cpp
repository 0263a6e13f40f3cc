#include "values/addresses.h"

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "embedded/values.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"
#include "values/word_lists.h"

namespace quelmor::sidecar::values {
namespace {

constexpr float kConfirmed = 0.85F;  // a street word, a town line or a label says it is an address
constexpr size_t kLongestLabelled = 160;

struct Shapes {
  // Not the letters of a postcode: "TN4".
  std::string capitalised = R"((?:[dl]['’])?\p{Lu}[\p{L}\p{M}'’\-]*+(?!\p{N}))";
  std::string particle =
      R"((?:de|do|da|dos|das|del|della|dei|degli|delle|dello|di|du|des|la|las|los|le|les|van|von|der|den|het|am|an|im|zum|zur|the|of|y|e|och|og)"
      R"(|nad|pod|ve|na|upon|on|sur|sous|en|bei|in)\b)";
  // The long word lists are defined once and called by name, which keeps the compiled patterns small.
  std::string lists =
      // Only an abbreviation, as "St." or "Str.", keeps a full stop: "Street." ends a sentence.
      text::concat("(?(DEFINE)(?<street_word>(?i:", alternation_of(embedded::street_words_txt()),
                   R"()(?:s)?\b(?:(?<=\b\p{L}{2})\.|(?<=\b\p{L}{3})\.|(?<=\b\p{L}{4})\.)?|u\.))",
                   R"((?<street_ending>\p{L}[\p{L}'’\-]*(?i:)",
                   alternation_of(embedded::street_words_txt(), Entries::Endings), R"()\b\.?))",
                   "(?<unit_word>(?i:", alternation_of(embedded::unit_words_txt()), R"()\b\.?)))");
  std::string street_word = "(?&street_word)";
  std::string street_ending = "(?&street_ending)";
  std::string unit_word = "(?&unit_word)";
  // "12", "99a", "2/5", "58/B", "112-2hg", "8/2/14" (house, staircase and door, as Vienna writes them), "s/n"
  // (no number), "1.240" (a thousand and more, as Brazil writes it)
  std::string house =
      R"((?:\d{1,2}\.\d{3}(?!\d|[.,]\d)|\d{1,5}[a-zA-Z]?(?:(?:[/\-]\d{1,4}[a-zA-Z]{0,3}){1,2}|[/\-][A-Za-z]{1,2}|-\p{Lu}\p{Ll}{0,3})"
      R"(|[ ](?:bis|ter|quater)\b)?|s/n)\b\.?)";
  // "Rua de Cedofeita, n.º 212", "Via Roma n. 5", "Hauptstraße Nr. 3": the word for a number before the
  // house's.
  // Written small, as a court's "JUZGADO N.º 4" is not.
  std::string house_mark = R"((?:(?:n\.[º°]|n[º°]|n\.|[nN]r\.)[ \t]*+)?)";
  std::string postcode =
      R"((?:\d{5}-\d{3,4}|\d{4}-\d{3}|\d{2}-\d{3}|[A-Z]{1,2}-\d{4,5}|[A-Z]\d{4}(?:[A-Z]{3})?|\d{3}[ ]\d{2}|\d{2}[ ]\d{3}|\d{4}[ ]?[A-Z]{2}\b)"
      R"(|[A-Z]{1,2}\d[A-Z\d]?[ ]\d[A-Z\d]{2}|[A-Z]\d[A-Z][ ]?\d[A-Z]\d|[A-Z]\d{2}[ ][A-Z\d]{4}|\d{3}[ ]\d{3})"
      R"(|\d{4,6})\b)";

  // Not a unit word, which starts what follows the street.
  std::string capitalised_name() const { return text::concat("(?!", unit_word, R"(\s*\d))", capitalised); }
  std::string name_word() const {
    return text::concat("(?:", street_ending, "|", street_word, "|", capitalised_name(), "|", particle, ")");
  }
  std::string unit() const {
    // A unit word and its number, a floor ("2.em", "1e verdieping", "8 étage", "3. OG links", "3º B", "3ος",
    // "Ισ." for the ground floor), or a staircase and flat.
    const std::string floor =
        R"((?i:em|emelet|ajtó|hoog|verdieping|étage|etage|et|floor|piso|andar|stock|og|tv|th|mf|r/c|όροφος|ισόγειο)"
        R"(|ισ|ημιώροφος|ημ)\b\.?)";
    // "House No. 2187": the kind of premises before the unit word.
    return text::concat(
        R"((?:(?:(?i:house|plot|door|shop)[ \t]+)?)", unit_word,
        R"([ \t]?#?[ \t]?[\p{L}\d]{1,6}\b(?:/\d{1,4}\b)?\.?)", R"(|\d{1,3}(?:e|st|nd|rd|th|\.)?[ \t]?)",
        floor, R"((?:[ \t]+(?i:links|rechts|mitte|li|re)\b\.?)?|)", floor,
        R"(|\d{1,2}ος\b|\d{1,2}\.?[º°ª](?:[ \t]?(?:\p{Lu}\b|(?i:izquierda|derecha|izda|izq|dcha|dcho|drcha|dto|esq|dt)\b\.?))?|\p{Lu}[ \t]\d{1,4}\b|[IVX]{1,4}\b(?!\.\p{L})))");
  }
  // "Sesto Meneo laziale": a word in lower case may end a town at the end of its line; a small word stands
  // within a town ("Frankfurt am Main"), never at its end ("Aachen zum 31. Mai").
  std::string town() const {
    return text::concat(capitalised, R"((?:(?:[ \t]+|-))", "(?:", capitalised, "|", particle,
                        R"((?=(?:[ \t]+)", particle, R"()?(?:[ \t]+|-)\p{Lu}))){0,4})",
                        R"((?:(?:[ \t]+\p{Ll}[\p{Ll}'’]*+){1,2}(?=[ \t]*(?:\n|$)))?)");
  }
  // "AZ", "Ontario", "New South Wales", "Newfoundland and Labrador", "Co. Clare", "Estado de México"
  std::string region() const {
    return text::concat(R"((?:[A-Z]{2,3}\b|\p{Lu}\p{Ll}{1,3}\.[ \t]+)", capitalised, "|", capitalised,
                        R"((?:[ \t]+(?:(?:and|)", particle, R"()[ \t]+)?)", capitalised, "){0,2})");
  }
};

const Shapes& shapes() {
  static const Shapes shapes;
  return shapes;
}

std::string post_box_word() {
  return R"((?i:postfach|postbus|postboks|case[ ]postale|casella[ ]postale|caixa[ ]postal|apartado[ ]de[ ]correos)"
         R"(|apartado[ ]postal|skrytka[ ]pocztowa|p\.?[ ]?o\.?[ ]box|post[ ]office[ ]box)\b\.?)";
}

// A post box, which is an address only with the town line after it.
bool is_post_box(std::string_view street) {
  static const Regex kPostBox(text::concat("^", post_box_word()));
  return kPostBox.is_match(street);
}

// "9212 Shyann Islands Suite 267", "Rua do Arenque 1634", "Király u. 15.", "Karl-Marx-Straße 12"
const Regex& street_line() {
  static const Regex kStreet = [] {
    const Shapes& s = shapes();
    // A street's words and its number stand on one line, so where no number follows on the line, the words
    // are not tried: most places of a text are no street.
    const std::string number_on_line = R"((?=[^\n]*?(?:\d|s/n)))";
    // The number comes before a name: "1 of the Rules of Court" is no street. A street's word that ends
    // it is written with its capital there: "3. OG links" is the left flat of a floor.
    const std::string name =
        text::concat("(?!", s.particle, ")(?:", s.name_word(), R"([ \t]+){0,4}(?:(?=\p{Lu}))", s.street_word,
                     "|", s.capitalised_name(), ")");
    // Some write the house number on both sides: "6750 Koskikatu 25". A number that ends a sentence begins no
    // street: "nació en 1956. Vive en Av. Rivadavia".
    const std::string number_first =
        text::concat(s.house, R"((?<!\.),?[ \t]+)", name, R"((?:[ \t]+)", s.house, ")?");
    // A small word stands within a street's name before its street word ("Lange Rötterstraße", "Rue de la
    // Paix"), never just before it: "Vive en Av. Rivadavia 5120" begins with the avenue.
    const std::string words_before = text::concat("(?:(?:(?:", s.name_word(), R"()[ \t]+){0,3}(?!)",
                                                  s.particle, ")", s.name_word(), R"([ \t]+)?)");
    const std::string name_first = text::concat(number_on_line, "(?:", words_before, "(?:", s.street_ending,
                                                "|", s.street_word, ")|(?:", s.name_word(), R"([ \t]+){0,4})",
                                                s.capitalised_name(), R"(),?[ \t]+)", s.house_mark, s.house);
    // "Intrarea Crinului, Bloc 65": a block of flats instead of a house number.
    const std::string unnumbered = text::concat("(?:(?:", s.name_word(), R"()[ \t]+){0,4})",
                                                s.capitalised_name(), R"((?=,?[ \t]+)", s.unit(), ")");
    // "Rodovia BR-050, km 112", "Carretera N-340, km 12,5": a road by its number, and the kilometre on it.
    const std::string road = text::concat(number_on_line, s.street_word,
                                          R"([ \t]+\p{Lu}{1,3}[\- ]?\d{1,4},?[ \t]+(?i:km)\.?[ \t]*)",
                                          R"(\d{1,4}(?:[.,]\d{1,3})?(?![\p{L}\p{N}]))");
    // "3rd Cross, 6th Main": the numbered cross and main roads that lead to a house, as Indian towns write.
    const std::string numbered_road =
        R"(\d{1,2}(?:st|nd|rd|th)[ \t]+(?i:cross|main)(?:[ \t]+(?i:road|rd)\b\.?)?)";
    const std::string cross_and_main = text::concat(numbered_road, R"((?:,[ \t]*)", numbered_road, ")?");
    // "Postfach 1260", "Postbus 90301", "Case postale 12": a post box, its number where it has one.
    const std::string post_box = text::concat(post_box_word(), R"((?:[ \t]+\d{1,6}\b)?)");
    // Nor does a street's name begin with a small word: "residente in Via dei Mille 24".
    return Regex(text::concat(s.lists, R"((?<![\p{L}\p{N}\-.,/])(?!)", s.particle, ")(?:", post_box, "|",
                              cross_and_main, "|", road, "|", name_first, "|", number_first, "|", unnumbered,
                              R"()(?:,?[ \t]+)", s.unit(), "){0,3}+"));
  }();
  return kStreet;
}

// What follows a street on its line or on the next ones: a town with its postcode, perhaps a region after a
// comma or a dash ("Uberaba - MG, 38064-750"), perhaps a district before it ("Col. Crédito Constructor",
// "Cerqueira César").
const Regex& town_line() {
  static const Regex kTown = [] {
    const Shapes& s = shapes();
    const std::string gap = R"((?:,[ \t]*+\n?[ \t]*+|[ \t]*+\n[ \t]*+|[ \t]+[·•|–][ \t]+|,?[ \t]+))";
    const std::string district =
        text::concat(R"((?:(?i:col|colonia|bairro|barrio|fracc)\.?[ \t]+)?)", s.capitalised,
                     R"((?:[ \t]+(?:)", s.capitalised, "|", s.particle, R"()){0,3},[ \t]*+)");
    // "C.P. 03940, Ciudad de México": after the postcode's own label, a comma may stand before the town.
    // "1211 Genève 3": the number of the town's post office at the end of its line.
    const std::string postcode_first =
        text::concat(R"((?:(?:CEP|C\.?P\.?|PLZ)[ \t]*:?[ \t]*)", s.postcode, ",?|", s.postcode, R"()[ \t]+)",
                     s.town(), R"((?:[ \t]+\d{1,2}(?=[ \t]*(?:\n|$)))?)");
    // "Natal/RN, CEP 59020-030": a region after a slash, and the postcode's own label.
    const std::string town_first =
        text::concat(s.town(), R"((?:,?[ \t]+|[ \t]+-[ \t]+|/)(?:)", s.region(),
                     R"(,?[ \t]+)?(?:(?:CEP|C\.?P\.?|PLZ)[ \t]*:?[ \t]*)?)", s.postcode);
    return Regex(
        text::concat(s.lists, R"(\G)", gap, "(?:", district, ")?(?:", postcode_first, "|", town_first, ")"));
  }();
  return kTown;
}

// After a street with a street word: ", Jerryfort", ", Springfield, IL".
const Regex& town_after_comma() {
  static const Regex kTown = [] {
    const Shapes& s = shapes();
    return Regex(text::concat(s.lists, R"(\G,[ \t]*)", s.town(), R"((?:,[ \t]*)", s.region(), ")?"));
  }();
  return kTown;
}

// "Flat 702, Wing B, Shubham Heights, Baner Road, Pune 411045": a street without a number after the premises
// that a block names first.
const Regex& street_after_premises() {
  static const Regex kStreet = [] {
    const Shapes& s = shapes();
    return Regex(text::concat(s.lists, R"(\G,[ \t]*(?:)", s.capitalised_name(), R"([ \t]+){1,4}(?=\p{Lu}))",
                              s.street_word));
  }();
  return kStreet;
}

// "Sint Maarten" on the line after the town.
std::optional<size_t> country_line_end(Regex::Subject text, size_t from, const Lexicon& lexicon) {
  static const Regex kLine(R"(\G[ \t]*\n[ \t]*(\p{Lu}[\p{L}\p{M} .'’\-]{1,40}?)[ \t]*(?=\n|$))");
  const auto line = kLine.find(text, from);
  if (!line) return std::nullopt;
  return lexicon.traits(key_of(line->group(1)->text)).any_of(Trait::MajorPlace) ? std::optional(line->end)
                                                                                : std::nullopt;
}

// "31 May 1991" is a date, and "Nicosia. On 31 May 1991" no town with its postcode.
bool names_a_date(std::string_view words, const Lexicon& lexicon) {
  return std::ranges::any_of(
      text::words(words, [](char32_t c) { return !text::is_letter(c); }),
      [&](std::string_view word) { return lexicon.traits(key_of(word)).any_of(Trait::Calendar); });
}

// "CAD 71,500", "CHF 5'400": an amount in a currency's code, which no street is named.
bool names_an_amount(std::string_view street) {
  static const Regex kAmount(
      R"(^(?:USD|EUR|GBP|CHF|CAD|AUD|NZD|JPY|CNY|INR|SEK|NOK|DKK|PLN|CZK|HUF|RON|BGN|TRY|ZAR|BRL|MXN|ARS|CLP|COP)"
      R"(|PEN|RUB|UAH|HKD|SGD|AED|SAR|ILS)[ \t]+\d)");
  return kAmount.is_match(street);
}

// "Chapter 217", "Schedule 3": a part of a document, however a town may seem to follow.
bool names_a_document_part(std::string_view words, const Lexicon& lexicon) {
  return std::ranges::any_of(
      text::words(words, [](char32_t c) { return !text::is_letter(c); }),
      [&](std::string_view word) { return lexicon.traits(key_of(word)).any_of(Trait::Document); });
}

bool has_street_word(std::string_view street) {
  static const Regex kWord = [] {
    const Shapes& s = shapes();
    return Regex(text::concat(s.lists, R"((?:^|[ \t]))", "(?:", s.street_ending, "|", s.street_word,
                              R"()(?=[ \t,]|$))"));
  }();
  return kWord.is_match(street);
}

bool follows_label(std::string_view text, size_t start) {
  static const Regex kLabel("(?i)(?:^|[^\\p{L}])(?:" + alternation_of(embedded::address_labels_txt()) +
                            R"()[ \t]*:[ \t]*$)");
  const size_t line = text.rfind('\n', start == 0 ? 0 : start - 1);
  const size_t from = line == std::string_view::npos || start == 0 ? 0 : line + 1;
  return kLabel.is_match(text.substr(from, start - from));
}

void add(Claims& claims, std::vector<Guess>& guesses, size_t start, size_t end, float score) {
  if (end <= start || !claims.free(start, end)) return;
  guesses.push_back({start, end, EntityType::Address, score});
  claims.take(guesses.back());
}

struct Stretch {
  size_t start;
  size_t end;
};

// A street holds its house number, or the number of its unit, or "s/n". Only the stretches around such a
// number are searched, which spares a page of capitalised words the search for streets.
std::vector<Stretch> numbered_stretches(std::string_view text) {
  constexpr size_t kBefore = 160;  // four words of a street's name and its kind
  constexpr size_t kAfter = 240;   // its units
  std::vector<Stretch> stretches;
  for (size_t at = text.find_first_of("0123456789/"); at != std::string_view::npos;
       at = text.find_first_of("0123456789/", at + 1)) {
    if (text[at] == '/' && !(at > 0 && text[at - 1] == 's' && text.substr(at + 1).starts_with('n'))) continue;
    size_t start = at > kBefore ? at - kBefore : 0;
    while (start > 0 && start < at && !text::is_space(static_cast<unsigned char>(text[start - 1]))) ++start;
    const size_t end = text::floor_boundary(text, std::min(text.size(), at + kAfter));
    if (!stretches.empty() && start <= stretches.back().end) {
      stretches.back().end = end;
    } else {
      stretches.push_back({start, end});
    }
  }
  return stretches;
}

// "Vive en Av. Rivadavia 5120", "Llévalo al Paseo de Gracia 21": where a small word stands before a street
// word, after words that hold none, the street begins at its word. "Quai du Port 5" keeps its quay.
void start_at_street_word(Regex::Match& street) {
  const auto words = text::words(street.text, [](char32_t c) { return c == ' ' || c == '\t'; });
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (text::all_chars(words[i], text::is_lower) && lexicon::languages::is_function_word(words[i]) &&
        has_street_word(words[i + 1])) {
      const size_t skipped = text::offset_in(street.text, words[i + 1]);
      street.start += skipped;
      street.text.remove_prefix(skipped);
      return;
    }
    if (has_street_word(words[i])) return;
  }
}

std::vector<Regex::Match> streets_in(std::string_view text) {
  std::vector<Regex::Match> streets;
  for (const auto [start, end] : numbered_stretches(text)) {
    for (Regex::Match street : street_line().find_all(text.substr(start, end - start))) {
      street.start += start;
      street.end += start;
      start_at_street_word(street);
      streets.push_back(std::move(street));
    }
  }
  return streets;
}

// "llamarnos al 963 52 71 40": a street's word that is a small word of some language as well (Polish "al."
// for "aleja", Spanish "al") names no street where it stands alone, in small letters and without its full
// stop, before a number.
bool is_small_word_before_number(std::string_view street) {
  // Anywhere in the street: "Llámala al 976 22 41 08", "Chiamami al 333 123 4567".
  const auto words = text::words(street, [](char32_t c) { return c == ' ' || c == '\t'; });
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (text::all_chars(words[i], text::is_lower) && lexicon::languages::is_function_word(words[i]) &&
        text::starts_with(words[i + 1], text::is_ascii_digit))
      return true;
  }
  return false;
}

void find_streets(std::string_view text, const Lexicon& lexicon, Claims& claims,
                  std::vector<Guess>& guesses) {
  const Regex::Subject subject(text);
  for (const auto& street : streets_in(text)) {
    if (is_small_word_before_number(street.text) && !follows_label(text, street.start)) continue;
    const bool post_box = is_post_box(street.text);
    const bool numbered = text::any_char(street.text, text::is_ascii_digit) ||
                          text::contains(street.text, "s/n") || has_street_word(street.text) || post_box;
    if (!numbered || names_a_date(street.text, lexicon) || names_an_amount(street.text) ||
        (!post_box && names_a_document_part(street.text, lexicon)))
      continue;
    size_t end = street.end;
    auto town = town_line().find(subject, end);
    if (town && names_a_date(town->text, lexicon)) town.reset();
    const bool worded = has_street_word(street.text);
    if (town) {
      end = town->end;
    } else if (post_box) {
      continue;
    } else if (const auto after_comma = town_after_comma().find(subject, end); after_comma && worded) {
      end = after_comma->end;
    } else if (!worded && !follows_label(text, street.start)) {
      continue;
    }
    // The town line may come after the premises' name and a street of no number.
    const auto town_from = [&](size_t from) -> std::optional<size_t> {
      const auto later = town_line().find(subject, from);
      if (!later || names_a_date(later->text, lexicon)) return std::nullopt;
      return later->end;
    };
    if (!town) {
      if (const auto later = town_from(end)) {
        end = *later;
      } else if (const auto bare = street_after_premises().find(subject, end)) {
        end = town_from(bare->end).value_or(end);
      }
    }
    if (const auto country = country_line_end(subject, end, lexicon)) end = *country;
    add(claims, guesses, street.start, end, kConfirmed);
  }
}

// "Address: 742 Sipes Harbors, Jerryfort": the rest of the line, when it holds a number.
void find_labelled(std::string_view text, Claims& claims, std::vector<Guess>& guesses) {
  static const Regex kLabelled("(?im)(?:^|[^\\p{L}])(?:" + alternation_of(embedded::address_labels_txt()) +
                               R"()[ \t]*:[ \t]*+([^\n]{3,160}?)[ \t.;]*$)");
  // "Adresse: Bergmannstr. 14, 10961 Berlin. Ruf mich an.": the address ends with its sentence, where a
  // word longer than an abbreviation ends with a full stop before a capital.
  static const Regex kSentenceEnd(R"((?<=\p{L}{4})\.[ \t]+(?=\p{Lu}\p{Ll}))");
  for (const auto& match : kLabelled.find_all(text)) {
    auto value = *match.group(1);
    if (const auto end = kSentenceEnd.find(value.text)) {
      value.end = value.start + end->start;
      value.text = value.text.substr(0, end->start);
    }
    if (value.text.size() > kLongestLabelled || !text::any_char(value.text, text::is_ascii_digit)) continue;
    add(claims, guesses, value.start, value.end, kConfirmed);
  }
}

// The start of the line before `start`, if that line holds something.
std::optional<size_t> line_before(std::string_view text, size_t start) {
  const size_t line_start = start == 0 ? 0 : text.rfind('\n', start - 1);
  if (line_start == std::string_view::npos || line_start == 0) return std::nullopt;
  const size_t before = text.rfind('\n', line_start - 1);
  const size_t from = before == std::string_view::npos ? 0 : before + 1;
  if (text::is_blank(text.substr(from, line_start - from))) return std::nullopt;
  return from;
}

// A line of a block above its street: "4th Floor, 27 Quayside", "Unit 6, Tanners Yard", "No. 47, 2nd Cross",
// "Harbour Chambers". A few words, no sentence nor label, and a number, a unit or a building's word.
bool is_premises(std::string_view line, const Lexicon& lexicon) {
  static const Regex kPremises = [] {
    const Shapes& s = shapes();
    return Regex(
        text::concat(s.lists, R"((?:^|[ \t,])(?:)", s.unit_word, R"(|(?i:floor|level|étage|stock|piso|)",
                     R"(planta|andar|piano|verdieping|tower|house|chambers|building|centre|center|court|)",
                     R"(plaza|haus|hof|immeuble|résidence|edificio|palazzo|gebouw|wing|block|estate)\b))"));
  }();
  constexpr size_t kLongestPremises = 60;
  line = text::trim(line);
  constexpr size_t kMostWords = 6;
  if (line.empty() || line.size() > kLongestPremises || text::contains(line, ":") || line.ends_with('.') ||
      text::words(line).size() > kMostWords || text::contains(line, "@") || names_a_date(line, lexicon)) {
    return false;
  }
  // A sentence's words before its street ("wohnt 3. OG,") are no line of premises, which opens with a
  // capital, a number or a unit's word.
  static const Regex kOpening = [] {
    const Shapes& s = shapes();
    return Regex(text::concat(s.lists, R"(^(?:\p{Lu}|\p{N}|)", s.unit_word, ")"));
  }();
  if (!kOpening.is_match(line)) return false;
  return text::any_char(line, text::is_ascii_digit) || kPremises.is_match(line);
}

// "wohnhaft Stiege 2, Tür 14, Favoritenstraße 118", "Hinterhaus, 2. OG, Bergstraße 7", "Gewerbegebiet Nord,
// Halle 7, Industriestraße 22": units, the part of a building and the estate that a sentence names before
// the street, each with its comma.
const Regex& units_before() {
  static const Regex kUnits = [] {
    const Shapes& s = shapes();
    // The estate or park that a firm's premises stand in, with its name: "Gewerbegebiet Nord".
    const std::string estate = text::concat(
        R"((?:Gewerbegebiet|Gewerbepark|Industriegebiet|Industriepark|Zona[ ]Industriale|Polígono[ ]Industrial)",
        R"(|Polígono|Zone[ ]Industrielle|Zone[ ]Artisanale|Parc[ ]d['’]Activités|Business[ ]Park)",
        R"(|Industrial[ ]Estate|Trading[ ]Estate)(?:[ \t]+)", s.capitalised, "){0,3}");
    const std::string part =
        text::concat(R"((?:Hinterhaus|Vorderhaus|Seitenflügel|Gartenhaus|Quergebäude|)", estate, ")");
    return Regex(
        text::concat(s.lists, R"((?<![\p{L}\p{N}])(?:(?:)", s.unit(), "|", part, R"()[ \t]*,[ \t]*)+$)"));
  }();
  return kUnits;
}

// "Level 14, 120 Collins Street": a unit or building before the street on its own line, and the lines above
// it in the same block.
void from_first_line(std::string_view text, const Lexicon& lexicon, const Claims& claims, Guess& address) {
  constexpr size_t kMostLinesAbove = 2;
  const size_t line_start = address.start == 0 ? 0 : text.rfind('\n', address.start - 1) + 1;
  size_t start = address.start;
  const std::string_view before = text.substr(line_start, address.start - line_start);
  if (!text::is_blank(before) && text::trim(before).ends_with(',') && is_premises(before, lexicon)) {
    start = line_start + (before.size() - text::trim_start(before).size());
  } else if (const auto units = units_before().find(before)) {
    start = line_start + units->start;
  }
  for (size_t lines = 0; lines < kMostLinesAbove; ++lines) {
    const size_t own_line = start == 0 ? 0 : text.rfind('\n', start - 1) + 1;
    if (!text::is_blank(text.substr(own_line, start - own_line))) break;
    const auto above = line_before(text, own_line);
    if (!above) break;
    const std::string_view line = text.substr(*above, own_line - 1 - *above);
    if (!is_premises(line, lexicon)) break;
    start = *above + (line.size() - text::trim_start(line).size());
  }
  if (start < address.start && claims.free(start, address.start)) address.start = start;
}

// "14 bis, chemin des Pins\n13100 Aix-en-Provence": a line of a town and its postcode alone, under the
// premises lines of its block, when no street was recognised above it.
void find_town_lines(std::string_view text, const Lexicon& lexicon, Claims& claims,
                     std::vector<Guess>& guesses) {
  static const Regex kTownLine = [] {
    const Shapes& s = shapes();
    const std::string postcode_first = text::concat(s.postcode, R"([ \t]+)", s.town());
    const std::string town_first =
        text::concat(s.town(), R"(,?[ \t]+(?:)", s.region(), R"(,?[ \t]+)?)", s.postcode);
    return Regex(text::concat(s.lists, R"((?m)^[ \t]*(?:)", postcode_first, "|", town_first, R"()[ \t]*$)"));
  }();
  for (const auto& town : kTownLine.find_all(text)) {
    if (names_a_date(town.text, lexicon) || !claims.free(town.start, town.end)) continue;
    const auto above = line_before(text, town.start);
    if (!above || !is_premises(text.substr(*above, town.start - 1 - *above), lexicon)) continue;
    Guess block{town.start, town.end, EntityType::Address, kConfirmed};
    from_first_line(text, lexicon, claims, block);
    add(claims, guesses, block.start, block.end, kConfirmed);
  }
}

// "ZIP: 3520", "my zip code is 35350"
void find_postcodes(std::string_view text, Claims& claims, std::vector<Guess>& guesses) {
  static const Regex kPostcode("(?i:(?:^|[^\\p{L}])(?:" + alternation_of(embedded::postcode_labels_txt()) +
                               R"())(?:[ \t]+(?:is|was|of)[ \t]+|[ \t]*[:#][ \t]*|[ \t]+))" + "(" +
                               shapes().postcode + ")");
  for (const auto& match : kPostcode.find_all(text)) {
    const auto& value = *match.group(1);
    add(claims, guesses, value.start, value.end, kConfirmed);
  }
}

// "i live at 22 elm street, springfield", "abito in via garibaldi 12, torino": a street and its house number
// written in small letters, as a message typed in haste writes them, and the town after it where the lists
// know it as one. A street's word that comes first ("via", "calle", "rue") is also a word of other kinds
// ("via e-mail 5 volte"), so there a word of the name must be one that the lists know as a name or place.
void find_streets_in_small_letters(std::string_view text, const Lexicon& lexicon, Claims& claims,
                                   std::vector<Guess>& guesses) {
  static const Regex kStreet(
      R"((?<![\p{L}\p{N}\-.,/])(?:\d{1,5}[a-z]?[ \t]+(?:\p{Ll}[\p{Ll}'’\-]*+[ \t]+){1,3}?)"
      R"((?:street|road|avenue|lane|drive|crescent|boulevard|terrace|close|grove|gardens|parkway|st|rd|ave)\b)"
      R"(|(?:via|viale|corso|piazza|calle|avenida|paseo|plaza|rua|travessa|rue|chemin|avenue|boulevard)[ \t]+)"
      R"(((?:\p{Ll}[\p{Ll}'’\-]*+[ \t]+){1,3}?)(?:n\.[ \t]?|nº[ \t]?)?\d{1,5}[a-z]?\b))"
      R"((?![\p{L}\p{N}]|[.,]\d))");
  static const Regex kTown(R"(\G,[ \t]*((\p{Ll}[\p{Ll}'’\-]*+)(?:[ \t]\p{Ll}[\p{Ll}'’\-]*+)?))");
  const Regex::Subject subject(text);
  for (const auto& street : kStreet.find_all(subject)) {
    if (is_small_word_before_number(street.text) || names_a_date(street.text, lexicon)) continue;
    if (const auto& name = street.group(1);
        name && std::ranges::none_of(text::words(name->text), [&](auto word) {
          return !lexicon::languages::is_function_word(word) &&
                 lexicon.traits(key_of(word))
                     .any_of({Trait::GivenName, Trait::Surname, Trait::MajorPlace, Trait::MinorPlace});
        }))
      continue;
    size_t end = street.end;
    if (const auto town = kTown.find(subject, end)) {  // "new york", or "norwich" of "norwich last year"
      for (const auto& words : {*town->group(1), *town->group(2)}) {
        if (lexicon.traits(key_of(words.text)).any_of({Trait::MajorPlace, Trait::MinorPlace})) {
          end = words.end;
          break;
        }
      }
    }
    add(claims, guesses, street.start, end, kConfirmed);
  }
}

}

void find_addresses(std::string_view text, const Lexicon& lexicon, Claims& claims,
                    std::vector<Guess>& guesses) {
  find_labelled(text, claims, guesses);
  find_streets(text, lexicon, claims, guesses);
  find_streets_in_small_letters(text, lexicon, claims, guesses);
  const size_t found = guesses.size();
  find_town_lines(text, lexicon, claims, guesses);
  for (size_t i = 0; i < found; ++i) {
    if (guesses[i].type == EntityType::Address) from_first_line(text, lexicon, claims, guesses[i]);
  }
  find_postcodes(text, claims, guesses);
}

}
