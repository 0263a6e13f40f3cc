// Search quality on judged test collections (texts, questions, and which texts answer each): nDCG@10 and
// recall@100 of a plain full-text BM25 over the same texts, of each embedding model found alone (the cosine
// of question and text), and of the product's document search by words alone and with each model's
// meaning; and each model's time to embed a question and a text on two threads, and to index 60,000 passages
// of about 1,000 bytes at the pace of a batch of 64. One collection of abstracts is read where the samples
// lie, and nothing of it is kept; the other, short clauses in four languages with questions in their own
// words and in others, each judged against every clause that answers it, lies beside this file.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "base/files.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/embedding.h"
#include "documents/find.h"
#include "meaning/model_embedder.h"
#include "measure.h"
#include "support/temp_folder.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using sidecar::Embedder;

constexpr int kThreads = 2;
const fs::path kAbstracts = fs::path(SHARED_SAMPLES) / "retrieval";
const fs::path kClauses = fs::path(BENCH_DATA) / "retrieval";

struct Record {
  std::string id;
  std::string text;  // the title, then the text
};

// Records of ".I <id>" followed by fields (".T", ".A", ".W", ".X" and the like), each a line of its own.
std::vector<Record> records_of(const fs::path& file, const std::set<std::string>& kept_fields) {
  std::ifstream in(file);
  std::vector<Record> records;
  std::string line;
  bool keeping = false;
  while (std::getline(in, line)) {
    if (line.starts_with(".I ")) {
      records.push_back({std::string(text::trim(std::string_view(line).substr(3))), ""});
      keeping = false;
    } else if (line.size() == 2 && line[0] == '.') {
      keeping = kept_fields.contains(line.substr(1));
      if (keeping && !records.empty() && !records.back().text.empty()) records.back().text += "\n";
    } else if (keeping && !records.empty()) {
      if (!records.back().text.empty() && !records.back().text.ends_with('\n')) records.back().text += " ";
      records.back().text += text::trim(line);
    }
  }
  return records;
}

struct Collection {
  std::string name;
  std::vector<Record> abstracts;
  std::vector<Record> questions;                          // those with judgments alone
  std::map<std::string, std::set<std::string>> relevant;  // by question id
};

Collection read_collection(std::string name, const fs::path& texts, const fs::path& questions,
                           const fs::path& judgments) {
  Collection c{.name = std::move(name)};
  c.abstracts = records_of(texts, {"T", "W"});
  std::ifstream judged(judgments);
  std::string question, abstract;
  double ignored = 0;
  while (judged >> question >> abstract >> ignored >> ignored) c.relevant[question].insert(abstract);
  for (Record& q : records_of(questions, {"T", "W"})) {
    if (c.relevant.contains(q.id)) c.questions.push_back(std::move(q));
  }
  return c;
}

const std::vector<Collection>& collections() {
  static const std::vector<Collection> read = [] {
    std::vector<Collection> all;
    if (files::is_folder(kAbstracts)) {
      all.push_back(read_collection("abstracts", kAbstracts / "CISI.ALL", kAbstracts / "CISI.QRY",
                                    kAbstracts / "CISI.REL"));
    }
    all.push_back(read_collection("clauses", kClauses / "passages.txt", kClauses / "questions.txt",
                                  kClauses / "judgments.txt"));
    return all;
  }();
  return read;
}

struct Figures {
  double ndcg10 = 0;
  double recall100 = 0;
  size_t empty = 0;  // questions without a result
};

// Binary judgments; each ranking holds abstract ids, best first.
Figures judge(const Collection& c, const std::vector<std::vector<std::string>>& rankings) {
  Figures f;
  for (size_t q = 0; q < c.questions.size(); ++q) {
    const auto& relevant = c.relevant.at(c.questions[q].id);
    const auto& ranking = rankings[q];
    double dcg = 0, ideal = 0;
    size_t found = 0;
    for (size_t i = 0; i < ranking.size() && i < 100; ++i) {
      if (!relevant.contains(ranking[i])) continue;
      ++found;
      if (i < 10) dcg += 1 / std::log2(static_cast<double>(i) + 2);
    }
    for (size_t i = 0; i < std::min<size_t>(10, relevant.size()); ++i)
      ideal += 1 / std::log2(static_cast<double>(i) + 2);
    f.ndcg10 += dcg / ideal;
    f.recall100 += static_cast<double>(found) / static_cast<double>(relevant.size());
    f.empty += ranking.empty() ? 1 : 0;
  }
  f.ndcg10 /= static_cast<double>(c.questions.size());
  f.recall100 /= static_cast<double>(c.questions.size());
  return f;
}

void report(benchmark::State& state, const Figures& f) {
  state.counters["nDCG10"] = f.ndcg10;
  state.counters["R100"] = f.recall100;
  state.counters["no_result"] = static_cast<double>(f.empty);
}

// FTS5's own ranking, its default tokenizer, any word of the question.
void measure_bm25(benchmark::State& state, const Collection* collection) {
  const Collection& c = *collection;
  const test::TempFolder folder;
  db::Connection conn(folder / "bm25.db");
  conn.execute("CREATE VIRTUAL TABLE abstract USING fts5(id UNINDEXED, body)");
  for (const Record& a : c.abstracts) conn.execute("INSERT INTO abstract VALUES (?, ?)", a.id, a.text);
  std::vector<std::vector<std::string>> rankings;
  for (auto _ : state) {
    rankings.clear();
    for (const Record& q : c.questions) {
      std::string match;
      for (const std::string& word : db::chunk::query_terms(q.text)) {
        match += text::concat(match.empty() ? "" : " OR ", "\"", word, "\"");
      }
      rankings.push_back(conn.query("SELECT id FROM abstract WHERE abstract MATCH ? ORDER BY bm25(abstract) "
                                    "LIMIT 100",
                                    match)
                             .all<std::string>());
    }
  }
  report(state, judge(c, rankings));
}

// A model's vectors of every abstract and question, made once.
struct Embedded {
  std::string name;
  float threshold = 0;
  std::vector<std::vector<float>> abstracts, questions;
  double query_ms = 0, short_query_ms = 0, passage_ms = 0, megabytes = 0;
  double index_60k_minutes = 0;
};

constexpr size_t kIndexedPassageBytes = 1000;
constexpr size_t kIndexBatch = 64;  // as the indexer sends them
constexpr double kPassagesToIndex = 60'000;

// Passages of about 1,000 bytes cut from the collection's texts, at a blank.
std::vector<std::string> thousand_byte_passages(const Collection& c) {
  std::string all;
  for (const Record& a : c.abstracts) all += a.text + " ";
  std::vector<std::string> passages;
  for (size_t at = 0; passages.size() < kIndexBatch && at < all.size();) {
    size_t end = std::min(all.size(), at + kIndexedPassageBytes);
    while (end < all.size() && all[end] != ' ') ++end;
    passages.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  while (!passages.empty() && passages.size() < kIndexBatch) passages.push_back(passages.front());
  return passages;
}

const Embedded& embedded(const Collection& c, const sidecar::EmbedModel& model) {
  static std::map<std::tuple<std::string_view, std::string_view, model::Precision>, Embedded> made;
  const std::tuple key{std::string_view(c.name), model.name, model.precision};
  if (const auto found = made.find(key); found != made.end()) return found->second;
  malloc_trim(0);
  const double before = bench::megabytes_of("VmRSS");
  model::WorkQueue queue(kThreads);
  const sidecar::ModelEmbedder embedder(files::resources_folder().value() / "models" / model.name, model,
                                        queue);
  Embedded e{.name = embedder.model().name, .threshold = embedder.model().threshold};
  std::vector<double> query_ms, passage_ms;
  for (const Record& q : c.questions) {
    query_ms.push_back(1000 * bench::seconds_of([&] {
                         e.questions.push_back(
                             embedder.embed(std::vector{q.text}, Embedder::Use::Query).at(0));
                       }));
  }
  for (const Record& a : c.abstracts) {
    passage_ms.push_back(1000 * bench::seconds_of([&] {
                           e.abstracts.push_back(
                               embedder.embed(std::vector{a.text}, Embedder::Use::Passage).at(0));
                         }));
  }
  std::vector<double> short_ms;
  for (int i = 0; i < 20; ++i) {
    short_ms.push_back(
        1000 * bench::seconds_of([&] {
          embedder.embed(std::vector<std::string>{"papers on acoustic wave propagation in reacting gases"},
                         Embedder::Use::Query);
        }));
  }
  e.short_query_ms = bench::median(short_ms);
  const auto batch = thousand_byte_passages(c);
  const double batch_seconds = bench::seconds_of([&] { embedder.embed(batch, Embedder::Use::Passage); });
  e.index_60k_minutes = batch_seconds / static_cast<double>(batch.size()) * kPassagesToIndex / 60;
  e.megabytes = bench::megabytes_of("VmRSS") - before;
  e.query_ms = bench::median(query_ms);
  e.passage_ms = bench::median(passage_ms);
  return made[key] = std::move(e);
}

float dot(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// The cosine of each question with every abstract; also the threshold at which closeness best tells the
// judged abstracts from the rest (by F1 over all pairs).
void measure_meaning(benchmark::State& state, const Collection* collection,
                     const sidecar::EmbedModel* model) {
  const Collection& c = *collection;
  std::vector<std::vector<std::string>> rankings;
  double best_f1 = 0, best_threshold = 0;
  for (auto _ : state) {
    const Embedded& e = embedded(c, *model);
    state.SetLabel(e.name);
    rankings.clear();
    std::vector<std::pair<float, bool>> pairs;
    size_t judged = 0;
    for (size_t q = 0; q < c.questions.size(); ++q) {
      const auto& relevant = c.relevant.at(c.questions[q].id);
      judged += relevant.size();
      std::vector<std::pair<float, size_t>> scored;
      for (size_t a = 0; a < c.abstracts.size(); ++a) {
        scored.emplace_back(dot(e.questions[q], e.abstracts[a]), a);
        pairs.emplace_back(scored.back().first, relevant.contains(c.abstracts[a].id));
      }
      std::ranges::sort(scored, std::greater());
      std::vector<std::string> ranking;
      for (size_t i = 0; i < std::min<size_t>(100, scored.size()); ++i)
        ranking.push_back(c.abstracts[scored[i].second].id);
      rankings.push_back(std::move(ranking));
    }
    std::ranges::sort(pairs, std::greater());
    size_t hits = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      hits += pairs[i].second ? 1 : 0;
      const double f1 = 2.0 * static_cast<double>(hits) / static_cast<double>(i + 1 + judged);
      if (f1 > best_f1) best_f1 = f1, best_threshold = pairs[i].first;
    }
    state.counters["query_ms"] = e.query_ms;
    state.counters["short_query_ms"] = e.short_query_ms;
    state.counters["passage_ms"] = e.passage_ms;
    state.counters["model_MB"] = e.megabytes;
    state.counters["index_60k_min"] = e.index_60k_minutes;
    state.counters["threshold"] = best_threshold;
    state.counters["F1"] = best_f1;
  }
  report(state, judge(c, rankings));
}

// The product's document search over a vault of one document a abstract, each one passage, with the
// model's vectors stored, or by words alone without a model.
void measure_find(benchmark::State& state, const Collection* collection, const sidecar::EmbedModel* model) {
  const Collection& c = *collection;
  test::TestVault vault;
  db::Connection& conn = vault.conn;
  const Embedded* e = model ? &embedded(c, *model) : nullptr;
  const std::string name = e ? e->name : "words";
  conn.transaction([&] {
    for (size_t a = 0; a < c.abstracts.size(); ++a) {
      const Record& r = c.abstracts[a];
      db::document::insert(conn, {.id = r.id,
                                  .workspace_id = vault.workspace_id,
                                  .name = "abstract.txt",
                                  .created_at = text::concat("2026-01-01T00:00:", a % 60)});
      db::chunk::insert(conn, {r.id, r.id, vault.workspace_id, 0, std::nullopt, r.text, r.text});
      if (e) db::embedding::insert(conn, vault.workspace_id, r.id, name, e->abstracts[a]);
    }
  });
  std::vector<std::vector<std::string>> rankings;
  for (auto _ : state) {
    state.SetLabel(name);
    rankings.clear();
    for (size_t q = 0; q < c.questions.size(); ++q) {
      std::optional<documents::Meaning> meaning;
      if (e) meaning = documents::Meaning{name, e->questions[q], e->threshold};
      std::vector<std::string> ranking;
      for (const documents::Found& found :
           documents::find_documents(conn, vault.workspace_id, c.questions[q].text, meaning, 100)) {
        ranking.push_back(found.document.id);
      }
      rankings.push_back(std::move(ranking));
    }
  }
  report(state, judge(c, rankings));
}

// Each model present, in floats and quantised, whichever the service runs it in.
std::vector<sidecar::EmbedModel> present_models() {
  std::vector<sidecar::EmbedModel> present;
  const auto resources = files::resources_folder();
  for (sidecar::EmbedModel model : sidecar::kEmbedModels) {
    if (!resources || !files::is_folder(*resources / "models" / model.name)) continue;
    for (const model::Precision precision : {model::Precision::Float32, model::Precision::Int8}) {
      model.precision = precision;
      present.push_back(model);
    }
  }
  return present;
}

std::string name_of(const sidecar::EmbedModel& model) {
  return text::concat(model.name, model.precision == model::Precision::Int8 ? "@int8" : "");
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Collection& c : collections()) {
    const auto named = [&](std::string_view what) { return text::concat(c.name, "/", what); };
    benchmark::RegisterBenchmark(named("bm25").c_str(), measure_bm25, &c)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(named("find/words").c_str(), measure_find, &c, nullptr)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    static const std::vector<sidecar::EmbedModel> models = present_models();
    for (const sidecar::EmbedModel& each : models) {
      const sidecar::EmbedModel* model = &each;
      benchmark::RegisterBenchmark(named(text::concat("meaning/", name_of(each))).c_str(), measure_meaning,
                                   &c, model)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
      benchmark::RegisterBenchmark(named(text::concat("find/", name_of(each))).c_str(), measure_find, &c,
                                   model)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}
}
