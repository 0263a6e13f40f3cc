// The vault's one house style: the file is a blob, and a setting names and describes it.
#pragma once

#include <boost/describe.hpp>

#include "export/house.h"
#include "vault/vault.h"

namespace quelmor::exports::house_style {

struct HouseStyle : house::Summary {
  std::string name;  // of the file that was chosen
};
BOOST_DESCRIBE_STRUCT(HouseStyle, (), (name, body_font, heading_font, header, footer, logo))

// A setting that cannot be read counts as no house style.
std::optional<HouseStyle> get(db::Connection& conn);

// The folder of blobs that holds the file, and the blobs in it that the setting names: none when there is
// no house style, nothing when the setting cannot be read.
inline constexpr std::string_view kBlobFolder = "00000000-0000-0000-0000-000000000000";
std::optional<std::set<std::string>> blob_ids(db::Connection& conn);

// Throws as `house::check` does. Whenever it fails, the setting still names a file that exists.
HouseStyle set(vault::Vault& vault, std::string_view name, ByteView file);

void remove(vault::Vault& vault);

// The file, decrypted.
std::optional<SecretBytes> template_file(vault::Vault& vault);

}
