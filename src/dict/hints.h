// Telling the model what a placeholder stands for, in words that give no sensitive term away.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::dict::hints {

// The paragraph to append to the system instructions, describing the placeholders in these messages; empty
// when there is nothing to say.
std::string glossary(db::Connection& conn, std::string_view workspace_id,
                     std::span<const std::string> messages);

// The user's description as it is sent, followed by the automatic one.
std::optional<std::string> for_entity(db::Connection& conn, const Entity& entity);

// A description with placeholders for its sensitive terms, or just "[EMAIL]" where a term has no entry.
std::string description_sent(db::Connection& conn, std::string_view workspace_id,
                             std::string_view description);

// What a value shows of itself: a company's legal form and kind, a date's month and year, the country of a
// telephone number, an identifier or a bank account.
std::optional<std::string> automatic(EntityType type, std::string_view value);

}
