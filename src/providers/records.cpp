/*
 * Turns what a user enters into provider records and keys, and can try a key against its provider.
 * Building and writing are apart: from_draft and changed only return the record and key, while
 * update also stores them. An empty key means that there is none to store, as for the hosted relay
 * or a change that leaves the key alone. The trial is a step of its own, which update does not
 * run.
 */
#include "providers/records.h"

#include "base/ids.h"
#include "base/text.h"
#include "db/provider.h"
#include "providers/adapter.h"

namespace quelmor::provider_records {
namespace {

// A provider that does not answer within it tells nothing of the key, and saving goes on.
constexpr std::chrono::seconds kLongestKeyTrial{15};

SecretString trimmed(const SecretString& key) {
  return SecretString(text::trim(key.expose(SecretAccess::granted())));
}

std::optional<std::string> unless_blank(std::string_view text) {
  return text::is_blank(text) ? std::nullopt : std::optional<std::string>(text);
}

}

NewProvider from_draft(const Draft& draft) {
  const auto kind = from_word<ProviderKind>(draft.kind);
  if (!kind) throw AppError("provider.kind", "That provider kind is not supported.");

  ProviderRecord record{.id = ids::new_id(),
                        .name = std::string(text::trim(draft.name)),
                        .kind = *kind,
                        .region = providers::kRelayRegion,
                        .terms = draft.terms,
                        .zero_retention = draft.zero_retention,
                        .created_at = ids::now()};
  // The relay takes no key or address from the draft, so it returns before a key is demanded and
  // keeps the region set above.
  if (kind == ProviderKind::Quelmor) return {record};

  if (text::is_blank(draft.api_key.expose(SecretAccess::granted())))
    throw AppError("provider.key", "An API key is required.");
  // A blank address is stored as none, so that the kind's default address, if it has one, applies.
  record.base_url = unless_blank(draft.base_url.value_or(""));
  record.region = draft.region;
  return {record, trimmed(draft.api_key)};
}

NewProvider changed(db::Connection& conn, std::string_view id, const Changes& changes) {
  auto record = db::provider::get(conn, id);
  if (!record) throw db::provider::not_found();

  if (changes.name) {
    record->name = text::trim(*changes.name);
    if (record->name.empty()) throw AppError("provider.name", "A provider needs a name.");
  }
  record->terms = changes.terms.value_or(record->terms);
  record->zero_retention = changes.zero_retention.value_or(record->zero_retention);

  // Stays empty unless the change brings a key that is more than blanks, and update then leaves
  // the stored key alone. For the relay, a new address, region or key is ignored.
  SecretString new_key;
  if (record->kind != ProviderKind::Quelmor) {
    if (changes.base_url) record->base_url = unless_blank(text::trim(*changes.base_url));
    record->region = changes.region.value_or(record->region);
    if (changes.api_key) new_key = trimmed(*changes.api_key);
  }
  return {*record, std::move(new_key)};
}

ProviderRecord update(db::Connection& conn, std::string_view id, const Changes& changes) {
  const auto [record, new_key] = changed(conn, id, changes);
  // Together, or the old key could be left pointing at the new address.
  conn.transaction([&] {
    db::provider::update(conn, record);
    if (!new_key.empty()) db::provider::set_key(conn, id, new_key);
  });
  return record;
}

// Listing the models tries the key without sending a prompt. Only an Auth failure throws; a
// timeout, a rate limit or a missing address lets the caller go on.
void refuse_rejected_key(const ProviderRecord& record, const SecretString& key, bool replacing) {
  if (key.empty() || record.kind == ProviderKind::Quelmor) return;
  try {
    providers::adapter_for(record, SecretString(key.expose(SecretAccess::granted())))
        ->list_models(kLongestKeyTrial);
  } catch (const providers::ProviderError& error) {
    // This handler must stand before the one for AppError, its base, which would otherwise swallow
    // the rejection.
    if (error.kind != providers::ProviderError::Kind::Auth) return;
    // The detail "status 401" reads "The provider answered with status 401: it does not accept
    // this key."; without a detail it reads "The provider answered that it does not accept this
    // key."
    const std::string answered =
        error.detail.empty() ? "that it" : text::concat("with ", error.detail, ": it");
    throw AppError(std::string(wording_of(ProviderFailure::Auth).code),
                   text::concat(replacing ? "Not saved, and the key in use stays. " : "Not saved. ",
                                "The provider answered ", answered,
                                " does not accept this key. Check that it is whole and that "
                                "it is this provider's."));
  } catch (const AppError&) {
    // An adapter that cannot be built, or a provider that cannot be asked, tells nothing of the key.
  }
}

}
