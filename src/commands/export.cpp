/*
 * Builds a Word, Excel or PDF file from the page's blocks, or takes text as it stands, and hands
 * the bytes to the editor helpers, which ask for a place and write them. Word files also take on
 * the house style, a template kept in the vault that the remaining handlers fetch, replace or
 * remove. The vault is not held while a file is built or a dialog is open.
 */
#include "base/utf8.h"
#include "commands/areas.h"
#include "commands/editor.h"
#include "export/docx.h"
#include "export/house_style.h"
#include "export/pdf.h"
#include "export/write_error.h"
#include "export/xlsx.h"

namespace quelmor::commands {
namespace {

using editor::Saved;
using exports::FileType;
using exports::house_style::HouseStyle;

struct ExportArgs {
  FileType format;
  std::vector<exports::Block> blocks;
  std::string suggested_name;
};
BOOST_DESCRIBE_STRUCT(ExportArgs, (), (format, blocks, suggested_name))

Bytes word_file(AppState& state, std::span<const exports::Block> blocks) {
  const auto house_style = state.with_vault(exports::house_style::template_file);
  // The blocks are first written as a plain Word file; the house style, when there is one, is
  // applied to that finished file.
  Bytes generated = exports::docx_with(blocks);
  return house_style ? exports::house::apply(house_style->expose(SecretAccess::granted()), generated)
                     : generated;
}

// The try covers the whole body. An AppError keeps its own code and message, while other standard
// exceptions are replaced by the general write error.
Bytes build(AppState& state, const ExportArgs& args) try {
  if (args.format == FileType::Docx) return word_file(state, args.blocks);
  if (args.format == FileType::Xlsx) return exports::xlsx(args.blocks);
  return exports::pdf::pdf_with(args.suggested_name, args.blocks);
} catch (const AppError&) {
  throw;
} catch (const std::exception&) {
  throw exports::write_error();
}

// The user is asked for a place only once there is something to save.
Saved text_export(AppState& state, const ExportArgs& args) {
  const Bytes file = build(state, args);
  return editor::save_as(state.shell(), editor::dialog_for(args.format), args.suggested_name, file);
}

struct SaveAsArgs {
  std::string text;
  std::string suggested_name;
  std::optional<bool> secret;  // a recovery key: nobody else may read it, whatever file it replaces
};
BOOST_DESCRIBE_STRUCT(SaveAsArgs, (), (text, suggested_name, secret))

Saved text_save_as(AppState& state, const SaveAsArgs& args) {
  // A missing "secret" counts as false.
  const auto readers = args.secret.value_or(false) ? files::Readers::UserOnly : files::Readers::AsBefore;
  return editor::save_as(state.shell(), {"Save text", "Text", "txt"}, args.suggested_name,
                         bytes_of(args.text), readers);
}

std::optional<HouseStyle> house_style_get(AppState& state) {
  return state.with_conn(exports::house_style::get);
}

Bytes read_house_style(const fs::path& path) {
  using exports::house::kMaxFileBytes;
  std::error_code failure;
  // On failure file_size returns the largest value of its type, which would pass for a huge file.
  // Hence the check of the error code: such a path goes on to the read below and is reported as
  // unreadable, not as too large.
  if (fs::file_size(path, failure) > kMaxFileBytes && !failure) {
    throw AppError("house_style.too_large",
                   "That file is too large for a house style. A letterhead is usually well under 25 MB.");
  }
  try {
    return files::read(path, kMaxFileBytes + 1);  // it may have grown since
  } catch (const AppError&) {
    throw AppError("house_style.read", "That file could not be read.");
  }
}

std::optional<HouseStyle> house_style_choose(AppState& state) {
  const auto path = state.shell().ask(
      {.title = "Choose your house style", .filters = {{"Word document or template", {"docx", "dotx"}}}});
  // Cancelling answers with none and leaves the stored house style as it was.
  if (!path) return std::nullopt;
  // Read before the vault is taken, so a bad file is refused without touching the stored one.
  const Bytes file = read_house_style(*path);
  std::string name = text::repaired(path->filename().string());
  if (name.empty()) name = "House style";
  return state.with_vault([&](vault::Vault& vault) { return exports::house_style::set(vault, name, file); });
}

void house_style_remove(AppState& state) {
  state.with_vault(exports::house_style::remove);
}

}

void add_export_commands(Dispatcher& dispatcher) {
  dispatcher.add("text_export", text_export);
  dispatcher.add("text_save_as", text_save_as);
  dispatcher.add("house_style_get", house_style_get);
  dispatcher.add("house_style_choose", house_style_choose);
  dispatcher.add("house_style_remove", house_style_remove);
}

}
