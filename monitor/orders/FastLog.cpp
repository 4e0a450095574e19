/*
 * Appends timestamped lines to a day log file that stays open between calls. Write builds the
 * day's path and checks it against the open file's path, device and inode, so the file is reopened
 * when the day changes or the file at that path was deleted or replaced. The line is then appended
 * with a loop that retries interrupted writes. open records the path and identity only after fstat
 * succeeds, and close resets the descriptor to -1, so the next Write always tries again.
 */
#include "monitor/orders/FastLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DayLog.h"

namespace {

// The system's millisecond tick, as a signed 32-bit number that wraps.
std::int32_t tickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The milliseconds are truncated to their low 32 bits: after 2^31 ms the tick reads negative,
  // and at 2^32 it starts again from 0.
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(milliseconds));
}

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    // A signal before any byte is written is retried; a partial write drops what was written and
    // loops for the rest.
    if (written < 0 && errno == EINTR) continue;
    // Zero bytes or any other error gives up, and the caller loses the line.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

FastLog::~FastLog() { close(); }

void FastLog::Write(std::string_view text) {
  const monitor::DateTime moment = monitor::now();
  const std::filesystem::path file = modQZ::carpetaLog() / (monitor::formatCompactDate(moment) + "_Fast.log");
  // If the file was deleted, stat fails, and O_CREAT below makes a fresh file at the same path.
  if (!isOpenAt(file)) open(file);
  if (descriptor_ < 0) return;
  const std::string line =
      monitor::formatTimeOfDay(moment) + "-" + std::to_string(tickCount()) + " " + modQZ::escapeLogText(text) + "\r\n";
  writeAll(descriptor_, line);
}

bool FastLog::isOpenAt(const std::filesystem::path& file) const {
  struct stat status {};
  return descriptor_ >= 0 && file == file_ && ::stat(file.c_str(), &status) == 0 && status.st_dev == device_ &&
         status.st_ino == inode_;
}

void FastLog::open(const std::filesystem::path& file) {
  close();
  // O_APPEND puts each write at the current end even if another process appends too; the 0666 mode
  // is reduced by the umask.
  descriptor_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  struct stat status {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0) {
    close();
    return;
  }
  file_ = file;
  device_ = status.st_dev;
  inode_ = status.st_ino;
}

void FastLog::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}
