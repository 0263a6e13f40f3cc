/*
 * Keeps the list of opened vaults in a JSON file. Each change reads the whole file, edits the
 * entries of this computer and replaces the file, all under one lock. Listing takes no lock and
 * looks on disk to see whether each vault is still there.
 */
#include "vault/known.h"

#include <mutex>

#include "base/json.h"
#include "base/lists.h"
#include "vault/header.h"
#include "vault/location.h"

namespace quelmor::vault::known {
namespace {

// Lists under other keys are carried along and never shown.
const std::string kOwner = "this-computer";

struct Book {
  std::map<std::string, std::vector<Entry>> accounts;

  static constexpr std::array json_defaulted{"accounts"};
};
BOOST_DESCRIBE_STRUCT(Book, (), (accounts))

Book read(const fs::path& file) {
  try {
    return json::read<Book>(chars_of(files::read(file)));
  } catch (const AppError&) {
    return {};
  }
}

void rewrite(const fs::path& file, const std::function<void(std::vector<Entry>&)>& change) {
  // Shared by all calls in the process and held from the read to the replacement. Otherwise two
  // changes at once would start from the same book, and the later one would drop the earlier.
  static std::mutex one_at_a_time;
  const std::scoped_lock lock(one_at_a_time);
  Book book = read(file);
  change(book.accounts[kOwner]);
  // Indexing the map creates a missing list, so an empty one is taken out again before the book is
  // written.
  if (book.accounts[kOwner].empty()) book.accounts.erase(kOwner);
  // The application's data folder, which an older version made for all to read.
  files::make_private_folders(file.parent_path());
  files::make_private(file.parent_path());
  files::replace(file, fs::path(file).replace_extension(".json.partial"),
                 bytes_of(json::dump_pretty(json::encode(book))));
}

// The last part that is neither empty nor "." gives the name, so "/data/work.vault/" shows as
// "work" despite its closing slash.
std::string display_name(const fs::path& folder, const std::string& stored_path) {
  std::string name;
  for (const fs::path& part : folder.relative_path()) {
    if (!part.empty() && part != ".") name = part;
  }
  if (name.empty() || name == "..") name = stored_path;
  constexpr std::string_view kEnding = ".vault";
  if (name.ends_with(kEnding)) name.resize(name.size() - kEnding.size());
  return name;
}

}

void record(const fs::path& file, const Entry& entry) {
  rewrite(file, [&](std::vector<Entry>& entries) {
    // Both tests are needed: a moved vault keeps its id under a new path, and a new vault may
    // stand at an old path.
    std::erase_if(entries,
                  [&](const Entry& old) { return old.path == entry.path || old.vault_id == entry.vault_id; });
    entries.push_back(entry);
  });
}

void forget(const fs::path& file, std::string_view path) {
  rewrite(file, [&](std::vector<Entry>& entries) {
    std::erase_if(entries, [&](const Entry& old) { return old.path == path; });
  });
}

std::vector<Known> list(const fs::path& file) {
  std::vector<Entry> entries = read(file).accounts[kOwner];
  // The times are compared as text, so they must share one format that sorts by time.
  std::ranges::stable_sort(entries, std::greater(), &Entry::last_opened);
  return lists::map(entries, [](const Entry& entry) {
    const fs::path folder = resolve(entry.path);
    return Known{entry.path, display_name(folder, entry.path), entry.last_opened,
                 files::is_file(folder / kHeaderFile)};
  });
}

}
