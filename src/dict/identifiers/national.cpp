#include "dict/identifiers/national.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_set>

#include "base/text.h"
#include "base/utf8.h"
#include "dict/identifiers/checks.h"
#include "embedded/dict.h"
#include "lexicon/languages.h"

namespace quelmor::dict::identifiers {
namespace {

// What may stand between a label and its value: "n°", "Nr.", "no.", "onder nummer", a colon, a bracket, the
// end of one
// ("Employer Identification Number (EIN):"), a few words before a colon ("Aktenzeichen des Gerichts:") or
// before a verb ("Uw dossiernummer is", "Het BSN van de heer Hendriks is", "het burgerservicenummer van uw
// borg, mevrouw Fatima El Amrani, is"). "no." is tried before "n°" and its like, which would take its "no"
// and leave the full stop before the value.
constexpr std::string_view kBetween =
    R"(\)?\.?[ \t]*+(?:(?:[\p{L}.'’]+[ \t]+){0,2}?[\p{L}.'’]+[ \t]*+(?=:)|(?:[\p{L}.'’]+,?[ \t]+){0,8}?(?:is|ist|lautet|est|es|è|é|jest|wynosi|bedraagt|je|är|er|on|este|είναι|е)[ \t]+)?)"
    R"((?:\(|:|-)?[ \t]*+(?:(?:\p{Ll}+[ \t]+){1,2}(?i:nummer|number|numero|numéro|número|numerem|numer)[ \t]*+)"
    R"(|(?i:n\.[°º]|no\.?|n[°º.]|nr\.?|nummer|num(?:ber|ero|éro|er)?\.?|#)[ \t]*+)?[:#]?[ \t]*+)";

struct Kind {
  std::string name, shape, prefix, labels;
  bool alone = false;
};

std::vector<Kind> read_kinds(std::string_view data) {
  std::vector<Kind> kinds;
  for (const std::string_view line : text::lines(data)) {
    if (line.starts_with('#') || text::is_blank(line)) continue;
    if (!line.starts_with(' ')) {
      kinds.push_back({.name = std::string(text::trim(line))});
      continue;
    }
    const std::string_view field = text::trim(line);
    const size_t space = field.find(' ');
    const std::string_view key = field.substr(0, space);
    const std::string value(space == std::string_view::npos ? "" : text::trim(field.substr(space)));
    Kind& kind = kinds.back();
    if (key == "shape") kind.shape = value;
    if (key == "prefix") kind.prefix = value;
    if (key == "labels") kind.labels = value;
    if (key == "alone") kind.alone = true;
  }
  return kinds;
}

constexpr std::string_view kNoWordBefore = R"((?<![\p{L}\p{N}]))";

// The letters that a label's pattern begins with, as a word of the text would: "steuer" of "Steuer-?ID",
// "p" of "P\.[ ]?IVA".
std::string first_word_of(std::string_view label) {
  const std::string_view letters = text::trim_start(label, [](char32_t c) { return c == '('; });
  size_t end = 0;
  for (const text::Char c : text::Chars(letters)) {
    if (!text::is_letter(c.value)) break;
    end = c.end;
  }
  return text::lower(letters.substr(0, end));
}
constexpr std::string_view kNoWordAfter = R"((?![\p{L}\p{N}]))";

// The start of the text up to the end of its sentence: its first line, up to a full stop before a space,
// where that full stop ends no honorific or initial ("a D. Paula Sequeira (o seu é o 271772697)").
std::string_view sentence_in(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  for (size_t stop = text.find(". "); stop != std::string_view::npos; stop = text.find(". ", stop + 1)) {
    const std::string_view before = text.substr(0, stop);
    const size_t word_at = before.find_last_of(" \t(") + 1;                  // npos + 1 is 0
    const std::string_view word = text.substr(word_at, stop + 1 - word_at);  // with its full stop
    const bool initial = text::count_chars(word) == 2 && text::is_letter(text::char_at(word, 0).value);
    if (!initial && !lexicon::languages::is_honorific(word)) return before;
  }
  return text;
}

struct Compiled {
  Kind kind;
  Regex label;  // the whole label, anchored
  Regex value;  // a value of the shape at the start of the search
  Regex later;  // a value of the shape anywhere after the start, standing apart from other words
};

// How far after its label, within the same sentence, a value whose check digits hold is still the label's:
// "le numéro d'entreprise de la société (BE 0576.538.801)".
constexpr size_t kFarthestAfterLabel = 120;  // bytes

class Table {
 public:
  Table() {
    std::string labels, alone;
    for (Kind& kind : read_kinds(embedded::identifiers_txt())) {
      for (const std::string_view label : text::split(kind.labels, "|"))
        first_words_.insert(first_word_of(label));
      labels += text::concat(labels.empty() ? "" : "|", "(", kind.labels, ")");  // a group a kind
      if (kind.alone) alone += text::concat(alone.empty() ? "" : "|", "(?:", kind.shape, ")");
      Regex label(text::concat("(?i)^(?:", kind.labels, ")$"));
      Regex value(text::concat(R"(\G(?-i:)", kind.shape, ")", kNoWordAfter));
      Regex later(text::concat(kNoWordBefore, "(?:", kind.shape, ")", kNoWordAfter));
      kinds_.push_back({std::move(kind), std::move(label), std::move(value), std::move(later)});
    }
    label_at_.emplace(text::concat(R"(\G(?i))", "(?:", labels, ")(?![\\p{L}])"));
    whole_label_.emplace(text::concat("(?i)^(?:", labels, ")$"));
    any_alone_.emplace(text::concat(kNoWordBefore, "(?:", alone, ")", kNoWordAfter));
    between_.emplace(text::concat(R"(\G)", kBetween));
  }

  bool is_label(std::string_view text) const { return whole_label_->is_match(text); }

  std::vector<Found> find(const Regex::Subject& subject) const {
    std::vector<Found> found;
    find_labelled(subject, found);
    find_alone(subject, found);
    std::ranges::sort(found, {}, [&](const Found& id) { return id.value.data(); });
    return found;
  }

 private:
  // A search for every label at every place would cost most of the time of detection: a label is looked for
  // only where a word begins that some label begins with. The kind whose group matched is tried first; others
  // that share its label ("NIF") only after it.
  void find_labelled(const Regex::Subject& subject, std::vector<Found>& found) const {
    const std::string_view text = subject.text();
    for (const std::string_view word : text::words(text, [](char32_t c) { return !text::is_letter(c); })) {
      if (!first_words_.contains(text::lower(word))) continue;
      const auto label = label_at_->find(subject, text::offset_in(text, word));
      if (!label || label->start != text::offset_in(text, word)) continue;
      find_after(subject, *label, found);
    }
  }

  void find_after(const Regex::Subject& subject, const Regex::Match& label, std::vector<Found>& found) const {
    const auto between = between_->find(subject, label.end);
    const size_t value_at = between ? between->end : label.end;
    // "Case No. 2:24-cv-01187.": the full stop that ends a sentence is no part of the number.
    const auto value_of = [&](const Compiled& kind) -> std::optional<std::string_view> {
      const auto value = kind.value.find(subject, value_at);
      if (!value || value->start != value_at) return std::nullopt;
      const std::string_view number = text::trim_end(value->text, text::one_of<'.', ':', '/', '-'>);
      return number.empty() ? std::nullopt : std::optional(number);
    };
    const auto matched =
        std::ranges::find_if(label.groups, [](const auto& group) { return group.has_value(); });
    const size_t first = static_cast<size_t>(matched - label.groups.begin());
    if (first < kinds_.size()) {
      if (const auto value = value_of(kinds_[first]))
        return found.push_back({*value, kinds_[first].kind.name});
    }
    for (size_t i = 0; i < kinds_.size(); ++i) {
      if (i == first || !kinds_[i].label.is_match(label.text)) continue;
      if (const auto value = value_of(kinds_[i])) return found.push_back({*value, kinds_[i].kind.name});
    }
    find_later_in_sentence(subject, label, found);
  }

  // "heb ik het burgerservicenummer van uw partner al (974977573)": a value a few words on, in the same
  // sentence, is the label's where its kind has check digits and they hold.
  void find_later_in_sentence(const Regex::Subject& subject, const Regex::Match& label,
                              std::vector<Found>& found) const {
    const std::string_view text = subject.text();
    const std::string_view rest =
        text.substr(label.end, std::min(kFarthestAfterLabel, text.size() - label.end));
    const size_t limit = label.end + sentence_in(rest).size();
    for (const Compiled& kind : kinds_) {
      if (!kind.label.is_match(label.text)) continue;
      for (auto value = kind.later.find(subject, label.end); value && value->end <= limit;
           value = kind.later.find(subject, value->end)) {
        if (passes_check(kind.kind.name, compact(kind.kind.name, value->text)).value_or(false)) {
          return found.push_back({value->text, kind.kind.name});
        }
      }
    }
  }

  void find_alone(const Regex::Subject& subject, std::vector<Found>& found) const {
    for (const auto& match : any_alone_->find_all(subject)) {
      for (const Compiled& kind : kinds_) {
        if (!kind.kind.alone) continue;
        const auto value = kind.value.find(subject, match.start);
        if (!value || value->start != match.start) continue;
        if (passes_check(kind.kind.name, compact(kind.kind.name, value->text)).value_or(true)) {
          found.push_back({value->text, kind.kind.name});
          break;
        }
      }
    }
  }

  std::vector<Compiled> kinds_;
  std::optional<Regex> label_at_, whole_label_, any_alone_, between_;
  std::unordered_set<std::string> first_words_;  // in small letters
};

const Table& table() {
  static const Table kTable;
  return kTable;
}

const std::map<std::string, std::string, std::less<>>& prefixes() {
  static const auto kPrefixes = [] {
    std::map<std::string, std::string, std::less<>> prefixes;
    for (const Kind& kind : read_kinds(embedded::identifiers_txt())) prefixes.emplace(kind.name, kind.prefix);
    return prefixes;
  }();
  return kPrefixes;
}

}

std::vector<Found> national_ids(const Regex::Subject& text) {
  return table().find(text);
}

bool is_label(std::string_view text) {
  const std::string_view bare = text::trim_end(text, text::one_of<'.', ':'>);
  return table().is_label(bare) || table().is_label(text::concat(bare, '.'));
}

std::string compact(std::string_view kind, std::string_view value) {
  std::string compacted = text::upper(text::only(value, text::is_alnum));
  const auto prefix = prefixes().find(kind);
  if (prefix != prefixes().end() && !prefix->second.empty() && compacted.starts_with(prefix->second)) {
    compacted.erase(0, prefix->second.size());
  }
  return compacted;
}

}
