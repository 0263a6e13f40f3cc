// Erasing entries takes their names out of the workspace's chats as well. Wherever the real text of a message
// or a conversation's title mentions an erased entry, as the dictionary matches it when a question is
// replaced (its value, aliases and written forms and those of the entries merged into it, in any case, and
// the parts of its name), the mention becomes the entry's placeholder: "[PERSON_1]" or "[PERSON_1.first]".
// An entry that was retired, and so is no longer matched, is found by its value alone, as a whole word in
// any case. What other entries stand for stays as it is. A text that changes is stored in its canonical
// form (lexicon/keys.h).
//
// Call these in the erase's transaction, just before the erase, while the entries still have their names.
#pragma once

#include <span>
#include <string>

#include "db/connection.h"

namespace quelmor::dict {

// Before the entries with these ids are erased.
void forget_in_chats(db::Connection& conn, db::Id workspace_id, std::span<const std::string> entity_ids);

// Before every entry of the workspace is erased.
void forget_all_in_chats(db::Connection& conn, db::Id workspace_id);

}
