/*
 * Turns a suggested name into a usable file name, asks the user for a place and writes the bytes
 * there. save_as runs these steps in order and is what a command normally needs; a cancelled
 * dialog ends it with an empty Saved and nothing written. No state is kept between calls.
 */
#include "commands/editor.h"

#include "base/text.h"

namespace quelmor::commands::editor {
namespace {

constexpr size_t kMaxNameChars = 80;

bool is_gap(char32_t c) {
  return text::is_space(c) || text::is_control(c);
}

bool is_filler(char32_t c) {
  return c == '.' || c == '-' || c == ' ';
}

}

SaveDialog dialog_for(exports::FileType type) {
  constexpr SaveDialog kDialogs[]{{"Save as Word", "Word document", "docx"},
                                  {"Save as Excel", "Excel workbook", "xlsx"},
                                  {"Save as PDF", "PDF document", "pdf"}};
  // The enumerator's number is the index, so the table must keep the order of FileType, and a new
  // type needs its own entry here.
  return kDialogs[static_cast<size_t>(type)];
}

// With "docx", " Q3:  plan.. " becomes "Q3: plan..", then "Q3- plan..", then "Q3- plan" and at
// last "Q3- plan.docx". A name of nothing but fillers, such as "...", ends as "Draft.docx".
std::string safe_file_name(std::string_view suggested, std::string_view extension) {
  std::string words = text::join(text::words(suggested, is_gap), " ");
  for (const char reserved : std::string_view(R"("*/:<>?\|)")) std::ranges::replace(words, reserved, '-');
  std::string name(text::first_chars(text::trim(words, is_filler), kMaxNameChars));
  if (name.empty()) name = "Draft";

  const std::string ending = text::concat('.', extension);
  // A name that already has the ending does not get it twice, and plain text may keep ".md".
  const bool has_ending = name.ends_with(ending) || (extension == "txt" && name.ends_with(".md"));
  return has_ending ? name : name + ending;
}

std::optional<fs::path> pick(Shell& shell, const SaveDialog& dialog, std::string file_name) {
  return shell.ask({.kind = DialogKind::Save,
                    .title = std::string(dialog.title),
                    .name = std::move(file_name),
                    .filters = {{std::string(dialog.filter), {std::string(dialog.extension)}}}});
}

Saved write(const fs::path& path, ByteView bytes, files::Readers readers) {
  if (!best_effort([&] { files::save(path, bytes, readers); })) {
    throw AppError("editor.write", "The file could not be written there. Check the folder and try again.");
  }
  return Saved::from(path);
}

Saved save_as(Shell& shell, const SaveDialog& dialog, std::string_view suggested, ByteView bytes,
              files::Readers readers) {
  const auto path = pick(shell, dialog, safe_file_name(suggested, dialog.extension));
  return path ? write(*path, bytes, readers) : Saved();
}

}
