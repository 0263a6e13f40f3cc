/*
 * Finds the dictionary entries behind a document's tokens and tells where else each is in use. An
 * entry's answer is the strongest among its own use and that of the entries joined to it, and
 * `name_impact` counts entries by that answer.
 */
#include "documents/names.h"

#include "db/document.h"
#include "db/entity.h"
#include "db/entity_usage.h"

namespace quelmor::documents {
namespace {

Elsewhere own_use(db::Connection& conn, const Entity& entity, const db::entity::UsageMap& usage) {
  // An entry in the map is settled here: one other document outweighs any number of chats.
  if (const auto used = usage.find(entity.token); used != usage.end()) {
    return used->second.documents > 0 ? Elsewhere::Documents : Elsewhere::Chats;
  }
  // Older messages are searched only for a token that the map lacks.
  return db::entity::in_legacy_messages(conn, entity.workspace_id, entity) ? Elsewhere::Chats
                                                                           : Elsewhere::Nowhere;
}

Elsewhere use_of(db::Connection& conn, const Entity& entity, const db::entity::UsageMap& usage) {
  Elsewhere elsewhere = own_use(conn, entity, usage);
  for (const std::string& id : db::entity::joined_to(conn, entity.workspace_id, entity.id)) {
    // Relies on the order of the enumerators: an entry used in chats, joined to one used in a
    // document, gives Documents.
    elsewhere = std::max(elsewhere, own_use(conn, db::entity::require(conn, entity.workspace_id, id), usage));
  }
  return elsewhere;
}

}

std::vector<Name> names_in(db::Connection& conn, db::Id workspace_id, std::span<const std::string> tokens,
                           const db::entity::UsageMap& elsewhere) {
  std::vector<Name> names;
  for (const std::string& token : tokens) {
    const auto entity = db::entity::find_by_token(conn, workspace_id, token);
    // Tokens without an entry, and entries whose value is empty, are left out and so not counted
    // either.
    if (entity && !entity->canonical_value.empty()) {
      names.push_back({*entity, use_of(conn, *entity, elsewhere)});
    }
  }
  return names;
}

std::vector<Name> names_in(db::Connection& conn, db::Id workspace_id,
                           const db::entity::UsageScan::Found& found) {
  const std::vector<std::string> tokens(found.tokens.begin(), found.tokens.end());
  return names_in(conn, workspace_id, tokens, found.elsewhere);
}

NameImpact name_impact(db::Connection& conn, db::Id workspace_id, db::Id document_id,
                       const db::entity::UsageScan::Found& found) {
  // Makes an unknown document an error instead of an impact of all zeros.
  db::document::require(conn, workspace_id, document_id);
  const auto names = names_in(conn, workspace_id, found);
  const auto count = [&](Elsewhere elsewhere) {
    return static_cast<uint32_t>(std::ranges::count(names, elsewhere, &Name::elsewhere));
  };
  // In the order of NameImpact's fields, which differs from that of the enumerators.
  return {count(Elsewhere::Nowhere), count(Elsewhere::Documents), count(Elsewhere::Chats)};
}

}
