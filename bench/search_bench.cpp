// Search in a workspace of 2,000 documents and 60,000 passages of about 1,000 bytes, each with a vector of
// 384 numbers, in the process: document search beside a plain full-text index of the same passages ranked by
// its own BM25, the passages of a long question beside an empty workspace's, the first search after the
// vault is opened, and the memory that the vectors take.
#include <malloc.h>

#include <cmath>
#include <random>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/embedding.h"
#include "db/workspace.h"
#include "dict/hostile_texts.h"
#include "documents/find.h"
#include "documents/passages.h"
#include "measure.h"
#include "prose.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

constexpr size_t kDocuments = 2000;
constexpr size_t kPassagesEach = 30;
constexpr size_t kPassageBytes = 1000;
constexpr size_t kDimensions = 384;
constexpr size_t kQueries = 100;

std::mt19937 random_numbers(1);
bench::MadeUpProse prose(random_numbers);

std::vector<float> any_vector() {
  std::normal_distribution<float> normal;
  std::vector<float> vector(kDimensions);
  float squares = 0;
  for (float& value : vector) {
    value = normal(random_numbers);
    squares += value * value;
  }
  for (float& value : vector) value /= std::sqrt(squares);
  return vector;
}

struct Large {
  Large() {
    db::Connection& conn = vault.conn;
    plain.execute(
        "CREATE VIRTUAL TABLE passage USING fts5(body, tokenize = 'porter unicode61 remove_diacritics 2')");
    db::workspace::insert(conn, {.id = "empty", .name = "Empty"});
    conn.transaction([&] {
      plain.transaction([&] {
        for (size_t d = 0; d < kDocuments; ++d) {
          const std::string id = text::concat("d", 10'000 + d);
          db::document::insert(conn, {.id = id,
                                      .workspace_id = vault.workspace_id,
                                      .name = text::concat(prose.words(2), ".txt"),
                                      .created_at = text::concat("2026-01-01T00:00:", d % 60)});
          for (size_t p = 0; p < kPassagesEach; ++p) {
            std::string body = "It is agreed that";
            while (body.size() < kPassageBytes) body += " " + prose.word();
            const std::string chunk_id = text::concat(id, "-", p);
            db::chunk::insert(
                conn, {chunk_id, id, vault.workspace_id, static_cast<uint32_t>(p), std::nullopt, body, body});
            db::embedding::insert(conn, vault.workspace_id, chunk_id, kModel, any_vector());
            plain.execute("INSERT INTO passage VALUES (?)", body);
          }
        }
      });
    });
    // As the application merges it once a folder's files are read.
    if (db::chunk::owe_merge_if_in_pieces(conn)) {
      while (!db::chunk::merge_index_some(conn)) {
      }
    }
    for (size_t i = 0; i < kQueries; ++i) queries.push_back(prose.words(1 + i % 4));
    while (long_question.size() < 5000) long_question += " " + prose.word();
  }

  std::optional<documents::Meaning> meaning() {
    return documents::Meaning{std::string(kModel), any_vector(), 0.5F};
  }

  static constexpr std::string_view kModel = "m@1";
  test::TestVault vault;
  test::TempFolder plain_folder;
  db::Connection plain{plain_folder / "plain.db"};
  std::vector<std::string> queries;
  std::string long_question = "What does the agreement say about";
};

Large& large() {
  static Large made;
  return made;
}

void find(benchmark::State& state) {
  Large& l = large();
  db::Connection& conn = l.vault.conn;
  std::vector<double> seconds, plain_seconds;
  for (auto _ : state) {
    for (const std::string& query : l.queries) {
      const auto meaning = l.meaning();
      seconds.push_back(bench::seconds_of(
          [&] { documents::find_documents(conn, l.vault.workspace_id, query, meaning, 20); }));
      const std::string any =
          text::join(lists::map(db::chunk::query_terms(query),
                                [](const std::string& term) { return "\"" + term + "\""; }),
                     " OR ");
      plain_seconds.push_back(bench::seconds_of([&] {
        l.plain.query("SELECT rowid FROM passage WHERE passage MATCH ?1 ORDER BY bm25(passage) LIMIT 20", any)
            .all<int64_t>();
      }));
    }
  }
  state.counters["median_ms"] = 1000 * bench::median(seconds);
  state.counters["p95_ms"] = 1000 * bench::p95(seconds);
  state.counters["plain_bm25_p95_ms"] = 1000 * bench::p95(plain_seconds);
  state.counters["p95_times_plain_bm25"] = bench::p95(seconds) / bench::p95(plain_seconds);
}
BENCHMARK(find)->Iterations(1)->Unit(benchmark::kMillisecond);

void long_question(benchmark::State& state) {
  Large& l = large();
  db::Connection& conn = l.vault.conn;
  const auto meaning = l.meaning();
  std::vector<double> full, empty;
  for (auto _ : state) {
    // One workspace after the other, as a user asks: the connection keeps one workspace's vectors.
    for (int i = 0; i < 9; ++i) {
      full.push_back(bench::seconds_of(
          [&] { documents::ranked_passages(conn, l.vault.workspace_id, l.long_question, meaning); }));
    }
    for (int i = 0; i < 9; ++i) {
      empty.push_back(
          bench::seconds_of([&] { documents::ranked_passages(conn, "empty", l.long_question, meaning); }));
    }
  }
  state.counters["ranked_ms"] = 1000 * bench::median(full);
  state.counters["empty_workspace_ms"] = 1000 * bench::median(empty);
  state.counters["times_empty_workspace"] = bench::median(full) / bench::median(empty);
}
BENCHMARK(long_question)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the list and its parts take on the heap, each allocation with the allocator's 16 bytes; the process's
// memory would not fall by it when the list goes, since the allocator keeps most of what is freed.
double megabytes_held(const std::vector<db::embedding::Embedded>& vectors) {
  constexpr size_t kAllocatorBytes = 16;
  constexpr size_t kShortestOnHeap = 16;
  const auto text = [](const std::string& s) {
    return s.size() < kShortestOnHeap ? 0 : s.capacity() + 1 + kAllocatorBytes;
  };
  size_t bytes = vectors.capacity() * sizeof(db::embedding::Embedded);
  for (const auto& [chunk_id, document_id, vector] : vectors) {
    bytes += text(chunk_id) + text(document_id) + vector.values.capacity() + kAllocatorBytes;
  }
  return static_cast<double>(bytes) / 1e6;
}

// The vault opened again: its caches are empty. Then again, with its vectors read into the cache as the
// application reads them once a vault is open; again for the first search by words alone; and the memory
// that the cached vectors hold, beside all that the two searches added (pages read, passages known).
void first_after_opening(benchmark::State& state) {
  Large& l = large();
  const auto open = [&] {
    return vault::open_as(l.vault.folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts);
  };
  for (auto _ : state) {
    malloc_trim(0);
    const double before = bench::megabytes_of("VmRSS");
    const vault::Vault again = open();
    state.counters["first_find_ms"] =
        1000 * bench::seconds_of([&] {
          documents::find_documents(again.conn(), l.vault.workspace_id, l.queries[1], l.meaning(), 20);
        });
    state.counters["second_find_ms"] =
        1000 * bench::seconds_of([&] {
          documents::find_documents(again.conn(), l.vault.workspace_id, l.queries[2], l.meaning(), 20);
        });
    malloc_trim(0);
    state.counters["searched_MB"] = bench::megabytes_of("VmRSS") - before;
    state.counters["vectors_MB"] =
        megabytes_held(*db::embedding::all_cached(again.conn(), l.vault.workspace_id, Large::kModel));

    // As the application does in the background once the vault is open, a step at a time: the first search
    // then finds the vectors cached.
    const vault::Vault cached = open();
    state.counters["caching_ms"] =
        1000 * bench::seconds_of([&] {
          while (!db::embedding::cache_some(cached.conn(), l.vault.workspace_id, Large::kModel, 2'000)) {
          }
        });
    state.counters["first_find_once_cached_ms"] =
        1000 * bench::seconds_of([&] {
          documents::find_documents(cached.conn(), l.vault.workspace_id, l.queries[1], l.meaning(), 20);
        });

    const vault::Vault by_words = open();
    state.counters["first_find_by_words_ms"] =
        1000 * bench::seconds_of([&] {
          documents::find_documents(by_words.conn(), l.vault.workspace_id, l.queries[1], std::nullopt, 20);
        });
  }
}
BENCHMARK(first_after_opening)->Iterations(1)->Unit(benchmark::kMillisecond);

}
}
