#include "platform/zip.h"

#include <zip.h>

#include <array>
#include <unordered_map>

#include "base/scope.h"

namespace quelmor::zip {
namespace {

using Source = Handle<zip_source_t, zip_source_free>;
using Archive = Handle<zip_t, zip_discard>;
using File = Handle<zip_file_t, zip_fclose>;

constexpr size_t kMaxNameBytes = 65'504;
constexpr size_t kZip64Size = 0xFFFF'FFFF;
constexpr zip_uint32_t kDeflateLevel = 6;
constexpr zip_uint16_t kDosDate1980 = 0x0021;
constexpr zip_uint32_t kRegularFileMode = 0100644;

// The end record alone. libzip writes nothing at all for an archive without entries.
constexpr std::array<char, 22> kEmptyArchive{'P', 'K', 5, 6};

// The archive takes a reference of its own, so the source can still be read once it is closed.
Archive open(const Source& source, int flags) {
  if (!source) return nullptr;
  Archive archive(zip_open_from_source(source.get(), flags, nullptr));
  if (archive) zip_source_keep(source.get());
  return archive;
}

bool is_supported(zip_t* archive, zip_uint64_t index) {
  zip_stat_t entry;
  return zip_stat_index(archive, index, 0, &entry) == 0 && entry.encryption_method == ZIP_EM_NONE &&
         (entry.comp_method == ZIP_CM_STORE || entry.comp_method == ZIP_CM_DEFLATE);
}

// Reads to the very end, which is where libzip compares the checksum.
std::optional<std::string> inflate(zip_file_t* file, uint64_t limit) {
  std::string data;
  std::array<char, 64 * 1024> block;
  while (const zip_int64_t count = zip_fread(file, block.data(), block.size())) {
    if (count < 0 || data.size() + static_cast<size_t>(count) > limit) return std::nullopt;
    data.append(block.data(), static_cast<size_t>(count));
  }
  return data;
}

bool add(zip_t* archive, const Entry& entry) {
  if (entry.name.size() > kMaxNameBytes || entry.data.size() >= kZip64Size) return false;
  Source data(zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0));
  if (!data) return false;
  const zip_int64_t added = zip_file_add(archive, entry.name.c_str(), data.get(), ZIP_FL_ENC_UTF_8);
  if (added < 0) return false;
  static_cast<void>(data.release());  // the archive owns it now

  const auto index = static_cast<zip_uint64_t>(added);
  return zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kDeflateLevel) == 0 &&
         zip_file_set_dostime(archive, index, 0, kDosDate1980, 0) == 0 &&
         zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, kRegularFileMode << 16) == 0;
}

std::optional<std::string> contents(zip_source_t* source) {
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) return std::nullopt;
  std::string bytes(stat.size, '\0');
  const zip_int64_t count = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (count != std::ssize(bytes)) return std::nullopt;
  return bytes;
}

}

std::optional<std::vector<Entry>> read(std::string_view bytes, uint64_t max_inflated) {
  if (bytes.empty()) return std::nullopt;  // libzip would take it for a new archive
  const Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr));
  const Archive archive = open(source, ZIP_RDONLY);
  if (!archive) return std::nullopt;

  std::vector<Entry> entries;
  std::unordered_map<std::string_view, size_t> places;
  const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));
  for (zip_uint64_t index = 0; index < count; ++index) {
    const char* stored_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!stored_name || !is_supported(archive.get(), index)) return std::nullopt;
    const File file(zip_fopen_index(archive.get(), index, 0));
    if (!file) return std::nullopt;

    const std::string_view name = stored_name;
    if (name.ends_with('/') || name.ends_with('\\')) continue;
    auto data = inflate(file.get(), max_inflated);
    if (!data) return std::nullopt;
    max_inflated -= data->size();

    const auto [place, is_new] = places.try_emplace(name, entries.size());
    if (is_new) entries.push_back({std::string(name), {}});
    entries[place->second].data = std::move(*data);
  }
  return entries;
}

std::optional<std::string> write(std::span<const Entry> entries) {
  if (entries.empty()) return std::string(kEmptyArchive.begin(), kEmptyArchive.end());
  const Source target(zip_source_buffer_create(nullptr, 0, 0, nullptr));
  Archive archive = open(target, ZIP_TRUNCATE);
  if (!archive) return std::nullopt;
  for (const Entry& entry : entries) {
    if (!add(archive.get(), entry)) return std::nullopt;
  }
  if (zip_close(archive.get()) != 0) return std::nullopt;
  static_cast<void>(archive.release());  // closing freed it
  return contents(target.get());
}

}
