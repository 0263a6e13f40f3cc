/*
 * Finds the terms that a parenthesis after a placeholder defines, as in `[ORG_1] (the "Seller")`,
 * and words a note for sent passages that use such a term without its definition. The stored
 * passages of each document are joined and searched, and terms that the sent text defines itself
 * are left out. The rest are resolved from token to entry and grouped by document number, from
 * which the note is written.
 */
#include "dict/defined.h"

#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/entity.h"
#include "dict/filters/context.h"
#include "dict/folded.h"
#include "dict/patterns/library.h"
#include "models/placeholder.h"

namespace quelmor::dict::defined {
namespace {

using patterns::named;

bool is_party(std::string_view token) {
  return token.starts_with("PERSON_") || token.starts_with("ORG_");
}

// In `the shares of [ORG_1] (the "Shares")` the parenthesis names something that the party has.
bool follows_of(std::string_view before) {
  const auto of = named<"OF_BEFORE">().find(before);
  return of && !of->group(1);
}

bool names_the_placeholder(std::string_view before, std::string_view token, std::string_view parenthesis) {
  // The test for "of" applies to parties alone, so a date may follow it; the other two tests
  // reject a parenthesis for every kind of token.
  return !(is_party(token) && follows_of(before)) && !named<"GROUP_WORD">().is_match(parenthesis) &&
         !named<"LISTED_BEFORE">().is_match(before);
}

bool may_stand_for(std::string_view term, std::string_view token) {
  // A date takes only terms whose last word is "date": "Closing Date" may stand for DATE_1,
  // "Closing" may not.
  return is_party(token) ||
         (token.starts_with("DATE_") && text::ascii_lower(text::words(term).back()) == "date");
}

bool uses(std::string_view text, std::string_view term) {
  // The search moves on by the term's length, so the term must not be empty. A hit off a word
  // boundary is passed over and the search continues behind it.
  for (size_t at = 0; (at = text.find(term, at)) != std::string_view::npos; at += term.size()) {
    if (on_word_boundary(text, at, at + term.size())) return true;
  }
  return false;
}

std::string whole_text(db::Connection& conn, std::string_view workspace_id, std::string_view document_id) {
  const auto passages = db::chunk::list_for_document(conn, workspace_id, document_id);
  // The line break keeps the last word of one passage from running into the first of the next.
  return text::join(passages | std::views::transform(&Chunk::text_tokenized), "\n");
}

}

std::vector<Definition> definitions(std::string_view text) {
  std::vector<Definition> found;
  const auto matches = named<"PLACEHOLDER_DEFINITION">().find_all(text);
  if (matches.empty()) return found;

  const auto generic = filters::defined_terms(text);
  // Holds views into `text`, which outlives the loop.
  std::set<std::string_view> taken;
  for (const auto& match : matches) {
    const std::string_view token = match.group(1)->text, parenthesis = match.group(3)->text;
    if (!names_the_placeholder(patterns::text_before(text, match.start), token, parenthesis)) continue;
    for (const auto& quoted : named<"PLACEHOLDER_QUOTED">().find_all(parenthesis)) {
      const std::string_view term = text::trim(quoted.group(1)->text);
      // The insertion stands last, so only an accepted term counts as taken. The first definition
      // wins: if "Seller" is defined for ORG_1 and later for ORG_2, ORG_1 is kept.
      if (may_stand_for(term, token) && generic.contains(text::lower(term)) && taken.insert(term).second) {
        found.push_back({std::string(term), std::string(token)});
      }
    }
  }
  return found;
}

ByDocument for_passages(db::Connection& conn, std::string_view workspace_id,
                        std::span<const Passages> documents) {
  ByDocument noted;
  for (const Passages& sent : documents) {
    const auto carried = definitions(sent.text);
    for (const auto& [term, token] : definitions(whole_text(conn, workspace_id, sent.document_id))) {
      // Compared by term alone: a definition in the sent text suppresses the note even when it
      // gives the term another token.
      if (!uses(sent.text, term) || lists::contains(carried, term, &Definition::term)) continue;
      const auto entity = db::entity::find_by_token(conn, workspace_id, token);
      if (!entity || entity->canonical_value.empty()) continue;
      noted[sent.number].push_back({term, db::entity::joined(conn, workspace_id, *entity).token});
    }
  }
  return noted;
}

std::string note(const ByDocument& definitions) {
  std::string lines;
  for (const auto& [number, list] : definitions) {
    if (list.empty()) continue;
    lines += text::concat("In document ", number);
    for (size_t i = 0; i < list.size(); ++i) {
      const bool closes_a_list = i > 0 && i + 1 == list.size();
      // Three terms read `, "A" is x, "B" is y and "C" is z`. A single term takes the comma, since
      // "and" needs one before it.
      lines += text::concat(closes_a_list ? " and \"" : ", \"", list[i].term, "\" is ",
                            placeholder::written(list[i].token));
    }
    lines += ".\n";
  }
  return lines;
}

}
