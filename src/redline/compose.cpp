/*
 * Builds the message that asks for a change to one passage, from a document's paragraphs or from
 * the text around a selection in a PDF. Both ways check the input, then add the surroundings, the
 * passage, the definitions it relies on and last the instruction. A piece goes in as plain text or
 * as an excerpt of an uncut text, which the draft keeps so that terms reaching over a cut can be
 * found whole. The passage is also returned as it came in, before composing.
 */
#include "redline/compose.h"

#include "base/error.h"
#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "lexicon/keys.h"

namespace quelmor::redline {
namespace {

using Cut = Draft::Cut;
using Excerpt = Draft::Excerpt;

constexpr size_t kNeighbourParagraphs = 3;
constexpr size_t kPdfContextChars = 1500;
constexpr size_t kMostDefinitions = 8;
constexpr size_t kDefinitionChars = 600;
// How far beyond a cut terms are looked for: more than any term, with what marks it as one, is long.
constexpr size_t kMarginChars = 1000;

constexpr std::string_view kBefore = "Text before the passage:\n";
constexpr std::string_view kAfter = "Text after the passage:\n";

AppError text_gone() {
  return {"redline.edit", "That text is no longer in the document. Open it again."};
}

void check(std::string_view passage, std::string_view instruction) {
  if (text::is_blank(instruction)) throw AppError("redline.empty", "Describe the change to make.");
  if (text::is_blank(passage)) throw text_gone();
}

bool defines_a_term_of(std::string_view source, std::string_view passage) {
  static const Regex kCue(
      R"((?i)\bmeans?\b|\bshall mean\b|\brefers? to\b|\((?:the |each |together )?["“]|hereinafter)");
  static const Regex kQuotedTerm(R"(["“]([^"”\n]{1,60})["”])");
  // Both must be in the source, though not side by side: `"Fee" means the sum due` serves a
  // passage with "Fee" in it. The term must match in case, but may lie inside a longer word such
  // as "Fees".
  return kCue.is_match(source) &&
         std::ranges::any_of(kQuotedTerm.find_all(source), [&](const Regex::Match& term) {
           return text::contains(passage, term.group(1)->text);
         });
}

// Those that the message does not show anyway, as the passage's paragraph or in the texts `around` it.
std::vector<std::string_view> definitions(std::span<const std::string_view> sources, std::string_view passage,
                                          std::string_view paragraph,
                                          std::span<const std::string_view> around) {
  std::vector<std::string_view> chosen;
  for (std::string_view source : sources) {
    const std::string_view trimmed = text::trim(source);
    const auto shows = [&](std::string_view text) { return text::contains(text, trimmed); };
    if (!defines_a_term_of(source, passage) || lists::contains(chosen, trimmed)) continue;
    if (trimmed == text::trim(paragraph) || std::ranges::any_of(around, shows)) continue;
    chosen.push_back(trimmed);
    if (chosen.size() == kMostDefinitions) break;
  }
  return chosen;
}

void add_section(Draft& draft, std::string_view heading, const auto& content) {
  draft.add(heading);
  draft.add(content);
  draft.add("\n\n");
}

void add_passage(Draft& draft, const Excerpt& passage) {
  draft.add("Passage to change:\n<<<\n");
  draft.add(passage);
  draft.add("\n>>>\n\n");
}

void add_definition(Draft& draft, std::string_view definition) {
  const std::string whole = lexicon::composed(definition);
  // The limits count characters, the offsets bytes. Of a definition of 2000 characters the message
  // shows 600, while 1600 are kept uncut, so that a term across the cut is still seen whole.
  if (const size_t cut = text::offset_of_char(whole, kDefinitionChars); cut < whole.size()) {
    const size_t source =
        draft.add_uncut(std::string(text::first_chars(whole, kDefinitionChars + kMarginChars)));
    draft.add(Excerpt{.source = source, .end = cut, .at_end = Cut::ToLength});
  } else {
    draft.add(whole);
  }
  draft.add("\n");
}

void add_ending(Draft& draft, std::span<const std::string_view> definitions, std::string_view instruction) {
  if (!definitions.empty()) {
    draft.add("Definitions in this document:\n");
    for (std::string_view definition : definitions) add_definition(draft, definition);
    draft.add("\n");
  }
  draft.add(text::concat("Change to make:\n", text::trim(instruction)));
}

// Adds the three as one uncut text, and returns where the passage lies in it.
Excerpt select(Draft& draft, std::string_view before, std::string_view passage, std::string_view after) {
  // Each part is composed before its length is taken: the offsets must fit the stored text, and
  // would miss the passage wherever composing changes a length.
  const std::string head = lexicon::composed(before);
  const std::string middle = lexicon::composed(passage);
  return {draft.add_uncut(head + middle + lexicon::composed(after)), head.size(),
          head.size() + middle.size()};
}

std::vector<std::string_view> neighbours(std::span<const std::string> paragraphs, size_t from, size_t to) {
  std::vector<std::string_view> texts;
  for (size_t i = from; i < std::min(to, paragraphs.size()); ++i) {
    // Blank paragraphs are left out, but still use up a place among the neighbours.
    if (!text::is_blank(paragraphs[i])) texts.push_back(text::trim(paragraphs[i]));
  }
  return texts;
}

}

Composed compose(std::span<const std::string> paragraphs, size_t index, size_t start, size_t end,
                 std::string_view instruction) {
  // `start` and `end` count characters, and `end` may equal the paragraph's length. A range that
  // does not fit is taken as a sign that the document has changed.
  if (index >= paragraphs.size() || start >= end || end > text::count_chars(paragraphs[index]))
    throw text_gone();
  const std::string_view paragraph = paragraphs[index];
  const size_t from = text::offset_of_char(paragraph, start), to = text::offset_of_char(paragraph, end);
  const std::string_view passage = paragraph.substr(from, to - from);
  check(passage, instruction);

  // Held at 0 near the start: index 1 takes paragraph 0 alone, index 5 takes 2 to 4. A plain
  // subtraction would wrap below zero.
  const auto before = neighbours(paragraphs, index - std::min(index, kNeighbourParagraphs), index);
  const auto after = neighbours(paragraphs, index + 1, index + 1 + kNeighbourParagraphs);
  auto around = before;
  lists::append(around, after);

  Draft draft;
  if (!before.empty()) add_section(draft, kBefore, text::join(before, "\n\n"));
  // A passage that is the whole paragraph would otherwise be shown twice.
  if (text::trim(passage) != text::trim(paragraph))
    add_section(draft, "The paragraph the passage is in:\n", text::trim(paragraph));
  // The whole paragraph becomes the uncut text, so that a term only half inside the selection can
  // be recognised too.
  add_passage(draft, select(draft, paragraph.substr(0, from), passage, paragraph.substr(to)));
  if (!after.empty()) add_section(draft, kAfter, text::join(after, "\n\n"));
  const std::vector<std::string_view> sources(paragraphs.begin(), paragraphs.end());
  add_ending(draft, definitions(sources, passage, paragraph, around), instruction);
  return {std::move(draft), std::string(passage)};
}

Composed compose_pdf(std::span<const std::string> chunks, std::string_view passage, std::string_view before,
                     std::string_view after, std::string_view instruction) {
  check(passage, instruction);
  Draft draft;
  // 2500 characters on each side: 1500 to show, and 1000 more that are only searched for terms.
  constexpr size_t kSearched = kPdfContextChars + kMarginChars;
  const Excerpt selection =
      select(draft, text::last_chars(before, kSearched), passage, text::first_chars(after, kSearched));
  // A copy, so that the views into it hold while the draft grows. It equals the draft's text, so
  // positions in one are positions in the other.
  const std::string uncut = draft.uncut()[selection.source];
  const std::string_view head =
      text::trim(text::last_chars(std::string_view(uncut).substr(0, selection.start), kPdfContextChars));
  const std::string_view tail =
      text::trim(text::first_chars(std::string_view(uncut).substr(selection.end), kPdfContextChars));
  // The trimmed parts still point into `uncut`, so the distance between the pointers is the
  // position. The outer edge is cut to length, the inner one by the selection.
  const auto excerpt = [&](std::string_view part, Cut at_start, Cut at_end) {
    const size_t start = part.data() - uncut.data();
    return Excerpt{selection.source, start, start + part.size(), at_start, at_end};
  };

  if (!head.empty()) add_section(draft, kBefore, excerpt(head, Cut::ToLength, Cut::BySelection));
  add_passage(draft, selection);
  if (!tail.empty()) add_section(draft, kAfter, excerpt(tail, Cut::BySelection, Cut::ToLength));
  std::vector<std::string_view> sources;
  for (const std::string& chunk : chunks) lists::append(sources, text::split(chunk, "\n\n"));
  // No paragraph is known here, so the passage stands in for it; head and tail are what the
  // message already shows.
  add_ending(draft, definitions(sources, passage, passage, std::array{head, tail}), instruction);
  return {std::move(draft), std::string(passage)};
}

}
