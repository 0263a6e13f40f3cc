#include "chat/preview.h"

#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "chat/policy.h"
#include "db/conversation.h"
#include "indexing/indexing.h"
#include "lexicon/keys.h"

namespace quelmor::chat {

Preview preview(AppState& state, const PreviewArgs& args) {
  const SameVault same_vault;
  const std::string workspace_id = state.with_conn(
      [&](db::Connection& conn) { return db::conversation::workspace_of(conn, args.conversation_id); });
  Material material(workspace_id, args.text);
  const auto& whole = args.whole_document_ids;
  const auto chosen = lists::without(args.document_ids, whole);
  const bool searches = whole.empty() || !chosen.empty();
  const Policy policy = state.with_conn([&](db::Connection& conn) {
    Policy effective = settings::effective_policy_of(conn, workspace_id);
    if (const auto refusal = tier_refusal(effective); refusal && !whole.empty()) throw *refusal;
    return effective;
  });
  // A long question takes as long to detect as its passages take to be found.
  material.start_detecting_question(state, policy);
  const auto meaning =
      searches ? indexing::question_meaning(state, state.detector(), workspace_id, material.question())
               : std::nullopt;

  state.with_conn([&](db::Connection& conn) {
    material.add(conn, documents::whole_documents(conn, workspace_id, whole), /*whole=*/true);
    if (!searches) return;
    material.add(conn,
                 chosen.empty() ? documents::ranked_passages(conn, workspace_id, material.question(), meaning)
                                : documents::find_passages_in_with(conn, workspace_id, material.question(),
                                                                   chosen, meaning),
                 /*whole=*/false);
  });
  material.detect(state, policy);

  auto [question, excerpts] = state.with_conn([&](db::Connection& conn) {
    return material.tokenize(conn, settings::effective_policy_of(conn, workspace_id));
  });
  return {std::move(question.text), std::move(question.replacements), std::move(excerpts)};
}

DetectCount detect_count(AppState& state, const DetectArgs& args) {
  if (text::is_blank(args.text)) return {};
  const Policy policy = state.with_conn(
      [&](db::Connection& conn) { return settings::effective_policy_of(conn, args.workspace_id); });
  const Sensitivity sensitivity = state.sensitivity();
  auto service = state.detector();
  const auto spans = dict::detect(args.text, policy, service, sensitivity);
  auto names = state.with_conn([&](db::Connection& conn) {
    return dict::tokenize::names_to_replace(conn, args.workspace_id, args.text, spans, policy.never_replace);
  });

  std::set<std::string> keys;
  for (const auto& name : names)
    keys.insert(lexicon::value_key(args.text.substr(name.start, name.end - name.start)));
  return {keys.size(), std::move(names)};
}

}
