// A core with a stub service, and the verbs of a user with documents.
#pragma once

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/entity.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor::test {

inline std::string repeated(std::string_view part, size_t times) {
  return text::join(std::vector(times, part), "");
}

inline std::vector<std::string> texts_of(const json::Value& records, std::string_view key) {
  return lists::map(records.items(), [&](const json::Value& item) { return std::string(item[key].text()); });
}

// The service is a base before the core, so that it outlives the core's background jobs.
struct WithService {
  StubService service;
};

class DocumentsTest : public WithService, public CoreTest {
 protected:
  DocumentsTest() { state.use_detector(service.client()); }

  // A command about the workspace.
  json::Value ask(std::string_view command, json::Object args = {}) {
    args.emplace_back("workspace_id", workspace_id);
    return call(command, args);
  }

  json::Value add_path(const fs::path& path) { return ask("document_add", {{"path", path.string()}}); }

  // The new document's id. A form feed starts a page, and so a passage.
  std::string add(const std::string& name, std::string_view content) {
    const json::Value document = add_path(write_file(folder / "in" / name, content));
    settle();
    return std::string(document["id"].text());
  }

  // Runs an operation that takes the connection and the workspace first.
  auto stored(auto operation, const auto&... arguments) {
    return state.with_conn([&](db::Connection& conn) { return operation(conn, workspace_id, arguments...); });
  }

  std::vector<std::string> names() { return texts_of(ask("document_list"), "name"); }

  std::vector<std::string> tokenized(std::string_view document_id) {
    return lists::map(stored(db::chunk::list_for_document, document_id), &Chunk::text_tokenized);
  }

  // The values of the entries that are not erased.
  std::vector<std::string> dictionary() {
    return lists::without(lists::map(stored(db::entity::list), &Entity::canonical_value), {""});
  }

  size_t blobs() const {
    return std::ranges::count_if(fs::recursive_directory_iterator(vault_folder),
                                 [](const auto& entry) { return entry.path().extension() == ".bin"; });
  }

  // From now on such statements fail, as on a full disk: "INSERT ON chunk WHEN new.ordinal = 1".
  void break_storage(std::string_view statements) {
    state.with_conn([&](db::Connection& conn) {
      conn.execute_script(text::concat("CREATE TEMP TRIGGER broken BEFORE ", statements,
                                       " BEGIN SELECT RAISE(FAIL, ''); END"));
    });
  }
};

}
