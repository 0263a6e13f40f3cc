/*
 * Reads, checks and writes the vault's header, a JSON file with the settings of the key derivation
 * and the sealed key. Reading goes from access to existence, encoding, JSON and then the fields,
 * so each failure gets its own message. Changes are made in memory and reach the disk only through
 * write.
 */
#include "vault/header.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/ids.h"
#include "base/json.h"
#include "base/text.h"

namespace quelmor::vault {
namespace {

// Written into new headers and compared on reading: with another value here, existing vaults would
// be refused.
constexpr std::string_view kFormat = "tarnwick";
constexpr uint32_t kVersion = 2;
constexpr std::string_view kAlgorithm = "argon2id";
constexpr std::string_view kSealLabel = "quelmor/key-seal/v1";

AppError unreadable() {
  return {"vault.header", "The vault header is not readable."};
}

// A vault of another user, whose files only that user may read.
bool closed_to_this_user(const fs::path& file) {
  struct stat status;
  // A folder that may not be searched already makes this call fail with EACCES. Any other failure,
  // such as a missing file, is left to the checks that follow.
  if (::stat(file.c_str(), &status) != 0) return errno == EACCES;
  return ::access(file.c_str(), R_OK) != 0 && errno == EACCES;
}

AppError no_access() {
  return {"vault.io",
          "This vault belongs to another user of the computer, and only they may read its files. Open it as "
          "that user, or ask them to export what you need."};
}

}

AppError not_found() {
  return file_error(make_error_code(std::errc::no_such_file_or_directory));
}

VaultHeader VaultHeader::fresh() {
  return {.format = std::string(kFormat), .vault_id = ids::new_id(), .created_at = ids::now()};
}

VaultHeader VaultHeader::read(const fs::path& folder) {
  // A blank path would mean the working folder.
  if (folder.empty()) throw not_found();
  // Comes before the test for the file, because a vault that this user may not look into could
  // otherwise pass for a missing one.
  if (closed_to_this_user(folder / kHeaderFile)) throw no_access();
  if (!files::is_file(folder / kHeaderFile)) throw not_found();
  const Bytes content = files::read(folder / kHeaderFile);
  if (!text::is_utf8(chars_of(content))) throw file_error(make_error_code(std::errc::illegal_byte_sequence));

  auto header = [&] {
    try {
      return json::read<VaultHeader>(chars_of(content));
    } catch (const json::Error&) {
      throw unreadable();
    }
  }();
  if (header.format != kFormat) throw AppError("vault.header", "This folder is not a Quelmor AI vault.");
  if (header.version > kVersion) {
    throw AppError("vault.version", "This vault was written by a newer version of Quelmor AI.");
  }
  // An older header may lack the sealed key; at version 2 it is required, and version 3 has been
  // refused above.
  if (header.version == kVersion && !header.sealed_key) throw unreadable();
  if (header.kdf.algorithm != kAlgorithm) {
    throw AppError("vault.header", "The vault uses a key derivation function this version does not support.");
  }
  return header;
}

void VaultHeader::write(const fs::path& folder) const {
  files::replace(folder / kHeaderFile, folder / "vault.json.tmp",
                 bytes_of(json::dump_pretty(json::encode(*this))));
}

crypto::Salt VaultHeader::salt() const {
  const auto bytes = from_hex(kdf.salt);
  crypto::Salt salt;
  // The length is checked before the copy, which would otherwise run past the salt or leave part
  // of it unset.
  if (!bytes || bytes->size() != salt.size()) throw unreadable();
  std::ranges::copy(*bytes, salt.begin());
  return salt;
}

void VaultHeader::set_passphrase_seal(Costs costs, const crypto::Salt& salt, std::string sealed) {
  // Raised together with the key, since read refuses a header of this version that has none.
  version = kVersion;
  kdf = {std::string(kAlgorithm), costs.m_cost, costs.t_cost, costs.p_cost, to_hex(salt)};
  sealed_key = std::move(sealed);
}

std::string seal_label(std::string_view vault_id, Slot slot) {
  // Vault and slot are both part of the label: for vault "ab" the two are
  // "quelmor/key-seal/v1/ab/passphrase" and "quelmor/key-seal/v1/ab/recovery".
  return text::concat(kSealLabel, '/', vault_id, '/', slot == Slot::Passphrase ? "passphrase" : "recovery");
}

}
