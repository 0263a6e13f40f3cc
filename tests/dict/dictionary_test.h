/*
 * Lets a test fill a stored dictionary by type and value, then runs marked text through detection
 * and tokenizing against the same connection and workspace, under a policy that the test may
 * change first.
 */
#pragma once

#include "db/entity.h"
#include "dict/assign.h"
#include "dict/marked.h"
#include "dict/tokenize/tokenize.h"
#include "support/test_vault.h"

namespace quelmor::dict {

class DictionaryTest : public test::VaultTest {
 protected:
  using enum EntityType;

  Entity know(EntityType type, std::string_view value) {
    return assign::assign_tracked(conn, workspace_id, type, value).entity;
  }

  Entity entry(std::string_view token) {
    // A token without an entry makes value() throw, which ends the test.
    return db::entity::find_by_token(conn, workspace_id, token).value();
  }

  tokenize::Tokenized run(std::string_view guessed) {
    const Marked marked(guessed);
    return tokenize::tokenize(conn, workspace_id, marked.text, marked.detect(policy), policy.never_replace);
  }

  // What would leave the computer, when the service guesses what is marked.
  std::string sent(std::string_view guessed) { return run(guessed).text; }

  // Needed only where the code under test reads the policy from the workspace; run hands over the
  // member itself.
  void store_policy() {
    Workspace workspace = db::workspace::require(conn, workspace_id);
    workspace.policy = policy;
    db::workspace::update(conn, workspace);
  }

  Policy policy;
};

}
