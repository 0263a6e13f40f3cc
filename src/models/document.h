// Stored files and their passages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/traits.h"

namespace quelmor {

struct Document {
  std::string id;
  std::string workspace_id;
  std::string name;
  std::string mime;
  uint64_t size = 0;
  std::optional<uint32_t> pages;
  std::optional<std::string> source_path;  // for a file of the workspace's folder
  uint8_t tier = 1;
  uint32_t identities_found = 0;
  uint32_t chunks = 0;  // counted when the row is read
  std::string created_at;
  std::optional<std::string> indexed_at;

  // Known only in the reply to an import; they are not stored.
  std::vector<uint32_t> ocr_pages;
  std::vector<uint32_t> unread_pages;

  // These never reach the page.
  std::string blob_id;
  std::optional<int64_t> source_modified;      // seconds since 1970
  std::optional<uint32_t> source_modified_ns;  // and nanoseconds within that second
  std::optional<std::string> source_hash;
  uint32_t reader = 1;

  static constexpr std::array json_omit_empty{"ocr_pages", "unread_pages"};
};
BOOST_DESCRIBE_STRUCT(Document, (),
                      (id, workspace_id, name, mime, size, pages, source_path, tier, identities_found, chunks,
                       created_at, indexed_at, ocr_pages, unread_pages))

// How far the reading of a document that is being added, or read again, has come: its passages that the
// detection service has read, of all of them. Sent as "document-progress".
struct DocumentProgress {
  std::string workspace_id;
  std::string name;
  uint64_t read = 0;
  uint64_t total = 0;
};
BOOST_DESCRIBE_STRUCT(DocumentProgress, (), (workspace_id, name, read, total))

struct Chunk {
  std::string id;
  std::string document_id;
  std::string workspace_id;
  uint32_t ordinal = 0;
  std::optional<uint32_t> page;
  std::string text_real;
  std::string text_tokenized;
};
BOOST_DESCRIBE_STRUCT(Chunk, (), (id, document_id, workspace_id, ordinal, page, text_real, text_tokenized))

}
