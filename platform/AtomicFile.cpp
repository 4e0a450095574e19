/*
 * Writes the new contents to a temporary file beside the target, syncs it, renames it over the
 * target, and then syncs the folder so the rename itself is kept; any failure before the rename
 * removes the temporary file.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool writeAll(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    // A write that returns zero or fails ends the attempt without a retry, so the caller gets
    // false.
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// After a rename, the folder's entry reaches the disk only once the folder itself is synced.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replaceFileAtomically(const fs::path& file, std::string_view contents) {
  std::error_code ignored;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  fchmod(fd, S_IRUSR | S_IWUSR);
  const bool complete = writeAll(fd, contents) && ::fsync(fd) == 0;
  // The temporary file is closed in every case before the rename, and it is removed if writing,
  // syncing, closing or renaming failed, so the target keeps its old contents.
  if (::close(fd) != 0 || !complete || std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  syncFolder(file.parent_path());
  return true;
}

}  // namespace platform
