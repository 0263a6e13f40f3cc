// The rules for a vault's provider records.
#pragma once

#include "db/connection.h"
#include "models/provider.h"

namespace quelmor::provider_records {

struct Draft {
  std::string name;
  std::string kind;
  std::optional<std::string> base_url;
  Region region;
  std::string terms;
  bool zero_retention = false;
  SecretString api_key;
};

struct NewProvider {
  ProviderRecord record;
  SecretString api_key;
};

// What to store for a draft; needs no vault. Throws "provider.kind" or "provider.key".
NewProvider from_draft(const Draft& draft);

// What is absent stays as it is, and so does the key when the new one is blank. A blank address is removed.
struct Changes {
  std::optional<std::string> name;
  std::optional<std::string> base_url;
  std::optional<Region> region;
  std::optional<std::string> terms;
  std::optional<bool> zero_retention;
  std::optional<SecretString> api_key;
};

// The record as the changes would leave it, and the new key (empty when the key stays); writes nothing.
// Throws "provider.not_found" or "provider.name". The hosted relay's address, region and key are not the
// user's to set, here as in a draft: its credential would follow the address.
NewProvider changed(db::Connection& conn, std::string_view id, const Changes& changes);

// Stores what `changed` gives, in one transaction.
ProviderRecord update(db::Connection& conn, std::string_view id, const Changes& changes);

// Asks the provider for its models with a key about to be stored. Throws "provider.auth" when the provider
// refuses it, so that a wrong key never takes the place of one that works; `replacing` says whether a key is
// kept in its stead. Any other failure says nothing of the key, and lets it be stored.
void refuse_rejected_key(const ProviderRecord& record, const SecretString& key, bool replacing);

}
