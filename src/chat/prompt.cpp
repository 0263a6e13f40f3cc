#include "chat/prompt.h"

#include "base/lists.h"
#include "base/text.h"
#include "dict/defined.h"
#include "dict/hints.h"
#include "embedded/chat.h"

namespace quelmor::chat {
namespace {

constexpr std::string_view kHeading =
    "Documents in this workspace, for context. Names and identifiers in them are placeholders in square "
    "brackets, like in the question.\n";

size_t number_of(const Excerpt& excerpt, const std::vector<std::string>& documents) {
  return std::ranges::find(documents, excerpt.document_id) - documents.begin() + 1;
}

std::string block(std::string_view label, std::string_view content) {
  return text::concat('\n', label, ":\n\"\"\"\n", content, "\n\"\"\"\n");
}

std::string with_page_marks(std::span<const Excerpt> passages) {
  std::string text;
  std::optional<uint32_t> marked;
  for (const Excerpt& passage : passages) {
    const bool turns_page = passage.page && passage.page != marked;
    if (&passage != passages.data()) text += turns_page ? "\n" : "\n\n";
    if (turns_page) {
      marked = passage.page;
      text += text::concat("[page ", *marked, "]\n");
    }
    text += passage.text_sent;
  }
  return text;
}

}

std::string_view placeholder_explainer() {
  return embedded::placeholder_explainer_txt();
}

std::string system_text(db::Connection& conn, db::Id workspace_id, const Policy& policy,
                        std::span<const std::string> messages) {
  const std::string glossary =
      policy.describe_tokens ? dict::hints::glossary(conn, workspace_id, messages) : "";
  return text::concat(placeholder_explainer(), glossary, "\n\n", embedded::file_instruction_txt());
}

std::vector<std::string> numbered_documents(std::span<const Excerpt> excerpts) {
  std::vector<std::string> documents;
  for (const Excerpt& excerpt : excerpts) {
    if (!lists::contains(documents, excerpt.document_id)) documents.push_back(excerpt.document_id);
  }
  return documents;
}

std::string defined_note(db::Connection& conn, db::Id workspace_id, std::span<const Excerpt> excerpts) {
  const auto documents = numbered_documents(excerpts);
  std::vector<dict::defined::Passages> groups;
  for (const Excerpt& excerpt : excerpts) {
    if (const size_t number = number_of(excerpt, documents); number > groups.size()) {
      groups.push_back({number, excerpt.document_id, excerpt.text_sent});
    } else {
      groups[number - 1].text.append("\n").append(excerpt.text_sent);
    }
  }
  return dict::defined::note(dict::defined::for_passages(conn, workspace_id, groups));
}

std::string compose_with(std::span<const Excerpt> excerpts, std::string_view question,
                         std::string_view note) {
  if (excerpts.empty()) return std::string(question);
  const auto documents = numbered_documents(excerpts);
  std::string prompt(kHeading);

  auto next = excerpts.begin();
  while (next != excerpts.end() && next->whole) {
    const auto first = next;
    while (next != excerpts.end() && next->whole && next->document_id == first->document_id) ++next;
    prompt += block(text::concat("Document ", number_of(*first, documents), ", in full"),
                    with_page_marks({first, next}));
  }
  for (size_t passage = 1; next != excerpts.end(); ++next, ++passage) {
    const std::string page = next->page ? text::concat(", page ", *next->page) : "";
    prompt += block(text::concat("Passage ", passage, ", document ", number_of(*next, documents), page),
                    next->text_sent);
  }
  if (!note.empty()) prompt += text::concat("\nDefined terms in these documents:\n", note);
  return prompt += text::concat("\nQuestion:\n", question);
}

}
