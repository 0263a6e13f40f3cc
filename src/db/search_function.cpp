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
  double average_length = 1;
  bool told = false;  // the first row's answer has given them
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

  const size_t phrases = std::min<size_t>(rarity->of_phrase.size(), UINT16_MAX + size_t{1});
  // Each row of a query that matches most of the vault needs them: they are kept for the next.
  thread_local std::vector<uint16_t> held;
  held.assign(phrases, 0);
  // Phrase by phrase: the list of all instances in the order of the text, which `xInst` gives, would be
  // merged from these for every row.
  for (size_t place = 0; place < phrases; ++place) {
    Fts5PhraseIter instance{};
    int column = 0, offset = 0;
    const int phrase = first + static_cast<int>(place);
    if ((failed = api->xPhraseFirst(fts, phrase, &instance, &column, &offset)) != SQLITE_OK) {
      return sqlite3_result_error_code(result, failed);
    }
    for (; column >= 0; api->xPhraseNext(fts, &instance, &column, &offset)) {
      if (column == kText && held[place] < UINT16_MAX) ++held[place];
    }
  }
  thread_local PassageTerms answer;
  answer.head.average_length = rarity->average_length;
  answer.rarity.clear();
  if (!rarity->told) {
    answer.rarity = rarity->of_phrase;
    rarity->told = true;
  }
  answer.head.rarities = answer.rarity.size();
  answer.terms.clear();
  answer.times.clear();
  for (size_t phrase = 0; phrase < phrases; ++phrase) {
    if (held[phrase] == 0) continue;
    answer.terms.push_back(static_cast<uint16_t>(phrase));
    answer.times.push_back(held[phrase]);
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

double Bm25::share(std::span<const uint16_t> phrases, std::span<const uint16_t> times,
                   uint32_t length) const {
  if (ideal <= 0) return 0;
  // Only a passage of no tokens has none, and that one holds no phrase: 0 is a length not known.
  const double relative = length > 0 ? length / average_length : 1;
  const double length_norm = kSaturation * (1 - kLengthWeight + kLengthWeight * relative);
  double score = 0;
  for (size_t i = 0; i < phrases.size() && i < times.size(); ++i) {
    if (phrases[i] >= rarity.size()) continue;
    const double held = times[i];
    score += rarity[phrases[i]] * held * (kSaturation + 1) / (held + length_norm);
  }
  return score / ideal;
}

void PassageTerms::write(std::string& out) const {
  const size_t pairs = std::min(terms.size(), times.size());
  out.resize(sizeof head + rarity.size() * sizeof(double) + 2 * pairs * sizeof(uint16_t));
  char* at = out.data();
  std::memcpy(at, &head, sizeof head);
  at += sizeof head;
  if (!rarity.empty()) std::memcpy(at, rarity.data(), rarity.size() * sizeof(double));
  at += rarity.size() * sizeof(double);
  if (pairs == 0) return;
  std::memcpy(at, terms.data(), pairs * sizeof(uint16_t));
  std::memcpy(at + pairs * sizeof(uint16_t), times.data(), pairs * sizeof(uint16_t));
}

PassageTerms PassageTerms::read(std::string_view bytes) {
  PassageTerms answer;
  if (bytes.size() < sizeof answer.head) return answer;
  std::memcpy(&answer.head, bytes.data(), sizeof answer.head);
  bytes.remove_prefix(sizeof answer.head);
  const size_t rarities = std::min<size_t>(answer.head.rarities, bytes.size() / sizeof(double));
  answer.rarity.resize(rarities);
  if (rarities > 0) std::memcpy(answer.rarity.data(), bytes.data(), rarities * sizeof(double));
  bytes.remove_prefix(rarities * sizeof(double));
  const size_t pairs = bytes.size() / (2 * sizeof(uint16_t));
  answer.terms.resize(pairs);
  answer.times.resize(pairs);
  if (pairs == 0) return answer;
  std::memcpy(answer.terms.data(), bytes.data(), pairs * sizeof(uint16_t));
  std::memcpy(answer.times.data(), bytes.data() + pairs * sizeof(uint16_t), pairs * sizeof(uint16_t));
  return answer;
}

uint32_t text_length_of(std::string_view sizes) {
  // The first of the row's varints, one for each column: seven bits a byte, the most significant first, each
  // byte but the last with its high bit set.
  uint64_t length = 0;
  for (size_t i = 0; i < sizes.size() && i < 5; ++i) {
    const auto byte = static_cast<uint8_t>(sizes[i]);
    length = length << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) return static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
  }
  return 0;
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
