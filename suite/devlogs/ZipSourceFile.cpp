/*
 * Finds out what a zip archive records about a source file, and opens that file so its bytes can
 * be read. OpenZipSource accepts only regular files and returns a blocking descriptor.
 * GetSourceFileInfo takes that descriptor and asks statx for the file's size and times. It builds
 * the external attributes from the owner's write bit and from a probe of the file's first bytes,
 * then converts the modification time with DosTimestamp. The probe reads with pread, so the file
 * offset stays where it was for the later read of the contents.
 */
#include "suite/devlogs/ZipSourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <ctime>

namespace {

// DOS attribute bits fill the low byte of the external attributes, and the octal Unix mode bits
// below are shifted into the high 16 bits.
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
constexpr std::uint32_t kArchiveAttribute = 0x20;
constexpr std::uint32_t kUnixRegularFile = 0100000;
constexpr std::uint32_t kUnixOwnerRead = 0400;
constexpr std::uint32_t kUnixOwnerWrite = 0200;
constexpr std::uint32_t kUnixOwnerExecute = 0100;

constexpr std::uint32_t kFirstDosDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
constexpr std::uint32_t kLastDosDate = (127u << 9) | (12u << 5) | 31u;  // 2107-12-31
constexpr std::uint32_t kLastDosTime = (23u << 11) | (59u << 5) | 29u;  // 23:59:58

bool readAt(int file, std::uint64_t offset, void* bytes, std::size_t count) {
  // A short read counts as a failure, so a read that runs past the end of the file returns false
  // instead of leaving stale bytes in the buffer.
  return pread(file, bytes, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
}

// Least significant byte first; for example, the bytes 0x3C 0x00 0x00 0x00 give 60.
std::uint32_t littleEndian32(const std::array<std::uint8_t, 4>& bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// A program of the DOS family: "MZ" first, and at the offset that bytes 60 to 63 give, an MZ,
// NE, LE or PE signature followed by two zero bytes. Every read stays inside the file.
bool looksExecutable(int file, std::uint64_t size) {
  std::array<std::uint8_t, 4> bytes{};
  // A file under 64 bytes cannot hold the header offset stored at bytes 60 to 63, so it is
  // rejected before any read.
  if (size < 64 || !readAt(file, 0, bytes.data(), 2) || bytes[0] != 'M' || bytes[1] != 'Z') return false;
  if (!readAt(file, 60, bytes.data(), 4)) return false;
  const std::uint64_t header = littleEndian32(bytes);
  // The offset comes from the file itself and may be any 32-bit value; held in 64 bits, adding 52
  // cannot wrap, and the size check comes before the read.
  if (header + 52 >= size || !readAt(file, header, bytes.data(), 4)) return false;
  const std::uint32_t signature = littleEndian32(bytes);
  return signature == 0x5A4D || signature == 0x454E || signature == 0x454C || signature == 0x4550;
}

std::uint32_t externalAttributes(int file, const struct statx& status) {
  // Only the owner's write bit decides read-only; the group and other bits play no part.
  const bool readOnly = (status.stx_mode & S_IWUSR) == 0;
  // The recorded mode is always a regular file readable by its owner; execute comes from the
  // file's content, never from its own execute bits.
  std::uint32_t mode = kUnixRegularFile | kUnixOwnerRead;
  if (!readOnly) mode |= kUnixOwnerWrite;
  if (looksExecutable(file, status.stx_size)) mode |= kUnixOwnerExecute;
  // For example, a writable file that is not a program gives 0100600 shifted 16 bits up, OR 0x20,
  // with no read-only bit.
  return mode << 16 | kArchiveAttribute | (readOnly ? kReadOnlyAttribute : 0);
}

}  // namespace

int OpenZipSource(const std::filesystem::path& path) {
  // Opened without blocking, so a FIFO is turned away instead of waiting for a writer.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return -1;
  struct stat status {};
  // Once the type is confirmed, clearing the status flags turns O_NONBLOCK off again so later
  // reads block. If any step fails, the descriptor is closed.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(file, F_SETFL, 0) != 0) {
    close(file);
    return -1;
  }
  return file;
}

bool GetSourceFileInfo(int source, ZipSourceInfo& info) {
  struct statx status {};
  // AT_EMPTY_PATH with an empty path makes statx describe the open descriptor itself, so the
  // figures match the file that will be read.
  if (statx(source, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
  info.size = status.stx_size;
  info.externalAttributes = externalAttributes(source, status);
  info.modified = status.stx_mtime.tv_sec;
  info.accessed = status.stx_atime.tv_sec;
  // The birth time is requested, but stx_mask shows whether the file system supplied it; when it
  // did not, the modification time is used instead.
  info.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_mtime.tv_sec;
  info.dosTimestamp = DosTimestamp(info.modified);
  return true;
}

std::uint32_t DosTimestamp(std::int64_t unixSeconds) {
  const std::time_t moment = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // A time gmtime_r cannot convert, or one before 1980, becomes 1980-01-01 at midnight.
  if (!gmtime_r(&moment, &utc) || utc.tm_year < 80) return kFirstDosDate << 16;
  // tm_year counts from 1900, so 207 is 2107, the last year that seven bits counted from 1980 can
  // hold.
  if (utc.tm_year > 207) return kLastDosDate << 16 | kLastDosTime;
  // For example, 2024-03-05 14:07:09 UTC gives date (44<<9)|(3<<5)|5 and time (14<<11)|(7<<5)|4,
  // with the odd second dropped.
  const auto date = static_cast<std::uint32_t>((utc.tm_year - 80) << 9 | (utc.tm_mon + 1) << 5 | utc.tm_mday);
  const auto time = static_cast<std::uint32_t>(utc.tm_hour << 11 | utc.tm_min << 5 | utc.tm_sec / 2);
  return date << 16 | time;
}
