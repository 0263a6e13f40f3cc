/*
 * Opens a stored document for editing, has a model reword a passage of it, and saves the edited
 * copy where the user chooses. Opening hands out a version, and both ways of saving check it
 * before applying the edits, because those were made against the text the page was shown.
 * Suggestions store nothing: the page collects the edits and sends them along with the save. A
 * Word copy gets its edits as tracked changes, while a PDF is edited in place or rebuilt.
 */
#include "base/lists.h"
#include "base/text.h"
#include "commands/areas.h"
#include "commands/editor.h"
#include "db/chunk.h"
#include "redline/ask.h"
#include "redline/document.h"
#include "redline/docx/docx.h"
#include "redline/docx/word_diff.h"
#include "redline/revised_pdf.h"

namespace quelmor::commands {
namespace {

using redline::DocumentId;

struct Opened {
  std::string name;
  redline::Kind kind;
  std::vector<redline::docx::RedlineBlock> blocks;  // the page reads a PDF itself
  std::string version;
};
BOOST_DESCRIBE_STRUCT(Opened, (), (name, kind, blocks, version))

Opened redline_open(AppState& state, const DocumentId& args) {
  const redline::Stored stored = redline::Stored::read(state, args);
  Opened opened{.name = stored.name, .kind = stored.kind, .version = stored.version()};
  // For other kinds the blocks stay empty and the page gets only name, kind and version.
  if (stored.kind == redline::Kind::Docx)
    opened.blocks = redline::docx::blocks(stored.bytes.expose(SecretAccess::granted()));
  return opened;
}

// The paragraph counts from zero, and start and end are code points within it, with end just past
// the last one chosen.
struct SuggestArgs : DocumentId {
  size_t paragraph = 0;
  size_t start = 0;
  size_t end = 0;
  std::string instruction;
  std::string provider_id;
  std::string model;
};
BOOST_DESCRIBE_STRUCT(SuggestArgs, (DocumentId), (paragraph, start, end, instruction, provider_id, model))

// One word-level change, at code points of the paragraph.
struct TrackedChange {
  size_t start = 0;
  size_t end = 0;
  std::string inserted;
};
BOOST_DESCRIBE_STRUCT(TrackedChange, (), (start, end, inserted))

struct WordSuggestion : redline::Suggestion {
  // The changes that saving the suggestion will track, so that the screen can show the same ones.
  std::vector<TrackedChange> changes;
};
BOOST_DESCRIBE_STRUCT(WordSuggestion, (redline::Suggestion), (changes))

WordSuggestion redline_suggest(AppState& state, const SuggestArgs& args) {
  // The stored document is a temporary that lasts to the end of this statement, long enough for
  // its exposed bytes to be read, and is gone before the model is asked.
  const auto paragraphs =
      redline::docx::texts(redline::Stored::read(state, args).bytes.expose(SecretAccess::granted()));
  WordSuggestion suggestion{
      redline::ask(state, args, args.provider_id, args.model,
                   redline::compose(paragraphs, args.paragraph, args.start, args.end, args.instruction))};
  // A refusal brings no new wording to compare, so it goes back without changes.
  if (suggestion.refusal) return suggestion;
  // Converted because the offsets count code points, not bytes: an "é" is one position here but
  // two bytes in UTF-8.
  const std::u32string paragraph = text::to_utf32(paragraphs.at(args.paragraph));
  const std::string original =
      text::to_utf8(std::u32string_view(paragraph).substr(args.start, args.end - args.start));
  for (auto& [start, end, inserted] : redline::docx::word_diff(original, suggestion.text_real)) {
    // The differences are counted from the start of the chosen passage and are moved to positions
    // in the paragraph. With a passage starting at 10, a change from 4 to 7 becomes 14 to 17.
    suggestion.changes.push_back({args.start + start, args.start + end, std::move(inserted)});
  }
  return suggestion;
}

struct SuggestPdfArgs : DocumentId {
  uint32_t page = 0;
  std::string passage;
  std::string before;
  std::string after;
  std::string instruction;
  std::string provider_id;
  std::string model;
};
BOOST_DESCRIBE_STRUCT(SuggestPdfArgs, (DocumentId),
                      (page, passage, before, after, instruction, provider_id, model))

redline::Suggestion redline_suggest_pdf(AppState& state, const SuggestPdfArgs& args) {
  // The texts are copied out of the database first, so the connection is not held while the model
  // answers.
  const auto chunks = state.with_conn([&](db::Connection& conn) {
    const Document document = redline::document(conn, args);
    return lists::map(db::chunk::list_for_document(conn, args.workspace_id, document.id), &Chunk::text_real);
  });
  return redline::ask(state, args, args.provider_id, args.model,
                      redline::compose_pdf(chunks, args.passage, args.before, args.after, args.instruction));
}

struct SaveArgs : DocumentId {
  std::string version;
  std::vector<redline::docx::Edit> edits;
};
BOOST_DESCRIBE_STRUCT(SaveArgs, (DocumentId), (version, edits))

editor::Saved redline_save(AppState& state, const SaveArgs& args) {
  // Declared outside the lambda because the stored document, from which it is made, ends there
  // while the dialog still needs the name.
  std::string name;
  // The original is wiped before the dialog, which may stay open for long.
  const Bytes copy = [&] {
    const redline::Stored stored = redline::Stored::read(state, args);
    // Must come before the edits are applied: on a document that has changed since it was opened,
    // they could land in the wrong place.
    stored.check_version(args.version);
    name = stored.stem() + " (edited)";
    return redline::docx::with_changes(stored.bytes.expose(SecretAccess::granted()), args.edits,
                                       redline::docx::revision_date());
  }();
  // A stem of "Lease" gives the name "Lease (edited)", to which save_as adds ".docx".
  return editor::save_as(state.shell(), {"Save the edited copy", "Word document", "docx"}, name, copy);
}

struct RebuildArgs : DocumentId {
  std::string version;
  std::vector<redline::rebuild::PdfPage> pages;
  std::vector<redline::rebuild::PdfTextEdit> edits;
  exports::FileType format;
  // False asks for a PDF only when it can be edited in place: otherwise the reply tells why, and nothing
  // is saved.
  std::optional<bool> rebuild;
};
BOOST_DESCRIBE_STRUCT(RebuildArgs, (DocumentId), (version, pages, edits, format, rebuild))

struct SavedPdf : editor::Saved {
  // With the saved path from the base this makes three outcomes: a path when saved, a layout and
  // reason without a path when the PDF was not rebuilt, and nothing at all when the user
  // cancelled.
  std::optional<redline::Layout> layout;
  std::optional<std::string> reason;  // why a PDF was, or would be, rebuilt
};
BOOST_DESCRIBE_STRUCT(SavedPdf, (editor::Saved), (layout, reason))

SavedPdf redline_rebuild_pdf(AppState& state, const RebuildArgs& args) {
  redline::Stored stored = redline::Stored::read(state, args);
  stored.check_version(args.version);
  // Taken now, because the document is moved away in the next statement and must not be read after
  // that.
  const std::string name = stored.stem() + " (edited)";
  // The original is wiped before the dialog, which may stay open for long.
  const redline::Revised revised = redline::revised_pdf(std::move(stored), args.pages, args.edits,
                                                        args.format, args.rebuild.value_or(true));
  // An empty file means there is nothing to save, so no dialog is shown and the path stays absent.
  if (revised.file.empty()) return {{}, revised.layout, revised.reason};
  const auto saved = editor::save_as(state.shell(), editor::dialog_for(args.format), name, revised.file);
  if (!saved.path) return {};
  return {saved, revised.layout, revised.reason};
}

}

void add_redline_commands(Dispatcher& dispatcher) {
  dispatcher.add("redline_open", redline_open);
  dispatcher.add("redline_suggest", redline_suggest);
  dispatcher.add("redline_suggest_pdf", redline_suggest_pdf);
  dispatcher.add("redline_save", redline_save);
  dispatcher.add("redline_rebuild_pdf", redline_rebuild_pdf);
}

}
