/*
 * Turns labelled samples on disk into sets of texts with the byte ranges and kinds of the names in
 * them. CoNLL files hold tokens, so their text is rebuilt with a space between tokens, and a
 * function for each label scheme gives a label's kind, or none; the JSON lines file brings its
 * text and ranges ready. development_sets() pairs a set's files with their scheme and passes one
 * token count through them, so the limit holds for the set and not for each file. Ranges are
 * half-open and count from the start of their own text.
 */
#include "names_sets.h"

#include <map>
#include <optional>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "marked.h"

namespace quelmor::bench {
namespace {

// Sentences to a text, about a passage's worth.
constexpr size_t kSentencesInText = 8;
// The tokens read of a set, from its start: the German set is four times the others.
constexpr size_t kMostTokensInSet = 60'000;

using KindOf = std::optional<Kind> (*)(std::string_view label);

std::optional<Kind> conll_kind(std::string_view label) {
  if (label == "PER") return Kind::Person;
  if (label == "ORG") return Kind::Org;
  if (label == "LOC") return Kind::Place;
  if (label == "MISC") return Kind::OtherName;
  return std::nullopt;
}

// Judges, lawyers and parties are people; courts, firms, institutions and brands organisations; countries,
// towns, streets and landscapes places. Statutes, regulations, case law and literature are citations.
std::optional<Kind> ler_kind(std::string_view label) {
  static const std::map<std::string_view, Kind> kKinds{
      {"PER", Kind::Person}, {"RR", Kind::Person}, {"AN", Kind::Person}, {"LD", Kind::Place},
      {"ST", Kind::Place},   {"STR", Kind::Place}, {"LDS", Kind::Place}, {"ORG", Kind::Org},
      {"UN", Kind::Org},     {"INN", Kind::Org},   {"GRT", Kind::Org},   {"MRK", Kind::Org}};
  const auto found = kKinds.find(label);
  // The tokens of a label without a kind stay in the text as ordinary words, so a guess that
  // covers a statute counts against precision.
  return found == kKinds.end() ? std::nullopt : std::optional(found->second);
}

std::optional<Kind> lener_kind(std::string_view label) {
  if (label == "PESSOA") return Kind::Person;
  if (label == "ORGANIZACAO") return Kind::Org;
  if (label == "LOCAL") return Kind::Place;
  return std::nullopt;
}

// A token a line with its label last, a blank line between sentences; labels in IOB1 or IOB2.
std::vector<LabelledText> read_conll(const std::filesystem::path& file, KindOf kind_of, size_t& tokens) {
  const std::string content(chars_of(files::read(file)));
  std::vector<LabelledText> texts(1);
  size_t sentences = 0;
  std::string open_label;
  const auto end_sentence = [&] {
    // No name runs over a sentence end. This also keeps names.back() below valid, since a new text
    // starts without names.
    open_label.clear();
    // Blank lines in a row, or one after a -DOCSTART- line, must not count as further sentences.
    if (texts.back().text.empty() || texts.back().text.ends_with('\n')) return;
    texts.back().text += '\n';
    if (++sentences % kSentencesInText == 0) texts.emplace_back();
  };
  for (const std::string_view line : text::lines(content)) {
    const auto fields = text::words(line);
    if (fields.empty() || fields[0] == "-DOCSTART-") {
      end_sentence();
      // Checked only between sentences, so that none is cut: one of 25 tokens begun at 59,990 is
      // read to its end, at 60,015.
      if (tokens >= kMostTokensInSet) break;
      continue;
    }
    ++tokens;
    // Fetched anew for each token, as end_sentence() may add a text and move the others in memory.
    LabelledText& current = texts.back();
    if (!current.text.empty() && !current.text.ends_with('\n')) current.text += ' ';
    const size_t start = current.text.size();
    current.text += fields[0];
    const std::string_view tag = fields.back();
    const std::string label(tag == "O" ? "" : tag.substr(2));
    const std::optional<Kind> kind = label.empty() ? std::nullopt : kind_of(label);
    if (kind && (tag[0] == 'B' || label != open_label)) {
      current.names.push_back({start, current.text.size(), *kind});
    } else if (kind) {
      current.names.back().end = current.text.size();
    }
    open_label = kind ? label : "";
  }
  end_sentence();
  // After an exact multiple of eight sentences, or for an empty file, the last text holds nothing.
  if (texts.back().text.empty()) texts.pop_back();
  return texts;
}

// Marked by hand with byte ranges; dates, quantities and codes are no names.
std::vector<LabelledText> read_marked(const std::filesystem::path& file) {
  std::vector<LabelledText> texts;
  const std::string content(chars_of(files::read(file)));
  for (const std::string_view line : text::lines(content)) {
    if (text::is_blank(line)) continue;
    auto marked = json::read<MarkedText>(line);
    LabelledText& labelled = texts.emplace_back(LabelledText{std::move(marked.text), {}});
    for (const Mark& mark : marked.spans) {
      const Kind kind = mark.type == "PERSON" ? Kind::Person
                        : mark.type == "ORG"  ? Kind::Org
                        : mark.type == "LOC"  ? Kind::Place
                                              : Kind::OtherName;
      // A guess on one of these counts as a miss, while any other type not named above stays as
      // OtherName.
      if (kind == Kind::OtherName &&
          (mark.type == "DATETIME" || mark.type == "QUANTITY" || mark.type == "CODE")) {
        continue;
      }
      labelled.names.push_back({mark.start, mark.end, kind});
    }
  }
  return texts;
}

}

std::vector<LabelledSet> development_sets(const std::filesystem::path& samples) {
  std::vector<LabelledSet> sets;
  const auto ner = samples / "ner";
  const auto add = [&](std::string name, const std::vector<std::string>& files, KindOf kind_of) {
    LabelledSet set{std::move(name), {}};
    size_t tokens = 0;
    for (const std::string& file : files) {
      if (!files::is_file(ner / file) || tokens >= kMostTokensInSet) continue;
      std::ranges::move(read_conll(ner / file, kind_of, tokens), std::back_inserter(set.texts));
    }
    // A set whose files are absent is left out, so no figures of zero are reported for it.
    if (!set.texts.empty()) sets.push_back(std::move(set));
  };
  add("news_en", {"conll03_en_dev.conll"}, conll_kind);
  add("news_es", {"conll02_es_dev.conll"}, conll_kind);
  add("news_nl", {"conll02_nl_dev.conll"}, conll_kind);
  add("court_de", {"ler_de_dev.conll"}, ler_kind);
  add("court_br",
      {"lener_br_dev_ACO2821STF.conll", "lener_br_dev_ADI1TJDFT.conll", "lener_br_dev_APO1TJDFT.conll",
       "lener_br_dev_AgRg1STM.conll"},
      lener_kind);
  if (const auto cases = samples / "names/court_cases.jsonl"; files::is_file(cases)) {
    sets.push_back({"court_en", read_marked(cases)});
  }
  return sets;
}

}
