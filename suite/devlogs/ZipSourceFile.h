#pragma once

#include <cstdint>
#include <filesystem>

/// What the zip writer records of a source file.
struct ZipSourceInfo {
  std::uint64_t size = 0;
  std::uint32_t externalAttributes = 0;  // DOS attributes low, Unix mode high
  std::int64_t modified = 0;             // Unix seconds
  std::int64_t accessed = 0;
  std::int64_t created = 0;              // the birth time where the file system keeps one
  std::uint32_t dosTimestamp = 0;        // time in the low half, date in the high half
};

/// Opens a source for reading. Only a regular file opens: anything else (a FIFO would block
/// the reader, a folder has no bytes) gives -1, as does a file that cannot be opened.
int OpenZipSource(const std::filesystem::path& path);

/// Reads what the archive records of an open source; false when it cannot be read. Read-only
/// means the owner lacks write permission; every regular file has the archive attribute.
bool GetSourceFileInfo(int source, ZipSourceInfo& info);

/// The DOS date and time of a moment, in UTC: date in the high half, time (two-second steps)
/// in the low half. Moments outside 1980 to 2107 are held at those years' ends.
std::uint32_t DosTimestamp(std::int64_t unixSeconds);
