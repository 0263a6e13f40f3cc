/*
 * Keeps the chosen house-style file as an encrypted blob and its description as a JSON setting
 * that holds the blob's id. Reads go through `stored`, which yields nothing when the setting is
 * absent or unreadable. Writers order their steps so that the setting does not name a blob that
 * has yet to be written or is already deleted.
 */
#include "export/house_style.h"

#include "base/json.h"
#include "db/setting.h"
#include "vault/blobs.h"

namespace quelmor::exports::house_style {
namespace {

constexpr std::string_view kSetting = "house_style";
// The file belongs to the whole vault, so it is kept under an id that no workspace has.
constexpr std::string_view kNoWorkspace = kBlobFolder;

struct Stored : HouseStyle {
  std::string blob_id;
};
// The inherited fields are listed beside `blob_id`, with no base named, so the JSON is one flat
// object.
BOOST_DESCRIBE_STRUCT(Stored, (), (blob_id, name, body_font, heading_font, header, footer, logo))

std::optional<Stored> stored(db::Connection& conn) {
  const auto value = db::setting::get(conn, kSetting);
  return value ? json::try_read<Stored>(*value) : std::nullopt;
}

}

std::optional<HouseStyle> get(db::Connection& conn) {
  return stored(conn);
}

std::optional<std::set<std::string>> blob_ids(db::Connection& conn) {
  // Tells an absent setting, which gives an empty set, from an unreadable one, which gives
  // nothing: in the second case a blob may be in use though its id is unknown.
  if (!db::setting::get(conn, kSetting)) return std::set<std::string>{};
  const auto style = stored(conn);
  return style ? std::optional(std::set{style->blob_id}) : std::nullopt;
}

HouseStyle set(vault::Vault& vault, std::string_view name, ByteView file) {
  // The check runs before anything is stored, so a refused file leaves the present house style
  // alone.
  const HouseStyle style{house::check(file), std::string(name)};
  const auto old = stored(vault.conn());
  const Stored fresh{style, vault::blobs::put(vault.folder(), vault.blob_key(), kNoWorkspace, file)};
  db::setting::set(vault.conn(), kSetting, json::write(fresh));
  // The old blob goes last, once the setting names the new one. A failure before that leaves the
  // old setting with its file.
  if (old) vault::blobs::remove(vault.folder(), kNoWorkspace, old->blob_id);
  return style;
}

void remove(vault::Vault& vault) {
  const auto old = stored(vault.conn());
  if (!old) return;
  // The setting goes first: if deleting the blob then fails, no setting points at it.
  db::setting::remove(vault.conn(), kSetting);
  vault::blobs::remove(vault.folder(), kNoWorkspace, old->blob_id);
}

std::optional<SecretBytes> template_file(vault::Vault& vault) {
  const auto style = stored(vault.conn());
  if (!style) return std::nullopt;
  return vault::blobs::get(vault.folder(), vault.blob_key(), kNoWorkspace, style->blob_id);
}

}
