// The words of a request. Every text here holds placeholders, and documents go by number, never by name.
#pragma once

#include "chat/material.h"

namespace quelmor::chat {

inline constexpr uint32_t kMaxAnswerTokens = 16'000;

// How every request's system text begins.
std::string_view placeholder_explainer();

// With the glossary of the placeholders in `messages`, when the policy allows descriptions.
std::string system_text(db::Connection& conn, db::Id workspace_id, const Policy& policy,
                        std::span<const std::string> messages);

// Each document once; its place here, from 1, is its number in the prompt.
std::vector<std::string> numbered_documents(std::span<const Excerpt> excerpts);

// Which placeholder each defined term stands for, where the excerpts use it without defining it.
std::string defined_note(db::Connection& conn, db::Id workspace_id, std::span<const Excerpt> excerpts);

// The user's turn. The excerpts of whole documents come first.
std::string compose_with(std::span<const Excerpt> excerpts, std::string_view question, std::string_view note);

}
