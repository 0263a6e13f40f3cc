#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "base/error.h"
#include "base/ids.h"
#include "base/scope.h"

namespace quelmor::files {
namespace {

// The result of a system call, tried again when a signal interrupted it.
auto checked(auto call) {
  for (;;) {
    if (const auto result = call(); result >= 0) return result;
    if (errno != EINTR) throw file_error({errno, std::generic_category()});
  }
}

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

Descriptor open_file(const fs::path& path, int flags, mode_t mode = kNewFileMode) {
  // The system would end the path at a NUL byte, and open another file than the one named.
  if (path.native().find('\0') != std::string::npos) {
    throw file_error(make_error_code(std::errc::invalid_argument));
  }
  return Descriptor(checked([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

std::span<uint8_t> writable(Bytes& bytes) {
  return bytes;
}
std::span<uint8_t> writable(SecretBytes& bytes) {
  return bytes.expose_for_writing();
}

template <class Buffer>
Buffer read_into(const fs::path& path, size_t limit) {
  const Descriptor file = open_file(path, O_RDONLY | O_NONBLOCK);
  struct stat status;
  checked([&] { return ::fstat(file.get(), &status); });
  if (!S_ISREG(status.st_mode)) throw file_error(make_error_code(std::errc::invalid_argument));

  // One byte of room beyond the stated size shows whether the file has grown.
  Buffer content(std::min<size_t>(limit, status.st_size + 1));
  size_t size = 0;
  while (size < limit) {
    if (size == content.size()) content.resize(std::min(limit, 2 * size));
    const size_t got =
        checked([&] { return ::read(file.get(), writable(content).data() + size, content.size() - size); });
    if (got == 0) break;
    size += got;
  }
  content.resize(size);
  return content;
}

void write_synced(const fs::path& path, ByteView content, mode_t mode) {
  const Descriptor file = open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
  while (!content.empty()) {
    content = content.subspan(checked([&] { return ::write(file.get(), content.data(), content.size()); }));
  }
  checked([&] { return ::fsync(file.get()); });
}

// The change is already made, and some file systems cannot sync a folder, so this reports nothing.
void sync_folder_of(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.get() >= 0) ::fsync(handle.get());
}

// A folder or a file that this user may not change is one that cannot be written, as a read-only disk is.
void as_a_writer(const std::function<void()>& write) {
  static const std::string kDenied = file_error(make_error_code(std::errc::permission_denied)).text();
  try {
    write();
  } catch (const AppError& error) {
    if (error.text() == kDenied) throw read_only_error();
    throw;
  }
}

void replace_with_mode(const fs::path& path, const fs::path& temporary, ByteView content, mode_t mode) {
  OnFailure remove_temporary([&] { ::unlink(temporary.c_str()); });
  write_synced(temporary, content, mode);
  checked([&] { return ::rename(temporary.c_str(), path.c_str()); });
  sync_folder_of(path);
}

}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Bytes read(const fs::path& path, size_t limit) {
  return read_into<Bytes>(path, limit);
}

SecretBytes read_secret(const fs::path& path, size_t limit) {
  return read_into<SecretBytes>(path, limit);
}

void replace(const fs::path& path, const fs::path& temporary, ByteView content) {
  as_a_writer([&] { replace_with_mode(path, temporary, content, kPrivateFileMode); });
}

void save(const fs::path& path, ByteView content, Readers readers) {
  std::error_code error;
  const fs::path target = fs::weakly_canonical(path, error);
  if (error) throw file_error(error);

  // What the user saves holds the vault's text: only the user may read a new file.
  mode_t mode = kPrivateFileMode;
  if (struct stat older; ::stat(target.c_str(), &older) == 0) {
    // A rename would also replace a device, or a file that the user made read-only.
    if (!S_ISREG(older.st_mode)) throw file_error(make_error_code(std::errc::invalid_argument));
    checked([&] { return ::access(target.c_str(), W_OK); });
    if (readers == Readers::AsBefore) mode = older.st_mode & 0777;
  }
  replace_with_mode(target, target.parent_path() / ("." + ids::new_id() + ".partial"), content, mode);
}

namespace {

void make_folders_with(const fs::path& folder, mode_t mode) {
  if (folder.empty() || is_folder(folder)) return;
  make_folders_with(folder.parent_path(), mode);
  // Another may have made it meanwhile.
  if (::mkdir(folder.c_str(), mode) != 0 && (errno != EEXIST || !is_folder(folder))) {
    throw file_error({errno, std::generic_category()});
  }
  sync_folder_of(folder);
}

}

void make_folders(const fs::path& folder) {
  as_a_writer([&] { make_folders_with(folder, 0777); });
}

void make_private_folders(const fs::path& folder) {
  as_a_writer([&] { make_folders_with(folder, kPrivateFolderMode); });
}

bool make_private(const fs::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  const mode_t mode = status.st_mode & 07777;
  return (mode & 077) == 0 || ::chmod(path.c_str(), mode & ~mode_t{077}) == 0;
}

bool is_file(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool can_write(const fs::path& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

bool is_folder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<fs::path> own_program() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program;
}

std::optional<fs::path> resources_folder() {
  const auto program = own_program();
  if (!program) return std::nullopt;
  return program->parent_path().parent_path() / "Resources";
}

}
