// A Word or Excel file as its named parts, all in memory and in the archive's order. It knows nothing of
// XML, and a failure has no reason: each caller words its own error.
#pragma once

#include "base/bytes.h"
#include "platform/zip.h"

namespace quelmor::exports {

class Package {
 public:
  // Gives nothing for what is no sound ZIP archive, or inflates to more than 1 GiB.
  static std::optional<Package> read(ByteView bytes);

  const std::vector<zip::Entry>& parts() const { return parts_; }

  // Nothing when no part has exactly this name, or its data is not UTF-8.
  std::optional<std::string> text(std::string_view name) const;

  // A part that exists keeps its place; a new one comes last.
  void set(std::string_view name, std::string data);
  void remove(std::string_view name);

  std::optional<Bytes> write() const;

 private:
  std::vector<zip::Entry> parts_;
};

}
