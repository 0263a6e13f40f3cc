/*
 * Decides when a connection's notes still hold, and adjusts them for its own writes, which leave
 * SQLite's data version unchanged.
 */
#include "db/passage_notes.h"

namespace quelmor::db {

PassageNotes& PassageNotes::of(Connection& conn) {
  auto& notes = conn.attached<PassageNotes>();
  // In a transaction the version stays empty, which clears the notes now and, as it equals no real
  // version, again at the first call afterwards.
  const auto version = conn.in_transaction() ? std::nullopt : std::optional(conn.data_version());
  if (!version || notes.data_version_ != version) notes = {};
  notes.data_version_ = version;
  return notes;
}

void PassageNotes::note_insert(Connection& conn, Id document_id) {
  for (auto& [key, first] : conn.attached<PassageNotes>().embedded_before) {
    if (document_id < first) first = document_id;
  }
}

size_t PassageNotes::place_of_workspace(std::string_view id) {
  const auto known = std::ranges::find(workspaces, id);
  if (known != workspaces.end()) return known - workspaces.begin();
  workspaces.emplace_back(id);
  return workspaces.size() - 1;
}

// The index gives the numbers of deleted rows out again.
void PassageNotes::note_delete(Connection& conn) {
  auto& notes = conn.attached<PassageNotes>();
  notes.owners.clear();
  notes.learnt.clear();
}

}
