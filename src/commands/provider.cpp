/*
 * Adds, changes, deletes, tests and lists the model providers whose records and keys are kept in
 * the database. Adding and changing first have the key checked, and write only if that check does
 * not throw, so a refused key never replaces a stored one. Calls to a provider are made between
 * uses of the connection, not during them.
 */
#include "db/provider.h"

#include "commands/areas.h"
#include "providers/adapter.h"
#include "providers/records.h"

namespace quelmor::commands {
namespace {

struct AddArgs : provider_records::Draft {};
// The members are inherited from the draft but described here as the record's own, with an empty
// list of bases.
BOOST_DESCRIBE_STRUCT(AddArgs, (), (name, kind, base_url, region, terms, zero_retention, api_key))

ProviderRecord provider_add(AppState& state, const AddArgs& args) {
  const auto added = provider_records::from_draft(args);
  provider_records::refuse_rejected_key(added.record, added.api_key, false);
  state.with_conn([&](db::Connection& conn) { db::provider::insert(conn, added.record, added.api_key); });
  return added.record;
}

struct UpdateArgs : provider_records::Changes {
  std::string id;
};
// The provider's kind is not among these, so an update cannot change it.
BOOST_DESCRIBE_STRUCT(UpdateArgs, (), (id, name, base_url, region, terms, zero_retention, api_key))

ProviderRecord provider_update(AppState& state, const UpdateArgs& args) {
  // The provider is asked outside the vault's lock, then the changes are made as they stand then.
  const auto trial =
      state.with_conn([&](db::Connection& conn) { return provider_records::changed(conn, args.id, args); });
  provider_records::refuse_rejected_key(trial.record, trial.api_key, true);
  return state.with_conn([&](db::Connection& conn) { return provider_records::update(conn, args.id, args); });
}

struct IdArgs {
  std::string id;
};
BOOST_DESCRIBE_STRUCT(IdArgs, (), (id))

void provider_delete(AppState& state, const IdArgs& args) {
  state.with_conn([&](db::Connection& conn) { db::provider::remove(conn, args.id); });
}

struct ProviderTest {
  bool ok = true;  // a failure is an error, never a reply
  std::vector<std::string> models;
};
BOOST_DESCRIBE_STRUCT(ProviderTest, (), (ok, models))

ProviderTest provider_test(AppState& state, const IdArgs& args) {
  // The record and its key are read together and the adapter is built from them here; the slow
  // call to the provider follows once the connection has been given back.
  const auto adapter = state.with_conn([&](db::Connection& conn) {
    const auto record = db::provider::get(conn, args.id);
    if (!record) throw db::provider::not_found();
    return providers::adapter_for(*record, db::provider::api_key(conn, args.id));
  });
  ProviderTest test;
  // When the models cannot be listed, the exception leaves this handler and the dispatcher answers
  // with a failure, so a reply that arrives has ok set to true.
  for (const providers::ModelInfo& model : adapter->list_models()) test.models.push_back(model.id);
  return test;
}

std::vector<ProviderRecord> provider_list(AppState& state) {
  return state.with_conn(db::provider::list);
}

}

void add_provider_commands(Dispatcher& dispatcher) {
  dispatcher.add("provider_add", provider_add);
  dispatcher.add("provider_update", provider_update);
  dispatcher.add("provider_delete", provider_delete);
  dispatcher.add("provider_test", provider_test);
  dispatcher.add("provider_list", provider_list);
}

}
