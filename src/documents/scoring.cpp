#include "documents/scoring.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <immintrin.h>

#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/embedding.h"

namespace quelmor::documents {
namespace {

constexpr uint32_t kFewestPassagesToCompare = 30;
constexpr double kLeastCloseZ = 2.0;
constexpr double kLeastDeviation = 0.02;
// Above 1, a passage that answers the words twice as well counts more than twice as much.
constexpr double kWordsExponent = 1.5;
constexpr size_t kFewestDigitsOfCode = 4;
constexpr size_t kMostSearchedTerms = 32;
constexpr uint32_t kPassagesToGaugeRarity = 200;
constexpr size_t kMostTermsLookedUp = 128;

struct Spread {
  double mean;
  double deviation;
};

Spread spread_of(const std::vector<float>& scores) {
  const double mean = std::accumulate(scores.begin(), scores.end(), 0.0) / scores.size();
  double squares = 0;
  for (const float score : scores) squares += (score - mean) * (score - mean);
  return {mean, std::max(std::sqrt(squares / scores.size()), kLeastDeviation)};
}

// The question's vector in whole steps of one scale, each in 16 bits: against a passage's bytes, the products
// and their sum are whole numbers, exact in any order, so every processor ranks alike. Its own rounding is
// 256 times finer than that of the passages' vectors.
struct Question {
  std::vector<int16_t> values;
  double scale = 0;
};

constexpr float kLargestQuestionValue = 32'767;

// None when a value is not a finite number: such a question is close to nothing.
std::optional<Question> question_of(std::span<const float> vector) {
  if (!std::ranges::all_of(vector, [](float value) { return std::isfinite(value); })) return std::nullopt;
  Question question{.values = std::vector<int16_t>(vector.size())};
  float largest = 0;
  for (const float value : vector) largest = std::max(largest, std::abs(value));
  if (largest == 0) return question;
  const float scale = largest / kLargestQuestionValue;
  question.scale = scale;
  for (size_t i = 0; i < vector.size(); ++i) {
    question.values[i] = static_cast<int16_t>(
        std::clamp(std::round(vector[i] / scale), -kLargestQuestionValue, kLargestQuestionValue));
  }
  return question;
}

// Pairs of products summed into 32 bits hold 2 x 128 x 32,767 each: this many of them fit in one lane.
constexpr size_t kPairsSummedInALane = 128;

int64_t whole_dot_plain(const int8_t* a, const int16_t* b, size_t size) {
  int64_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += int32_t{a[i]} * int32_t{b[i]};
  return sum;
}

// Sixteen products at a time, added in pairs into eight lanes. A workspace has tens of thousands of vectors
// to weigh against each question.
__attribute__((target("avx2"))) int64_t whole_dot_avx2(const int8_t* a, const int16_t* b, size_t size) {
  constexpr size_t kLanes = 16;
  int64_t sum = 0;
  size_t i = 0;
  while (i + kLanes <= size) {
    const size_t end = std::min(size - size % kLanes, i + kLanes * kPairsSummedInALane);
    __m256i sums = _mm256_setzero_si256();
    for (; i < end; i += kLanes) {
      const __m256i widened = _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
      const __m256i other = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
      sums = _mm256_add_epi32(sums, _mm256_madd_epi16(widened, other));
    }
    alignas(32) std::array<int32_t, 8> lanes{};
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data()), sums);
    for (const int32_t lane : lanes) sum += lane;
  }
  return sum + whole_dot_plain(a + i, b + i, size - i);
}

using WholeDot = int64_t (*)(const int8_t*, const int16_t*, size_t);

WholeDot whole_dot() {
  static const WholeDot chosen = __builtin_cpu_supports("avx2") ? whole_dot_avx2 : whole_dot_plain;
  return chosen;
}

// The two are of one size. NaN for a passage's vector that held a value that is not a number.
float dot(const db::embedding::Compact& a, const Question& b, WholeDot whole) {
  const int64_t sum = whole(a.values.data(), b.values.data(), a.size());
  return static_cast<float>(static_cast<double>(sum) * a.scale * b.scale);
}

// How many passages of a sample of the workspace hold each stem. Kept with the connection until anything is
// written, so that every long question does not read and stem the sample again.
struct Sample {
  std::string workspace_id;
  std::optional<db::Connection::ChangeMark> unchanged_since;
  uint32_t passages = 0;
  boost::unordered_flat_map<std::string, uint32_t> passages_with;
};

const Sample& sample_of(db::Connection& conn, db::Id workspace_id) {
  Sample& kept = conn.attached<Sample>();
  const auto mark = conn.in_transaction() ? std::nullopt : std::optional(conn.change_mark());
  if (mark && kept.unchanged_since == mark && kept.workspace_id == workspace_id) return kept;
  kept = {.workspace_id = std::string(workspace_id), .unchanged_since = mark};
  StemMatcher stems({});
  for (const std::string& text : db::chunk::some_texts(conn, workspace_id, kPassagesToGaugeRarity)) {
    ++kept.passages;
    for (std::string& stem : stems.stems_in(text)) ++kept.passages_with[std::move(stem)];
  }
  return kept;
}

bool is_code(std::string_view term) {
  return text::any_char(term, text::is_ascii_digit) &&
         (text::any_char(term, text::is_letter) || text::count_chars(term) >= kFewestDigitsOfCode);
}

}

std::vector<std::string> search_terms(db::Connection& conn, db::Id workspace_id, std::string_view query) {
  std::vector<std::string> terms = db::chunk::query_terms(query);
  if (terms.size() <= kMostSearchedTerms) return terms;

  const Sample& sample = sample_of(conn, workspace_id);
  // Without passages only names can match, and any of the terms may.
  if (sample.passages == 0) {
    terms.resize(kMostSearchedTerms);
    return terms;
  }
  StemMatcher stems({});
  const auto passages_with = lists::map(terms, [&](const std::string& term) {
    const auto found = sample.passages_with.find(stems.stem_of(term));
    return found == sample.passages_with.end() ? 0 : found->second;
  });
  std::vector<size_t> rarest(terms.size());
  std::iota(rarest.begin(), rarest.end(), 0);
  std::ranges::stable_sort(rarest, {}, [&](size_t term) { return passages_with[term]; });
  // A term that no passage of the sample holds may be rare or held by none at all, and a question of words
  // that the workspace lacks would find nothing: those are asked of the index, a few of them.
  std::vector<size_t> chosen;
  size_t asked = 0;
  for (const size_t term : rarest) {
    if (chosen.size() == kMostSearchedTerms) break;
    if (passages_with[term] > 0) {
      chosen.push_back(term);
    } else if (asked < kMostTermsLookedUp) {
      ++asked;
      if (db::chunk::holds(conn, workspace_id, terms[term])) chosen.push_back(term);
    }
  }
  std::ranges::sort(chosen);
  return lists::map(chosen, [&](size_t term) { return std::move(terms[term]); });
}

std::vector<Close> close_passages(db::Connection& conn, db::Id workspace_id,
                                  const std::optional<Meaning>& meaning) {
  return ClosePassages(conn, workspace_id, meaning).get();
}

ClosePassages::ClosePassages(db::Connection& conn, db::Id workspace_id,
                             const std::optional<Meaning>& meaning) {
  std::promise<std::vector<Close>> none;
  none.set_value({});
  close_ = none.get_future();
  if (!meaning) return;
  auto question = question_of(meaning->vector);
  if (!question) return;
  auto stored = db::embedding::all_cached(conn, workspace_id, meaning->model);
  if (stored->empty()) return;
  // Fewer than this many vectors may still be of a workspace large enough to compare them: the count of its
  // passages is read here, while the connection is at hand.
  const bool few_passages = stored->size() < kFewestPassagesToCompare &&
                            db::chunk::count(conn, workspace_id) < kFewestPassagesToCompare;
  close_ = std::async(std::launch::async,
                      [stored = std::move(stored), question = std::move(*question),
                       size = meaning->vector.size(), threshold = meaning->threshold, few_passages] {
                        const WholeDot whole = whole_dot();
                        std::vector<const db::embedding::Embedded*> passages;
                        std::vector<float> scores;
                        passages.reserve(stored->size());
                        scores.reserve(stored->size());
                        for (const auto& passage : *stored) {
                          if (passage.vector.size() != size) continue;
                          const float score = dot(passage.vector, question, whole);
                          // A vector that is not a number is close to nothing, and leaves the others' spread
                          // as it is.
                          if (!std::isfinite(score)) continue;
                          passages.push_back(&passage);
                          scores.push_back(score);
                        }
                        std::vector<Close> close;
                        if (scores.empty()) return close;

                        const auto [mean, deviation] = spread_of(scores);
                        const bool too_few = scores.size() < kFewestPassagesToCompare && few_passages;
                        for (size_t i = 0; i < scores.size(); ++i) {
                          const double z = (scores[i] - mean) / deviation;
                          if (too_few ? scores[i] >= threshold : z >= kLeastCloseZ) {
                            close.push_back({passages[i]->chunk_id, passages[i]->document_id, z});
                          }
                        }
                        return close;
                      });
}

WordMatches word_matches(db::Connection& conn, db::Id workspace_id, std::span<const std::string> terms) {
  db::chunk::Matches found = db::chunk::matching(conn, workspace_id, terms);
  WordMatches matches{.rarity = std::move(found.rarity)};
  // No passage holds any: a name that does weighs each of its terms alike.
  if (matches.rarity.empty() && !terms.empty()) matches.rarity.assign(terms.size(), 1.0 / terms.size());
  matches.passages.reserve(found.passages.size());
  for (db::chunk::Match& match : found.passages) {
    WordMatch& word_match = matches.passages.emplace_back(std::move(match.passage));
    for (const uint16_t term : match.terms) word_match.terms.insert(term);
    word_match.words = match.words;
  }
  return matches;
}

double WordMatches::weight_of(const TermSet& terms, const TermSet& besides) const {
  double weight = 0;
  for (size_t term = 0; term < rarity.size(); ++term) {
    if (terms.contains(term) && !besides.contains(term)) weight += rarity[term];
  }
  return weight;
}

Weights weights(std::span<const std::string> terms) {
  if (!terms.empty() && std::ranges::all_of(terms, is_code)) return {.meaning = 0.5, .words = 4.0};
  return {.meaning = 1.0, .words = 2.0};
}

bool Evidence::suffices() const {
  return z || words > 0;
}

double Evidence::score(Weights weights) const {
  // Unlike std::max, fmax also turns a NaN into 0, so scores can always be sorted.
  return weights.words * std::pow(words, kWordsExponent) + weights.meaning * std::fmax(z.value_or(0), 0);
}

}
