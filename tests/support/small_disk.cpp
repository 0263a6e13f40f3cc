/*
 * Mounts a tmpfs of a chosen size over a temporary folder, so that a test can meet a full or
 * read-only disk without filling the real one. Ask possible() first, since the constructor throws
 * where mounting is refused. The destructor's body detaches the mount before the folder member
 * under it is destroyed.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace quelmor::test {

bool SmallDisk::possible() {
  // Root in a container may lack the right, so it is tried once.
  static const bool possible = [] {
    if (geteuid() != 0) return false;
    const TempFolder probe;
    if (::mount("tmpfs", probe.path().c_str(), "tmpfs", 0, "size=4096") != 0) return false;
    ::umount2(probe.path().c_str(), MNT_DETACH);
    return true;
  }();
  return possible;
}

SmallDisk::SmallDisk(size_t bytes) {
  // Few files, so that it can be filled with them.
  const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=4096,mode=0700";
  if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    throw std::runtime_error("could not mount a small disk");
  }
}

SmallDisk::~SmallDisk() {
  ::umount2(path().c_str(), MNT_DETACH);
}

void SmallDisk::fill_leaving(size_t free) {
  struct statvfs status;
  if (::statvfs(path().c_str(), &status) != 0) throw std::runtime_error("no status of the small disk");
  const auto available = static_cast<off_t>(status.f_bavail * status.f_frsize);
  const files::Descriptor filler(::open((path() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  // This reserves real blocks, and returns its error instead of setting errno. With 1048576 bytes
  // available and 4096 to leave, it takes 1044480. When no more than that is available to begin
  // with, the length is not positive and the call fails.
  if (::posix_fallocate(filler.get(), 0, available - static_cast<off_t>(free)) != 0) {
    throw std::runtime_error("could not fill the small disk");
  }
}

void SmallDisk::fill_with_files() {
  const fs::path folder = path() / "files";
  fs::create_directory(folder);
  for (size_t made = 0;; ++made) {
    const int fd = ::open((folder / std::to_string(made)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      // The same error stands for a lack of inodes as for a lack of bytes. Another one, such as
      // too many open files, would not mean a full disk.
      if (errno == ENOSPC) return;
      throw std::runtime_error("could not fill the small disk with files");
    }
    ::close(fd);
  }
}

void SmallDisk::make_read_only() {
  // The contents stay, but the kernel refuses while a file on the disk is open for writing.
  if (::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    throw std::runtime_error("could not make the small disk read-only");
  }
}

}
