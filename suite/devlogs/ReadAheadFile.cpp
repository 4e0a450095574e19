#include "suite/devlogs/ReadAheadFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

ReadAheadFile::ReadAheadFile(const std::filesystem::path& file, std::size_t chunk)
    : chunk_(std::max<std::size_t>(chunk, 1)), buffer_(std::make_unique_for_overwrite<char[]>(chunk_)) {
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ended_ = descriptor_ < 0;
}

ReadAheadFile::~ReadAheadFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string_view ReadAheadFile::from(std::uint64_t offset, std::size_t count) {
  if (offset + std::min(count, chunk_) > start_ + held_ && !ended_) refill(offset, std::min(count, chunk_));
  const std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(offset - start_, held_));
  return {buffer_.get() + skip, held_ - skip};
}

// Keeps the held bytes from `offset` on at the buffer's front and reads after them until
// `count` are there or the file ends: each read asks for as much as the buffer has room for.
void ReadAheadFile::refill(std::uint64_t offset, std::size_t count) {
  if (offset <= start_ + held_) {
    const std::size_t kept = static_cast<std::size_t>(start_ + held_ - offset);
    std::memmove(buffer_.get(), buffer_.get() + (held_ - kept), kept);
    held_ = kept;
  } else if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    ended_ = failed_ = true;
    held_ = 0;
  } else {
    held_ = 0;
  }
  start_ = offset;
  while (held_ < count && !ended_) {
    const ssize_t got = ::read(descriptor_, buffer_.get() + held_, chunk_ - held_);
    if (got > 0) {
      held_ += static_cast<std::size_t>(got);
    } else if (got == 0) {
      ended_ = true;
    } else if (errno != EINTR) {
      ended_ = failed_ = true;
    }
  }
}
