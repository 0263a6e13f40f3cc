// Whole files, and the places where the program finds things. Failures are thrown as `file_error`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "base/bytes.h"
#include "base/secret.h"

namespace quelmor {
namespace fs = std::filesystem;
}

namespace quelmor::files {

// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor();

  int get() const { return fd_; }

 private:
  int fd_;
};

// At most `limit` bytes from the start of a regular file. A pipe or a device is refused, not waited for.
Bytes read(const fs::path& path, size_t limit = std::numeric_limits<size_t>::max());
SecretBytes read_secret(const fs::path& path, size_t limit);

// Writes `temporary`, a sibling of `path`, and renames it. After a crash or a power cut `path` holds the
// old content or the new; once this returns, the new. A failure leaves no temporary file. Only this user
// may read or write the new file, whatever the old one allowed.
// Where this user may not write, throws "vault.read_only", as for a read-only disk.
void replace(const fs::path& path, const fs::path& temporary, ByteView content);

enum class Readers {
  AsBefore,  // the older file's permissions; only this user for a new one
  UserOnly,  // only this user, whatever the older file allowed: for a secret
};

// Writes a file that the user chose, never leaving an older one half overwritten. It follows a link.
void save(const fs::path& path, ByteView content, Readers readers = Readers::AsBefore);

// Makes a folder and its missing parents, durably. Where this user may not, throws "vault.read_only".
void make_folders(const fs::path& folder);
// The same, where only this user may look into the folders that it makes.
void make_private_folders(const fs::path& folder);

// Takes from others any right to the file or folder, if they have one. False when that fails.
bool make_private(const fs::path& path);

// False also when the path cannot be looked at.
bool is_file(const fs::path& path);
// Whether this process may change the file or the folder, as far as its permissions and its disk say.
bool can_write(const fs::path& path);
bool is_folder(const fs::path& path);

// Absent when the variable is not set.
std::optional<std::string> environment(const char* name);

// The file of the running program.
std::optional<fs::path> own_program();

// The bundle's "Resources" folder, which lies beside the folder of the running program.
std::optional<fs::path> resources_folder();

}
