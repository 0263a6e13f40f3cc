#include "platform/zip.h"

#include <zip.h>

#include <algorithm>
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

// libzip finds each entry's local header through the central directory, but never looks at its signature.
class CentralDirectory {
 public:
  explicit CentralDirectory(std::string_view archive) : bytes_(archive) {}

  // Where each of the `count` entries' local headers should begin, in the order of the directory;
  // nothing when no end record leads to a directory of that many entries. An archive's comment may
  // hold what looks like an end record, so each one from the end backwards is tried.
  std::optional<std::vector<uint64_t>> local_headers(uint64_t count) const {
    constexpr size_t kEndRecordBytes = 22, kLongestComment = 0xFFFF;
    if (bytes_.size() < kEndRecordBytes) return std::nullopt;
    const size_t earliest = bytes_.size() - std::min(bytes_.size(), kEndRecordBytes + kLongestComment);
    for (size_t end_record = bytes_.size() - kEndRecordBytes;; --end_record) {
      end_record = bytes_.rfind(kEndSignature, end_record);
      if (end_record == std::string_view::npos || end_record < earliest) return std::nullopt;
      if (auto offsets = walk(end_record, count)) return offsets;
      if (end_record == 0) return std::nullopt;
    }
  }

  bool has(uint64_t at, std::string_view signature) const {
    return at <= bytes_.size() && bytes_.substr(at).starts_with(signature);
  }

 private:
  static constexpr std::string_view kEndSignature{"PK\5\6", 4};
  static constexpr std::string_view kZip64LocatorSignature{"PK\6\7", 4};
  static constexpr std::string_view kZip64EndSignature{"PK\6\6", 4};
  static constexpr std::string_view kEntrySignature{"PK\1\2", 4};
  static constexpr uint16_t kZip64ExtraField = 1;

  std::optional<std::vector<uint64_t>> walk(size_t end_record, uint64_t expected) const {
    uint64_t count = number(end_record + 10, 2), at = number(end_record + 16, 4);
    if (count == 0xFFFF || at == kZip64Size) {
      const size_t locator = end_record - std::min(end_record, size_t{20});
      if (!has(locator, kZip64LocatorSignature)) return std::nullopt;
      const uint64_t zip64_end = number(locator + 8, 8);
      if (!has(zip64_end, kZip64EndSignature)) return std::nullopt;
      count = number(zip64_end + 32, 8);
      at = number(zip64_end + 48, 8);
    }
    if (count != expected) return std::nullopt;

    std::vector<uint64_t> offsets;
    for (; count > 0; --count) {
      if (!has(at, kEntrySignature)) return std::nullopt;
      const uint64_t name = number(at + 28, 2), extra = number(at + 30, 2), comment = number(at + 32, 2);
      uint64_t offset = number(at + 42, 4);
      if (offset == kZip64Size) {
        const uint64_t wide =
            zip64_field(at + 46 + name, extra,
                        8 * ((number(at + 24, 4) == kZip64Size) + (number(at + 20, 4) == kZip64Size)));
        offset = number(wide, 8);
      }
      offsets.push_back(offset);
      at += 46 + name + extra + comment;
    }
    return offsets;
  }

  // Little-endian; past the end it reads as a place that no signature can be at.
  uint64_t number(uint64_t at, size_t size) const {
    if (at > bytes_.size() || bytes_.size() - at < size) return UINT64_MAX;
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes_[at + i]);
    return value;
  }

  // Where the value that follows `skip` bytes of the ZIP64 field lies.
  uint64_t zip64_field(uint64_t fields, uint64_t size, uint64_t skip) const {
    for (uint64_t at = fields; at + 4 <= fields + size;) {
      const uint64_t id = number(at, 2), length = number(at + 2, 2);
      if (id == UINT64_MAX) break;
      if (id == kZip64ExtraField) return at + 4 + skip;
      at += 4 + length;
    }
    return UINT64_MAX;
  }

  std::string_view bytes_;
};

bool local_headers_are_sound(std::string_view archive, zip_uint64_t count) {
  constexpr std::string_view kLocalSignature{"PK\3\4", 4};
  const CentralDirectory directory(archive);
  const auto offsets = directory.local_headers(count);
  return offsets &&
         std::ranges::all_of(*offsets, [&](uint64_t at) { return directory.has(at, kLocalSignature); });
}

// Reads to the very end, which is where libzip compares the checksum.
std::variant<std::string, Refusal> inflate(zip_file_t* file, uint64_t limit) {
  std::string data;
  std::array<char, 64 * 1024> block;
  while (const zip_int64_t count = zip_fread(file, block.data(), block.size())) {
    if (count < 0) return Refusal::Damaged;
    if (data.size() + static_cast<size_t>(count) > limit) return Refusal::TooLarge;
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

std::optional<std::vector<Entry>> read(std::string_view archive, uint64_t max_inflated) {
  auto entries = unpack(archive, max_inflated);
  if (auto* read = std::get_if<std::vector<Entry>>(&entries)) return std::move(*read);
  return std::nullopt;
}

std::variant<std::vector<Entry>, Refusal> unpack(std::string_view bytes, uint64_t max_inflated) {
  if (bytes.empty()) return Refusal::Damaged;  // libzip would take it for a new archive
  const Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr));
  const Archive archive = open(source, ZIP_RDONLY);
  if (!archive) return Refusal::Damaged;

  std::vector<Entry> entries;
  std::unordered_map<std::string_view, size_t> places;
  const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));
  if (!local_headers_are_sound(bytes, count)) return Refusal::Damaged;
  for (zip_uint64_t index = 0; index < count; ++index) {
    const char* stored_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!stored_name || !is_supported(archive.get(), index)) return Refusal::Damaged;
    const File file(zip_fopen_index(archive.get(), index, 0));
    if (!file) return Refusal::Damaged;

    const std::string_view name = stored_name;
    if (name.ends_with('/') || name.ends_with('\\')) continue;
    auto inflated = inflate(file.get(), max_inflated);
    auto* data = std::get_if<std::string>(&inflated);
    if (!data) return std::get<Refusal>(inflated);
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
