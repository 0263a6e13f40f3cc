/*
 * Shows GTK's native file chooser without blocking and passes on the chosen path, or nothing when
 * the user cancels. A chosen path may still gain an extension; if that new name is taken, a second
 * question follows, and a refusal there brings the chooser back. The native object lives through
 * all these rounds until finish releases it.
 */
#include "shell/file_dialog.h"

#include "base/text.h"
#include "shell/glib.h"

namespace quelmor::shell {
namespace {

GtkFileChooserAction action_of(DialogKind kind) {
  if (kind == DialogKind::Save) return GTK_FILE_CHOOSER_ACTION_SAVE;
  return kind == DialogKind::Folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

// GTK's patterns heed case, and scanners like to write "SCAN.PDF".
std::string pattern_for(std::string_view extension) {
  // "pdf" gives "*.[pP][dD][fF]".
  std::string pattern = "*.";
  for (char c : extension) pattern += {'[', g_ascii_tolower(c), g_ascii_toupper(c), ']'};
  return pattern;
}

void add_filter(GtkFileChooser* chooser, const FileFilter& wanted) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, wanted.name.c_str());
  for (const auto& extension : wanted.extensions) {
    gtk_file_filter_add_pattern(filter, pattern_for(extension).c_str());
  }
  gtk_file_chooser_add_filter(chooser, filter);
}

void confirm_overwrite(GtkWindow* parent, const fs::path& path, std::function<void(bool)> decided) {
  GtkWidget* question =
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_CANCEL,
                             "A file named “%s” already exists. Do you want to replace it?",
                             text::repaired(path.filename().string()).c_str());
  gtk_dialog_add_button(GTK_DIALOG(question), "_Replace", GTK_RESPONSE_ACCEPT);
  // Closing the question without a choice also arrives as a response, and counts as no.
  connect(question, "response", [=](int response) {
    decided(response == GTK_RESPONSE_ACCEPT);
    gtk_widget_destroy(question);
  });
  gtk_widget_show(question);
}

}

void show_file_dialog(GtkWindow* parent, const Dialog& dialog, DialogAnswer answer) {
  auto* native = GTK_NATIVE_DIALOG(
      gtk_file_chooser_native_new(dialog.title.c_str(), parent, action_of(dialog.kind), nullptr, nullptr));
  auto* chooser = GTK_FILE_CHOOSER(native);
  for (const FileFilter& filter : dialog.filters) add_filter(chooser, filter);
  if (dialog.kind == DialogKind::Save) {
    gtk_file_chooser_set_current_name(chooser, dialog.name.c_str());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, true);
  }

  const auto finish = [=](std::optional<fs::path> path) {
    answer(std::move(path));
    // The last reference must not go inside the "response" handler: it would destroy the lambda
    // that is still running, together with its captures.
    post([=] { g_object_unref(native); });
  };
  connect(native, "response", [=](int response) {
    const OwnedText chosen(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(chooser)
                                                           : nullptr);
    if (!chosen) return finish(std::nullopt);

    // The chooser has asked about the name as typed, but not about the one with its extension added.
    const fs::path path = dialog.completed(chosen.get());
    // An unchanged path was settled in the chooser itself, and a new one that names no file has
    // nothing to replace.
    if (path == chosen.get() || !files::is_file(path)) return finish(path);
    confirm_overwrite(parent, path, [=](bool replace) {
      if (replace) return finish(path);
      // GTK hides the chooser on every response, so it has to be shown again.
      gtk_native_dialog_show(native);
    });
  });
  gtk_native_dialog_set_modal(native, true);
  gtk_native_dialog_show(native);
}

}
