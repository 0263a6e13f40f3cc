/*
 * Sorts the scanned files into new, changed, due for another reading and unchanged, by comparing
 * them with the stored documents, which are looked up by relative path. Each match is taken out of
 * the map, so what is left at the end is the documents with no file in the scan.
 */
#include "folder/plan.h"

#include <map>

#include "base/lists.h"
#include "db/document.h"
#include "documents/kinds.h"

namespace quelmor::folder {
namespace {

bool reads_better_now(const Document& document) {
  using namespace documents;
  // A document of any other kind is left as it is, however old its reader.
  return document.reader < kReader &&
         lists::contains(std::array{kPdfMime, kWordMime, kWorkbookMime}, document.mime);
}

// A file rewritten within a second keeps its size and its second. A time stored without its
// nanoseconds, by an older version, is learnt again from the file.
bool same_file(const Document& stored, const FolderFile& file) {
  return stored.size == file.size && stored.source_modified == file.modified &&
         stored.source_modified_ns == file.modified_ns;
}

}

Plan plan(db::Connection& conn, db::Id workspace_id, const Scan& scan) {
  std::map<std::string, Document> stored;
  for (const Document& document : db::document::from_folder(conn, workspace_id)) {
    stored[*document.source_path] = document;
  }

  Plan plan;
  std::vector<Work> changed, reread;
  for (const FolderFile& file : scan.files) {
    const auto match = stored.extract(file.rel_path);
    if (!match) {
      plan.work.push_back({file});
    } else if (!same_file(match.mapped(), file)) {
      changed.push_back({file, match.mapped()});
    } else if (reads_better_now(match.mapped())) {
      reread.push_back({file, match.mapped(), /*reread=*/true});
    } else {
      ++plan.unchanged;
    }
  }
  lists::append(plan.work, std::move(changed));
  lists::append(plan.work, std::move(reread));

  for (const auto& [path, document] : stored) {
    // Being absent from the list is not enough: a file in a folder that could not be read to its
    // end may still exist, and is not reported as missing.
    if (scan.rules_out(path)) plan.missing.push_back({document.id, document.name, path});
  }
  return plan;
}

}
