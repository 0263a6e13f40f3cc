// What the core needs of the program around it: the window, the driver, or a test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"

namespace quelmor {

enum class DialogKind { Open, Folder, Save };
constexpr auto words_of(DialogKind) {
  return std::array{"open", "folder", "save"};
}

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the full stop
};

struct Dialog {
  DialogKind kind = DialogKind::Open;
  std::string title;
  std::string name;  // the file name that a save dialog proposes
  std::vector<FileFilter> filters;

  // The path that a choice stands for: a save dialog adds the first filter's extension to a name that
  // has none of its filters' extensions.
  fs::path completed(fs::path chosen) const;
};
BOOST_DESCRIBE_STRUCT(Dialog, (), (kind, title, name))

// Every member may be called from any thread but the window's own.
class Shell {
 public:
  virtual ~Shell() = default;

  // Events reach the page in the order of the calls.
  virtual void emit(std::string_view event, const json::Value& payload) = 0;

  // Waits for the user; absent when they cancelled. The answer is already `completed`.
  virtual std::optional<fs::path> ask(const Dialog& dialog) = 0;

  // Where the list of known vaults is kept. The folder need not exist.
  virtual std::optional<fs::path> find_data_folder() = 0;

  // The open vault was locked or replaced: whatever is held back for the page must go.
  virtual void forget_vault() {}
};

// Throws "app.path" when the shell knows none.
fs::path data_folder(Shell& shell);

// The user's XDG data folder joined with the application's identifier.
std::optional<fs::path> xdg_data_folder();

}
