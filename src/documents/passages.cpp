/*
 * Picks the stored passages to send along with a question: the best ranked ones, those of chosen
 * documents filled up with openings, or whole documents. Ranking merges closeness in meaning and
 * matching words into one piece of evidence per passage, drops what does not suffice and reads
 * passages from the database only as they are needed. The candidates' keys are views of ids in
 * `close` and `matches`, which must therefore outlive the ranking.
 */
#include "documents/passages.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <algorithm>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"

namespace quelmor::documents {
namespace {

constexpr size_t kMostPassages = 3;
constexpr size_t kPassagesSortedAtOnce = 8;
constexpr size_t kMostWholeChars = 240'000;
constexpr size_t kCharsPerWord = 6;

std::string about_words(size_t chars) {
  // Rounds to the nearest thousand: 250,000 characters are 41,666 words, and 42,166 / 1000 gives
  // "42,000". Below 3,000 characters it would read "0,000", but it is called only with the limit
  // or more.
  return text::concat((chars / kCharsPerWord + 500) / 1000, ",000");
}

}

std::vector<Hit> ranked_passages(db::Connection& conn, db::Id workspace_id, std::string_view question,
                                 const std::optional<Meaning>& meaning,
                                 std::optional<std::span<const std::string>> within) {
  const auto terms = search_terms(conn, workspace_id, question);
  // Without `within` every document is wanted; with an empty list, none is.
  const auto is_wanted = [&](const std::string& id) { return !within || lists::contains(*within, id); };

  ClosePassages closeness(conn, workspace_id, meaning);
  const auto matches = word_matches(conn, workspace_id, terms);
  const auto close = closeness.get();
  // By the ids that the two lists hold.
  boost::unordered_flat_map<std::string_view, Evidence> candidates;
  candidates.reserve(close.size() + matches.passages.size());
  for (const Close& passage : close) {
    if (is_wanted(passage.document_id)) candidates[passage.chunk_id].z = passage.z;
  }
  for (const WordMatch& match : matches.passages) {
    // A passage found by its words alone keeps the default `z`, and one found by meaning alone the
    // default `words`.
    if (is_wanted(match.passage->document_id)) candidates[match.passage->chunk_id].words = match.words;
  }

  const Weights weighed = weights(terms);
  std::vector<std::pair<double, std::string_view>> ranking;
  ranking.reserve(candidates.size());
  for (const auto& [chunk_id, evidence] : candidates) {
    // Negated so that the ascending order of pairs puts the best first; equal scores are then
    // ordered by chunk id.
    if (evidence.suffices()) ranking.emplace_back(-evidence.score(weighed), chunk_id);
  }

  // A long question matches thousands of passages, of which a few are wanted: only the best few are put in
  // order, and twice as many more each time that too few of them are of documents that offer them. No two
  // have the same id, so the order is the same as that of the whole list sorted.
  std::vector<Hit> hits;
  size_t in_order = 0;
  for (size_t next = 0; next < ranking.size() && hits.size() < kMostPassages; ++next) {
    if (next == in_order) {
      in_order = std::min(ranking.size(), in_order + std::max(in_order, kPassagesSortedAtOnce));
      // Whatever lies before `next` is already in its final place, so only the rest is looked at.
      // The sorted part grows from 8 to 16 to 32, and so on up to the whole list.
      std::partial_sort(ranking.begin() + next, ranking.begin() + in_order, ranking.end());
    }
    const auto& [score, chunk_id] = ranking[next];
    const std::string id(chunk_id);
    for (Chunk& chunk : db::chunk::get_many(conn, workspace_id, {&id, 1})) {
      // A document that is still being stored or removed is listed nowhere, and offers no passage.
      const auto document = db::document::get(conn, workspace_id, chunk.document_id);
      if (document) hits.push_back({std::move(chunk), document->name, score});
    }
  }
  return hits;
}

std::vector<Hit> find_passages_in_with(db::Connection& conn, db::Id workspace_id, std::string_view question,
                                       std::span<const std::string> document_ids,
                                       const std::optional<Meaning>& meaning) {
  std::vector<Hit> hits = ranked_passages(conn, workspace_id, question, meaning, document_ids);
  for (const std::string& id : document_ids) {
    // Openings go to documents in the order given, until the places run out.
    if (hits.size() == kMostPassages) break;
    // This also passes over an id listed twice, once its opening has been added.
    if (std::ranges::any_of(hits, [&](const Hit& hit) { return hit.chunk.document_id == id; })) continue;
    const auto document = db::document::get(conn, workspace_id, id);
    if (!document) continue;
    for (Chunk& opening : db::chunk::first_of_document(conn, workspace_id, id, 1)) {
      // The score stays 0, which marks the passage as unranked.
      hits.push_back({std::move(opening), document->name});
    }
  }
  return hits;
}

std::vector<Hit> whole_documents(db::Connection& conn, db::Id workspace_id,
                                 std::span<const std::string> document_ids) {
  std::vector<Hit> hits;
  size_t chars = 0;
  for (const std::string& id : document_ids) {
    const auto document = db::document::get(conn, workspace_id, id);
    if (!document) continue;
    for (Chunk& chunk : db::chunk::list_for_document(conn, workspace_id, id)) {
      // Counted before the chunk is moved into the hit, and summed over all the documents, since
      // the limit is for one message.
      chars += text::count_chars(chunk.text_real);
      hits.push_back({std::move(chunk), document->name});
    }
  }
  // Checked after everything is read, so that the message can state the full size. Exactly 240,000
  // characters still pass.
  if (chars > kMostWholeChars) {
    throw AppError("document.too_long",
                   text::concat("That is too much to send whole: about ", about_words(chars),
                                " words, and one message can carry about ", about_words(kMostWholeChars),
                                ". Send matching passages instead, or fewer documents."));
  }
  return hits;
}

}
