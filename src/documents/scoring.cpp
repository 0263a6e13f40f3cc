#include "documents/scoring.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <cmath>
#include <experimental/simd>
#include <numeric>
#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/embedding.h"

namespace quelmor::documents {
namespace {

namespace simd = std::experimental;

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

// Sixteen products at a time, summed in as many lanes: the processor adds them in vector registers, and no
// addition waits for the one before it. A workspace has tens of thousands of vectors to weigh. The two are of
// one size.
float dot(const db::embedding::Compact& a, std::span<const float> b) {
  using Lanes = simd::fixed_size_simd<float, 16>;
  using Bytes = simd::fixed_size_simd<int8_t, Lanes::size()>;
  Lanes sums = 0;
  size_t i = 0;
  for (; i + Lanes::size() <= a.size(); i += Lanes::size()) {
    sums += simd::static_simd_cast<Lanes>(Bytes(&a.values[i], simd::element_aligned)) *
            Lanes(&b[i], simd::element_aligned);
  }
  float sum = simd::reduce(sums);
  for (; i < a.size(); ++i) sum += static_cast<float>(a.values[i]) * b[i];
  return sum * a.scale;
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
  if (!meaning) return {};
  const auto stored = db::embedding::all_cached(conn, workspace_id, meaning->model);
  std::vector<const db::embedding::Embedded*> passages;
  std::vector<float> scores;
  for (const auto& passage : *stored) {
    if (passage.vector.size() != meaning->vector.size()) continue;
    const float score = dot(passage.vector, meaning->vector);
    // A vector that is not a number is close to nothing, and leaves the others' spread as it is.
    if (!std::isfinite(score)) continue;
    passages.push_back(&passage);
    scores.push_back(score);
  }
  if (scores.empty()) return {};

  const auto [mean, deviation] = spread_of(scores);
  const bool too_few = scores.size() < kFewestPassagesToCompare &&
                       db::chunk::count(conn, workspace_id) < kFewestPassagesToCompare;
  std::vector<Close> close;
  for (size_t i = 0; i < scores.size(); ++i) {
    const double z = (scores[i] - mean) / deviation;
    if (too_few ? scores[i] >= meaning->threshold : z >= kLeastCloseZ) {
      close.push_back({passages[i]->chunk_id, passages[i]->document_id, z});
    }
  }
  return close;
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
