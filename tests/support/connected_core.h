// A core whose requests go to a stub provider, with the shipped detection service or a stub of it.
#pragma once

#include "db/provider.h"
#include "providers/records.h"
#include "support/stub_provider.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor::test {

// Also for benchmarks.
class ConnectedCore : public TestCore {
 public:
  // The stubs must outlive the core's tasks.
  ~ConnectedCore() {
    state.lock_vault();
    settle();
  }

  void use_stub_service() { state.use_detector(service.client()); }

  // Stored as it stands, so that no request reaches the stub before the test's own.
  std::string add_provider(std::string_view kind) {
    const auto added = provider_records::from_draft({.name = "Stub",
                                                     .kind = std::string(kind),
                                                     .base_url = provider.url(),
                                                     .region = Region("eu"),
                                                     .api_key = SecretString("sk-stub-key")});
    state.with_conn([&](db::Connection& conn) { db::provider::insert(conn, added.record, added.api_key); });
    return added.record.id;
  }

  // A command about the workspace.
  json::Value in_workspace(std::string_view command, json::Object args = {}) {
    args.emplace_back("workspace_id", workspace_id);
    return call(command, args);
  }

  // Returns the document's id.
  std::string add_document(const std::string& name, std::string_view content) {
    const auto document =
        in_workspace("document_add", {{"path", write_file(folder / name, content).string()}});
    settle();
    return std::string(document["id"].text());
  }

  void set_policy(const Policy& policy) {
    call("workspace_update", {{"id", workspace_id}, {"policy", json::encode(policy)}});
  }

  json::Value last_audit_entry() {
    return in_workspace("audit_get", {{"id", in_workspace("audit_list")["cursor"]}});
  }

  // The turns of the last request, in the OpenAI format: the system text first.
  std::vector<std::string> turns_received() const {
    std::vector<std::string> turns;
    const auto body = json::parse(provider.last_body());
    for (const auto& message : body["messages"].items()) turns.emplace_back(message["content"].text());
    return turns;
  }

  StubService service;
  StubProvider provider;
  std::string provider_id = add_provider("openai_compatible");
};

}
