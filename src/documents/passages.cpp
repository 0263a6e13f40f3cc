#include "documents/passages.h"

#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"

namespace quelmor::documents {
namespace {

constexpr size_t kMostPassages = 3;
constexpr size_t kMostWholeChars = 240'000;
constexpr size_t kCharsPerWord = 6;

std::string about_words(size_t chars) {
  return text::concat((chars / kCharsPerWord + 500) / 1000, ",000");
}

}

std::vector<Hit> ranked_passages(db::Connection& conn, db::Id workspace_id, std::string_view question,
                                 const std::optional<Meaning>& meaning,
                                 std::optional<std::span<const std::string>> within) {
  const auto terms = search_terms(conn, workspace_id, question);
  const auto is_wanted = [&](const std::string& id) { return !within || lists::contains(*within, id); };

  const auto close = close_passages(conn, workspace_id, meaning);
  const auto matches = word_matches(conn, workspace_id, terms);
  // By the ids that the two lists hold.
  std::unordered_map<std::string_view, Evidence> candidates;
  for (const Close& passage : close) {
    if (is_wanted(passage.document_id)) candidates[passage.chunk_id].z = passage.z;
  }
  for (const WordMatch& match : matches.passages) {
    if (is_wanted(match.passage->document_id)) candidates[match.passage->chunk_id].words = match.words;
  }

  const Weights weighed = weights(terms);
  std::vector<std::pair<double, std::string_view>> ranking;
  for (const auto& [chunk_id, evidence] : candidates) {
    if (evidence.suffices()) ranking.emplace_back(-evidence.score(weighed), chunk_id);
  }
  std::ranges::sort(ranking);

  std::vector<Hit> hits;
  for (const auto& [score, chunk_id] : ranking) {
    if (hits.size() == kMostPassages) break;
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
    if (hits.size() == kMostPassages) break;
    if (std::ranges::any_of(hits, [&](const Hit& hit) { return hit.chunk.document_id == id; })) continue;
    const auto document = db::document::get(conn, workspace_id, id);
    if (!document) continue;
    for (Chunk& opening : db::chunk::first_of_document(conn, workspace_id, id, 1)) {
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
      chars += text::count_chars(chunk.text_real);
      hits.push_back({std::move(chunk), document->name});
    }
  }
  if (chars > kMostWholeChars) {
    throw AppError("document.too_long",
                   text::concat("That is too much to send whole: about ", about_words(chars),
                                " words, and one message can carry about ", about_words(kMostWholeChars),
                                ". Send matching passages instead, or fewer documents."));
  }
  return hits;
}

}
