#include "db/search_function.h"

#include <libstemmer.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/statement.h"

namespace quelmor::db {
namespace {

// The usual constants of BM25, which the index's own ranking uses too.
constexpr double kSaturation = 1.2;     // k1: how soon a word's repetitions stop counting
constexpr double kLengthWeight = 0.75;  // b: how much a long passage's length takes away
constexpr double kLeastRarity = 1e-6;   // a word in most passages still counts a little
constexpr int kText = 0;                // the column of the passage's words

// What one query's phrases weigh, worked out at its first row.
struct Rarity {
  std::vector<double> of_phrase;  // the inverse document frequency of each phrase from the first on
  double ideal = 0;               // their sum: the score of an average passage that holds each once
  double average_length = 1;
  bool told = false;  // the first row's answer has given the phrases' shares
};

int count_row(const Fts5ExtensionApi*, Fts5Context*, void* rows) {
  ++*static_cast<int64_t*>(rows);
  return SQLITE_OK;
}

Rarity* rarity_of(const Fts5ExtensionApi* api, Fts5Context* fts, int first, int* failed) {
  if (auto* known = static_cast<Rarity*>(api->xGetAuxdata(fts, 0))) return known;
  auto rarity = std::make_unique<Rarity>();
  sqlite3_int64 rows = 0;
  sqlite3_int64 tokens = 0;
  if ((*failed = api->xRowCount(fts, &rows)) != SQLITE_OK) return nullptr;
  if ((*failed = api->xColumnTotalSize(fts, kText, &tokens)) != SQLITE_OK) return nullptr;
  rarity->average_length = rows > 0 && tokens > 0 ? static_cast<double>(tokens) / rows : 1;
  for (int phrase = std::max(first, 0); phrase < api->xPhraseCount(fts); ++phrase) {
    int64_t holding = 0;
    if ((*failed = api->xQueryPhrase(fts, phrase, &holding, count_row)) != SQLITE_OK) return nullptr;
    const double n = static_cast<double>(rows);
    const double h = static_cast<double>(holding);
    rarity->of_phrase.push_back(std::max(std::log((n - h + 0.5) / (h + 0.5)), kLeastRarity));
    rarity->ideal += rarity->of_phrase.back();
  }
  Rarity* kept = rarity.get();
  if ((*failed = api->xSetAuxdata(fts, rarity.release(), [](void* p) { delete static_cast<Rarity*>(p); })) !=
      SQLITE_OK) {
    return nullptr;
  }
  return kept;
}

void passage_terms(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int count,
                   sqlite3_value** arguments) {
  const int first = std::max(count > 0 ? sqlite3_value_int(arguments[0]) : 0, 0);
  int failed = SQLITE_OK;
  Rarity* rarity = rarity_of(api, fts, first, &failed);
  if (!rarity) return sqlite3_result_error_code(result, failed);

  const size_t phrases = rarity->of_phrase.size();
  // Each row of a query that matches most of the vault needs them: they are kept for the next.
  thread_local std::vector<int> held;
  held.assign(phrases, 0);
  int instances = 0;
  if ((failed = api->xInstCount(fts, &instances)) != SQLITE_OK)
    return sqlite3_result_error_code(result, failed);
  for (int i = 0; i < instances; ++i) {
    int phrase = 0, column = 0, offset = 0;
    if ((failed = api->xInst(fts, i, &phrase, &column, &offset)) != SQLITE_OK) {
      return sqlite3_result_error_code(result, failed);
    }
    if (column == kText && phrase >= first) ++held[phrase - first];
  }
  int length = 0;
  if ((failed = api->xColumnSize(fts, kText, &length)) != SQLITE_OK) {
    return sqlite3_result_error_code(result, failed);
  }
  const double length_norm =
      kSaturation * (1 - kLengthWeight + kLengthWeight * length / rarity->average_length);
  double score = 0;
  for (size_t phrase = 0; phrase < phrases; ++phrase) {
    const double times = held[phrase];
    score += rarity->of_phrase[phrase] * times * (kSaturation + 1) / (times + length_norm);
  }

  PassageTerms answer;
  answer.head.words = rarity->ideal > 0 ? score / rarity->ideal : 0;
  if (!rarity->told) {
    for (const double phrase : rarity->of_phrase) {
      answer.shares.push_back(rarity->ideal > 0 ? phrase / rarity->ideal : 0);
    }
    rarity->told = true;
  }
  answer.head.shares = answer.shares.size();
  for (size_t phrase = 0; phrase < phrases && phrase <= UINT16_MAX; ++phrase) {
    if (held[phrase] > 0) answer.terms.push_back(static_cast<uint16_t>(phrase));
  }
  thread_local std::string blob;
  answer.write(blob);
  sqlite3_result_blob(result, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

// A tokenizer that hands each token of another one on as its English stem, by the same algorithm that the
// search stems a document's name and a query's terms with: "skies" and "sky" are one word to both.
class Stemming {
 public:
  static int create(void* api, const char** arguments, int count, Fts5Tokenizer** made) {
    auto stemming = std::make_unique<Stemming>();
    void* parent_data = nullptr;
    const char* parent = count > 0 ? arguments[0] : "unicode61";
    auto* fts = static_cast<fts5_api*>(api);
    if (const int failed = fts->xFindTokenizer(fts, parent, &parent_data, &stemming->parent_); failed) {
      return failed;
    }
    if (const int failed = stemming->parent_.xCreate(parent_data, count > 0 ? arguments + 1 : arguments,
                                                     std::max(count - 1, 0), &stemming->inner_)) {
      return failed;
    }
    stemming->stemmer_ = sb_stemmer_new("english", "UTF_8");
    if (!stemming->stemmer_) return SQLITE_NOMEM;
    *made = reinterpret_cast<Fts5Tokenizer*>(stemming.release());
    return SQLITE_OK;
  }

  static void destroy(Fts5Tokenizer* made) { delete reinterpret_cast<Stemming*>(made); }

  using TokenFound = int (*)(void*, int, const char*, int, int, int);

  static int tokenize(Fts5Tokenizer* made, void* context, int flags, const char* text, int size,
                      TokenFound found) {
    auto* stemming = reinterpret_cast<Stemming*>(made);
    Passing passing{stemming, context, found};
    return stemming->parent_.xTokenize(stemming->inner_, &passing, flags, text, size, stem_token);
  }

  Stemming() = default;
  Stemming(const Stemming&) = delete;
  Stemming& operator=(const Stemming&) = delete;
  ~Stemming() {
    if (inner_) parent_.xDelete(inner_);
    if (stemmer_) sb_stemmer_delete(stemmer_);
  }

 private:
  struct Passing {
    Stemming* stemming;
    void* context;
    TokenFound found;
  };

  static int stem_token(void* passed, int flags, const char* token, int size, int start, int end) {
    const auto* passing = static_cast<Passing*>(passed);
    sb_stemmer* stemmer = passing->stemming->stemmer_;
    const sb_symbol* stem = sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol*>(token), size);
    if (!stem) return SQLITE_NOMEM;
    return passing->found(passing->context, flags, reinterpret_cast<const char*>(stem),
                          sb_stemmer_length(stemmer), start, end);
  }

  fts5_tokenizer parent_{};
  Fts5Tokenizer* inner_ = nullptr;
  sb_stemmer* stemmer_ = nullptr;
};

}

void PassageTerms::write(std::string& out) const {
  out.resize(sizeof head + shares.size() * sizeof(double) + terms.size() * sizeof(uint16_t));
  char* at = out.data();
  std::memcpy(at, &head, sizeof head);
  at += sizeof head;
  if (!shares.empty()) std::memcpy(at, shares.data(), shares.size() * sizeof(double));
  at += shares.size() * sizeof(double);
  if (!terms.empty()) std::memcpy(at, terms.data(), terms.size() * sizeof(uint16_t));
}

PassageTerms PassageTerms::read(std::string_view bytes) {
  PassageTerms answer;
  if (bytes.size() < sizeof answer.head) return answer;
  std::memcpy(&answer.head, bytes.data(), sizeof answer.head);
  bytes.remove_prefix(sizeof answer.head);
  const size_t shares = std::min<size_t>(answer.head.shares, bytes.size() / sizeof(double));
  answer.shares.resize(shares);
  if (shares > 0) std::memcpy(answer.shares.data(), bytes.data(), shares * sizeof(double));
  bytes.remove_prefix(shares * sizeof(double));
  answer.terms.resize(bytes.size() / sizeof(uint16_t));
  if (!answer.terms.empty())
    std::memcpy(answer.terms.data(), bytes.data(), answer.terms.size() * sizeof(uint16_t));
  return answer;
}

void add_search_function(sqlite3* handle) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  if (!api || api->xCreateFunction(api, "passage_terms", nullptr, passage_terms, nullptr) != SQLITE_OK) {
    throw storage_error();
  }
  fts5_tokenizer stemming{Stemming::create, Stemming::destroy, Stemming::tokenize};
  if (api->xCreateTokenizer(api, "snowball", api, &stemming, nullptr) != SQLITE_OK) {
    throw storage_error();
  }
}

}
