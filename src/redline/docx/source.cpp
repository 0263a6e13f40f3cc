/*
 * Opens a Word package and defines which paragraphs it has and what text each one holds.
 * `Source::open` finds the main part, brings strict markup into the usual namespace, parses it and
 * lists the paragraphs. `pieces` then splits a paragraph into stretches of text, each with its
 * character range, its element and the runs around it. Reading and writing both build on these, so
 * a change in what counts as text or as a paragraph shifts positions and numbers for both.
 */
#include "redline/docx/source.h"

#include "base/lists.h"
#include "base/text.h"

namespace quelmor::redline::docx {
namespace {

constexpr std::string_view kCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Besides a text box, these are the children of a run that its rewriting repeats or drops.
bool is_outside_the_body(xml::Element element) {
  constexpr std::array kNames{"txbxContent", "rPr", "lastRenderedPageBreak"};
  return element.ns() == kWord && lists::contains(kNames, element.name());
}

// A text box's paragraphs follow the one that holds the box. Its copy for older programs is left alone.
std::vector<xml::Element> paragraphs_of(const xml::Document& tree) {
  std::vector<xml::Element> paragraphs;
  const auto body = tree.root().child(kWord, "body");
  if (!body) return paragraphs;
  const auto inside = body->descendants();
  for (auto at = inside.begin(); at != inside.end();) {
    const xml::Element element = *at;
    if (element.is(kWord, "p")) paragraphs.push_back(element);
    // A text box is entered here because its paragraphs get numbers of their own, whereas `pieces`
    // skips it so that its text does not count towards the paragraph around it.
    const bool passed_over = (is_outside_the_body(element) && !element.is(kWord, "txbxContent")) ||
                             element.is(kWord, "t") || element.is(kCompatibility, "Fallback");
    passed_over ? at.skip_subtree() : void(++at);
  }
  return paragraphs;
}

// Tabs, breaks and hyphens that are elements count as one character each, so "a", a tab element
// and "b" make three positions.
std::string_view contributed_text(xml::Element element) {
  if (element.ns() != kWord) return {};
  const std::string_view name = element.name();
  if (name == "t") return element.text();
  if (name == "tab") return "\t";
  if (name == "br" || name == "cr") return "\n";
  if (name == "noBreakHyphen") return "-";
  return {};
}

bool is_outside_the_text(xml::Element element) {
  // Deleted and moved-away text is no longer part of the paragraph, and a nested paragraph has a
  // number of its own.
  constexpr std::array kNames{"del", "moveFrom", "p"};
  return is_outside_the_body(element) || (element.ns() == kWord && lists::contains(kNames, element.name()));
}

// The branches of alternate content say the same thing; the first that has text speaks for all.
bool repeats_a_branch(xml::Element element, std::span<const Piece> found) {
  // If the last piece lies after the start of the alternate content, an earlier branch gave it. A
  // first branch without text leaves the next one to be read.
  return element.ns() == kCompatibility && !found.empty() &&
         element.parent()->is(kCompatibility, "AlternateContent") &&
         found.back().element.index() > element.parent()->index();
}

}

AppError not_word() {
  return {"redline.not_word",
          "That file cannot be opened in the editor. It needs to be a Word document (.docx)."};
}

AppError edit_does_not_fit() {
  return {"redline.edit", "An edit no longer fits the document. Open it again and redo it."};
}

AppError edit_in_a_field() {
  return {"redline.field",
          "An edit changes text that Word fills in by itself, such as an author, a date or a file name, "
          "which Word would write anew. Leave that text as it is and edit around it."};
}

namespace {

// The part that the package's relationships name as its document, in either form of the standard.
std::string main_part_of(const exports::Package& package) {
  const auto listed = xml::Document::parse(package.text("_rels/.rels").value_or(""));
  if (!listed) return std::string(kMainPart);
  for (const xml::Element link : listed->root().children()) {
    if (!link.attribute("Type").value_or("").ends_with("/officeDocument")) continue;
    const std::string_view target = link.attribute("Target").value_or("");
    // Part names in the package have no leading slash, so "/word/a.xml" is looked up as
    // "word/a.xml". A target that the package lacks is passed over.
    const std::string part(target.substr(target.starts_with('/')));
    if (package.text(part)) return part;
  }
  return std::string(kMainPart);
}

}

Source Source::open(ByteView file) {
  auto package = exports::Package::read(file);
  if (!package) throw not_word();
  std::string main_part = main_part_of(*package);
  auto markup = package->text(main_part);
  const bool strict = markup && text::contains(*markup, kStrictWord);
  // This has to precede the parse: every byte range of the tree counts in `markup` as it is kept,
  // not in the stored bytes.
  if (strict) markup = text::replace_all(*markup, kStrictWord, kWord);
  const auto tree = markup ? xml::Document::parse(*markup) : std::nullopt;
  if (!tree) throw not_word();
  return {std::move(*package), std::move(main_part), strict, std::move(*markup), *tree, paragraphs_of(*tree)};
}

std::string Source::stored(std::string edited) const {
  // Undoes the replacement made on opening, so a strict document stays strict.
  return strict ? text::replace_all(edited, kWord, kStrictWord) : edited;
}

// Walks the paragraph once, in document order, keeping the runs that are open around the current
// element and the state of its fields. An element that gives text becomes a piece.
std::vector<Piece> pieces(xml::Element paragraph) {
  std::vector<Piece> found;
  std::vector<xml::Element> open_runs;
  std::optional<xml::Element> holder;
  std::vector<bool> fields;  // of the fields begun and not ended: whether their result is being read
  std::vector<xml::ByteRange> simple_fields;
  const auto in_field_result = [&](xml::Element element) {
    // One field in its result is enough: a field nested there is rewritten with it, its own state
    // notwithstanding.
    if (std::ranges::find(fields, true) != fields.end()) return true;
    return std::ranges::any_of(simple_fields, [&](const xml::ByteRange& field) {
      return field.begin <= element.range().begin && element.range().end <= field.end;
    });
  };
  const auto inside = paragraph.descendants();
  for (auto at = inside.begin(); at != inside.end();) {
    const xml::Element element = *at;
    if (is_outside_the_text(element) || repeats_a_branch(element, found)) {
      at.skip_subtree();
      continue;
    }
    if (element.is(kWord, "fldSimple")) simple_fields.push_back(element.range());
    if (element.is(kWord, "fldChar")) {
      const std::string_view type = element.attribute(kWord, "fldCharType").value_or("");
      // A field goes from its instruction (false) to its result (true) and is then dropped. Marks
      // with no open field are ignored.
      if (type == "begin") fields.push_back(false);
      if (type == "separate" && !fields.empty()) fields.back() = true;
      if (type == "end" && !fields.empty()) fields.pop_back();
    }
    while (!open_runs.empty() && open_runs.back().range().end <= element.range().begin) open_runs.pop_back();
    // Set just for direct children of the outermost run. Text deeper down keeps the last one, so
    // all pieces of a ruby element share a holder.
    if (!open_runs.empty() && element.parent() == open_runs.front()) holder = element;
    if (element.is(kWord, "r")) open_runs.push_back(element);

    const std::string_view text = contributed_text(element);
    // Outside a run nothing counts; a tab stop in the paragraph's properties is also named "tab"
    // and would otherwise add a character.
    if (text.empty() || open_runs.empty()) {
      ++at;
      continue;
    }
    // Pieces join without gaps: "ab" is [0, 2) and a tab after it [2, 3).
    const size_t start = found.empty() ? 0 : found.back().end;
    found.push_back({text, start, start + text::count_chars(text), element, open_runs.back(), *holder,
                     in_field_result(element)});
    at.skip_subtree();
  }
  return found;
}

std::string text_of(std::span<const Piece> pieces) {
  return text::join(lists::map(pieces, &Piece::text), "");
}

}
