/*
 * Drives a core by its commands, as the page does, after creating a vault whose recovery key and
 * first workspace id are kept for the tests.
 */
#include "support/test_core.h"

namespace quelmor::test {

TestCore::TestCore() {
  recovery_key =
      call("vault_create", {{"path", vault_folder.string()}, {"passphrase", kPassphrase}})["recovery_key"]
          .text();
  workspace_id = call("workspace_list")[0]["id"].text();
}

json::Value TestCore::call(std::string_view command, const json::Object& args) {
  auto reply = core.dispatcher().dispatch(state, command, json::dump(json::Object{{"args", args}}));
  // Runs before the kind is looked at, so it is called for a failure too.
  if (reply.delivered) reply.delivered();
  if (reply.kind == commands::Reply::Kind::Bytes) return reply.body;
  if (reply.kind == commands::Reply::Kind::Failure) throw_failure(json::parse(reply.body));
  return json::parse(reply.body);
}

json::Value TestCore::unlock() {
  return call("vault_open", {{"path", vault_folder.string()}, {"passphrase", kPassphrase}});
}

void throw_failure(const json::Value& failure) {
  // Without a code the failure is itself the message, a plain string.
  if (!failure.find("code")) throw AppError("shell", std::string(failure.text()));
  throw AppError(std::string(failure["code"].text()), std::string(failure["message"].text()));
}

}
