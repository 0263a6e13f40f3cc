/*
 * Holds an archive as a flat list of parts, which is read from ZIP bytes, searched by exact name,
 * changed in place and packed again.
 */
#include "export/package.h"

#include <algorithm>

#include "base/utf8.h"

namespace quelmor::exports {

std::optional<Package> Package::read(ByteView bytes) {
  constexpr uint64_t kMaxInflatedBytes = 1 << 30;
  auto parts = zip::read(chars_of(bytes), kMaxInflatedBytes);
  if (!parts) return std::nullopt;
  Package package;
  package.parts_ = std::move(*parts);
  return package;
}

std::optional<std::string> Package::text(std::string_view name) const {
  const auto part = std::ranges::find(parts_, name, &zip::Entry::name);
  // Data that is not UTF-8 counts as absent here, though parts() still shows it.
  if (part == parts_.end() || !text::is_utf8(part->data)) return std::nullopt;
  return part->data;
}

void Package::set(std::string_view name, std::string data) {
  const auto part = std::ranges::find(parts_, name, &zip::Entry::name);
  if (part == parts_.end()) {
    parts_.push_back({std::string(name), std::move(data)});
  } else {
    part->data = std::move(data);
  }
}

void Package::remove(std::string_view name) {
  // A name that no part has is no error. All parts of the name go, where set replaces only the
  // first.
  std::erase_if(parts_, [&](const zip::Entry& part) { return part.name == name; });
}

std::optional<Bytes> Package::write() const {
  const auto archive = zip::write(parts_);
  if (!archive) return std::nullopt;
  return copy_of(bytes_of(*archive));
}

}
