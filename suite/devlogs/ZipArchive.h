#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "suite/devlogs/DeflateStreams.h"
#include "suite/devlogs/ZipHeaders.h"

// Result codes of the zip writer; every operation through a handle leaves its code in
// ZipLastError.
inline constexpr std::uint32_t kZipOk = 0;
/// The archive or a source cannot be created, opened or examined, or a source cannot be read.
inline constexpr std::uint32_t kZipCannotOpen = 0x200;
/// A header, entry data or the central directory was not written whole, the compressor
/// failed, or the archive would pass 4 GiB.
inline constexpr std::uint32_t kZipWriteFailed = 0x400;
/// No handle, an empty or too long name, no source, a source of 4 GiB or more, or an archive
/// that holds 65,535 entries already.
inline constexpr std::uint32_t kZipBadArgument = 0x10000;
inline constexpr std::uint32_t kZipFinished = 0x50000;
/// The handle is not one of an archive being written.
inline constexpr std::uint32_t kZipNotWriting = 0x80000;

/// The code of the last operation through a zip handle. A plain global: the program writes
/// one archive at a time.
extern std::uint32_t ZipLastError;
/// The system's error number behind the last operation's code (ENOSPC for a full disk); 0
/// when it succeeded or the system gave no reason.
extern int ZipLastSystemError;

class DeflateState;
struct ZipHandle;

/// A zip archive being written (PKWARE's format with extended timestamps, no encryption, no
/// comments, no 64-bit extensions): entries are added from files, deflated or, for names
/// that already look compressed, stored, and the central directory is written at the end.
/// Each local header is written first with provisional values and patched in place once its
/// entry's data is out.
class ZipArchive final : private DeflateStreams {
 public:
  /// Creates the archive file, or empties an existing one. Null, with ZipLastError 0x200,
  /// when it cannot be created; otherwise ZipLastError 0.
  static std::unique_ptr<ZipHandle> Create(const std::filesystem::path& path);
  ~ZipArchive() override;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  /// Appends the regular file `source` as the entry `name` (UTF-8, at most 255 characters;
  /// "\" becomes "/"). A failure after the local header leaves its bytes in the file but no
  /// entry for them in the directory.
  std::uint32_t AddFile(std::string_view name, const std::filesystem::path& source);
  /// Writes the central directory and the end record; nothing can be added afterwards.
  std::uint32_t Finish();
  bool Finished() const { return finished_; }
  /// Closes the archive file; 0x400 when the system reports a failed write only now.
  std::uint32_t CloseOutput();
  /// The system's error number of the last failed read, write, open or close; 0 when none
  /// failed since the last AddFile or Finish began.
  int SystemError() const { return systemError_; }

 private:
  explicit ZipArchive(int output);

  std::uint32_t WriteEntryData(ZipEntryRecord& entry);
  bool CopyStored(std::uint64_t& copied);
  /// Writes at the end of the archive; false when not all was written, or when the archive
  /// would pass the 4 GiB that its 32-bit fields can address.
  bool Write(std::span<const std::uint8_t> bytes);
  bool PatchLocalHeader(const ZipEntryRecord& entry);
  /// Keeps the system's reason for a failure (0: none); true when there was none.
  bool Succeeded(int systemError);
  /// Keeps the system's reason, if any, and answers the code.
  std::uint32_t Failed(std::uint32_t code, int systemError);
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  bool Flush(std::span<const std::uint8_t> bytes) override;

  int output_ = -1;
  std::uint64_t written_ = 0;  // the archive starts at the file's start
  bool finished_ = false;
  int systemError_ = 0;
  std::vector<ZipEntryRecord> entries_;
  std::unique_ptr<DeflateState> deflateState_;  // made by the first deflated entry
  std::vector<std::uint8_t> transferBuffer_;

  // The source of the entry being added.
  int source_ = -1;
  std::uint64_t sourceBytesRead_ = 0;
  std::uint32_t sourceCrc_ = 0;
  bool sourceReadFailed_ = false;
};

/// What Create hands out; ZipHandleClose takes it back.
struct ZipHandle {
  static constexpr std::uint32_t kArchiveBeingWritten = 2;

  std::uint32_t kind = kArchiveBeingWritten;
  std::unique_ptr<ZipArchive> archive;
};

/// Adds an entry to the handle's archive (ZipArchive::AddFile); 0x10000 without a handle.
std::uint32_t ZipHandleAdd(ZipHandle* handle, std::string_view name, const std::filesystem::path& source);

/// Finishes the handle's archive (unless finished), closes its file and frees the archive
/// and the handle; 0x10000 without a handle.
std::uint32_t ZipHandleClose(std::unique_ptr<ZipHandle> handle);
