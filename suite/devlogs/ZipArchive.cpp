/*
 * Writes a zip archive to one file descriptor, one entry at a time. Create opens the file and
 * wraps a new ZipArchive in a ZipHandle. ZipHandleAdd runs AddFile, which writes a provisional
 * local header, streams the source through Read (which keeps the CRC and byte count) into the
 * compressor or CopyStored, then rewrites the header in place and records the entry.
 * ZipHandleClose runs Finish, which writes the central headers from the recorded entries and the
 * end record, then CloseOutput. Every 32-bit size and offset stays valid because Write holds
 * written_ at or below 0xFFFFFFFF.
 */
#include "suite/devlogs/ZipArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>

#include "suite/devlogs/Crc32.h"
#include "suite/devlogs/DeflateState.h"
#include "suite/devlogs/ZipSourceFile.h"

std::uint32_t ZipLastError = kZipOk;
int ZipLastSystemError = 0;

namespace {

// Size of transferBuffer_, the chunk in which stored sources are copied; the same buffer is handed
// to the compressor.
constexpr std::size_t kTransferBufferSize = 16384;
// A name must pass both limits: 200 two-byte characters are 200 characters but 400 bytes, so the
// name is refused.
constexpr std::size_t kMaxNameCharacters = 255;
constexpr std::size_t kMaxNameBytes = 259;
// Cap on both a source's size and the archive's length, the largest value the 32-bit header fields
// hold.
constexpr std::uint64_t kMaxArchiveBytes = 0xFFFFFFFF;
constexpr std::size_t kMaxEntries = 0xFFFF;  // the end record counts them in 16 bits

constexpr std::array<std::string_view, 8> kStoredSuffixes = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (C3 A9) counts as one
// character.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The text from the name's last "." (folders included) names an already compressed format.
bool hasStoredSuffix(std::string_view name) {
  // "a.b/c.gz" gives ".gz" and is stored, while "x.gz/readme" gives ".gz/readme" and is deflated.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view suffix = name.substr(dot);
  return std::any_of(kStoredSuffixes.begin(), kStoredSuffixes.end(),
                     [suffix](std::string_view stored) { return equalIgnoringCase(suffix, stored); });
}

// 0 once every byte is written, else the system's reason (a write that takes nothing and says
// nothing is taken for an input/output error).
int writeWhole(int file, std::span<const std::uint8_t> bytes, std::uint64_t* offset, std::uint64_t& written) {
  while (!bytes.empty()) {
    // With an offset, pwrite writes at *offset + written, so a retry after a partial write
    // continues where it stopped; without one, write appends at the descriptor's position.
    const ssize_t count = offset ? pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(*offset + written))
                                 : write(file, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return EIO;
    // Partial counts are added before any later failure, so written_ keeps matching the bytes
    // really in the file.
    written += static_cast<std::uint64_t>(count);
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return 0;
}

// Closes the referenced descriptor when AddFile returns by any path and sets it to -1, so source_
// holds no stale descriptor between entries.
class SourceFile {
 public:
  explicit SourceFile(int& file) : file_(file) {}
  ~SourceFile() {
    close(file_);
    file_ = -1;
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

 private:
  int& file_;
};

}  // namespace

ZipArchive::ZipArchive(int output) : output_(output), transferBuffer_(kTransferBufferSize) {}

ZipArchive::~ZipArchive() { CloseOutput(); }

std::unique_ptr<ZipHandle> ZipArchive::Create(const std::filesystem::path& path) {
  // O_TRUNC empties an existing file, which is why written_ may start at 0.
  const int output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (output < 0) {
    ZipLastSystemError = errno;
    ZipLastError = kZipCannotOpen;
    return nullptr;
  }
  auto handle = std::make_unique<ZipHandle>();
  // The constructor is private, so std::make_unique cannot reach it.
  handle->archive.reset(new ZipArchive(output));
  ZipLastError = kZipOk;
  ZipLastSystemError = 0;
  return handle;
}

std::uint32_t ZipArchive::AddFile(std::string_view name, const std::filesystem::path& source) {
  // Reset so SystemError reports only this call's failures.
  systemError_ = 0;
  if (finished_) return kZipFinished;
  // The limits are checked before the backslash replacement, which keeps the length unchanged.
  if (name.empty() || characterCount(name) > kMaxNameCharacters || name.size() > kMaxNameBytes || source.empty() ||
      entries_.size() >= kMaxEntries) {
    return kZipBadArgument;
  }
  ZipEntryRecord entry;
  entry.name = name;
  std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
  entry.method = hasStoredSuffix(entry.name) ? ZipEntryRecord::kStored : ZipEntryRecord::kDeflated;

  errno = 0;  // a source that is no regular file is turned away without a system error
  source_ = OpenZipSource(source);
  if (source_ < 0) return Failed(kZipCannotOpen, errno);
  // From here on every return closes the source.
  const SourceFile closeSource(source_);
  ZipSourceInfo info;
  if (!GetSourceFileInfo(source_, info)) return Failed(kZipCannotOpen, errno);
  // 0xFFFFFFFF bytes is still accepted; one byte more is refused.
  if (info.size > kMaxArchiveBytes) return Failed(kZipBadArgument, EFBIG);

  entry.dosTimestamp = info.dosTimestamp;
  entry.externalAttributes = info.externalAttributes;
  entry.modified = static_cast<std::uint32_t>(info.modified);
  entry.accessed = static_cast<std::uint32_t>(info.accessed);
  entry.created = static_cast<std::uint32_t>(info.created);
  // Provisional: the header goes out with the default data-descriptor flag and CRC 0; a deflated
  // entry's compressed size is still 0 here.
  entry.uncompressedSize = static_cast<std::uint32_t>(info.size);
  if (entry.method == ZipEntryRecord::kStored) entry.compressedSize = entry.uncompressedSize;
  // Cannot lose bits, since Write keeps written_ at or below 0xFFFFFFFF.
  entry.localHeaderOffset = static_cast<std::uint32_t>(written_);
  if (!Write(LocalHeaderBytes(entry))) return kZipWriteFailed;

  // Per-entry state that Read updates as the source is consumed.
  sourceBytesRead_ = 0;
  sourceCrc_ = 0;
  sourceReadFailed_ = false;
  if (const std::uint32_t code = WriteEntryData(entry); code != kZipOk) return code;

  entry.crc = sourceCrc_;
  // The bytes actually read, which differ from info.size if the file changed while being read.
  entry.uncompressedSize = static_cast<std::uint32_t>(sourceBytesRead_);
  // No data descriptor follows the data, so the patched header must not announce one.
  entry.flags &= static_cast<std::uint16_t>(~ZipEntryRecord::kDataDescriptorFlag);
  // The entry is recorded only after the patch succeeds.
  if (!PatchLocalHeader(entry)) return kZipWriteFailed;
  entries_.push_back(std::move(entry));
  return kZipOk;
}

std::uint32_t ZipArchive::WriteEntryData(ZipEntryRecord& entry) {
  std::uint64_t compressed = 0;
  bool written = false;
  if (entry.method == ZipEntryRecord::kDeflated) {
    if (!deflateState_) deflateState_ = std::make_unique<DeflateState>();
    // *this is passed as the DeflateStreams whose Read and Flush this class overrides; the state
    // is made once and reused for later entries.
    written = DeflateCompress(*deflateState_, *this, transferBuffer_, compressed) == kDeflateOk;
    // The level-8 compressor is the "maximum compression" of the general purpose flags.
    entry.flags |= ZipEntryRecord::kMaximumCompressionFlag;
  } else {
    written = CopyStored(compressed);
  }
  // Checked first: Read returns 0 on failure just as at end of file, so the copy can report
  // success after a read error.
  if (sourceReadFailed_) return kZipCannotOpen;
  if (!written) return kZipWriteFailed;
  entry.compressedSize = static_cast<std::uint32_t>(compressed);
  return kZipOk;
}

bool ZipArchive::CopyStored(std::uint64_t& copied) {
  for (;;) {
    const std::size_t count = Read(transferBuffer_);
    // A zero count means end of file, a read failure or the 4 GiB cap; WriteEntryData tells them
    // apart.
    if (count == 0) return true;
    if (!Write(std::span(transferBuffer_).first(count))) return false;
    copied += count;
  }
}

// Reads pass through the entry's CRC; a source that grows past 4 GiB while it is read is
// cut there, since the entry's sizes cannot say more.
std::size_t ZipArchive::Read(std::span<std::uint8_t> buffer) {
  // After 0xFFFFFFF0 bytes, room is 15, so a 16384-byte request shrinks to 15; at room 0 the read
  // asks for nothing and returns 0, which ends the entry.
  const std::uint64_t room = kMaxArchiveBytes - sourceBytesRead_;
  if (buffer.size() > room) buffer = buffer.first(static_cast<std::size_t>(room));
  ssize_t count;
  do {
    count = read(source_, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    sourceReadFailed_ = true;
    // Keeps errno as the reason; the return value is ignored.
    Succeeded(errno);
    return 0;
  }
  const auto got = static_cast<std::size_t>(count);
  sourceBytesRead_ += got;
  sourceCrc_ = Crc32Update(sourceCrc_, buffer.first(got));
  return got;
}

// Bytes handed to Flush go through Write, so they count toward written_ and the 4 GiB cap.
bool ZipArchive::Flush(std::span<const std::uint8_t> bytes) { return Write(bytes); }

bool ZipArchive::Write(std::span<const std::uint8_t> bytes) {
  // Nothing is written when the cap would be passed: at written_ 0xFFFFFFF0, 32 more bytes fail
  // with EFBIG.
  if (written_ + bytes.size() > kMaxArchiveBytes) return Succeeded(EFBIG);
  return Succeeded(writeWhole(output_, bytes, nullptr, written_));
}

// The header keeps its length, so nothing after it moves.
bool ZipArchive::PatchLocalHeader(const ZipEntryRecord& entry) {
  std::uint64_t offset = entry.localHeaderOffset;
  std::uint64_t patched = 0;
  // pwrite leaves the descriptor's file position unchanged, so later Write calls still append at
  // the end.
  return Succeeded(writeWhole(output_, LocalHeaderBytes(entry), &offset, patched));
}

bool ZipArchive::Succeeded(int systemError) {
  if (systemError != 0) systemError_ = systemError;
  return systemError == 0;
}

std::uint32_t ZipArchive::Failed(std::uint32_t code, int systemError) {
  Succeeded(systemError);
  return code;
}

std::uint32_t ZipArchive::Finish() {
  // Set before anything can fail, so a failed Finish still blocks further AddFile calls and
  // ZipHandleClose does not finish again.
  finished_ = true;
  systemError_ = 0;
  const std::uint64_t directoryStart = written_;
  bool written = true;
  for (const ZipEntryRecord& entry : entries_) {
    // After the first failed write, && skips the remaining headers.
    written = written && Write(CentralHeaderBytes(entry));
  }
  // AddFile keeps the count at or below 65535, so it fits 16 bits.
  const auto count = static_cast<std::uint16_t>(entries_.size());
  entries_.clear();
  if (!written) return kZipWriteFailed;
  const auto directorySize = static_cast<std::uint32_t>(written_ - directoryStart);
  if (!Write(EndRecordBytes(count, directorySize, static_cast<std::uint32_t>(directoryStart)))) return kZipWriteFailed;
  return kZipOk;
}

std::uint32_t ZipArchive::CloseOutput() {
  // A second call, as from the destructor after ZipHandleClose, does nothing.
  if (output_ < 0) return kZipOk;
  const int result = close(output_);
  output_ = -1;
  return Succeeded(result == 0 ? 0 : errno) ? kZipOk : kZipWriteFailed;
}

std::uint32_t ZipHandleAdd(ZipHandle* handle, std::string_view name, const std::filesystem::path& source) {
  std::uint32_t code = kZipBadArgument;
  int systemError = 0;
  // A null handle gives kZipBadArgument, and so does a handle of the right kind with no archive.
  if (handle && handle->kind != ZipHandle::kArchiveBeingWritten) {
    code = kZipNotWriting;
  } else if (handle && handle->archive) {
    code = handle->archive->AddFile(name, source);
    systemError = handle->archive->SystemError();
  }
  ZipLastError = code;
  ZipLastSystemError = systemError;
  return code;
}

std::uint32_t ZipHandleClose(std::unique_ptr<ZipHandle> handle) {
  std::uint32_t code = kZipBadArgument;
  int systemError = 0;
  if (handle && handle->kind != ZipHandle::kArchiveBeingWritten) {
    code = kZipNotWriting;
  } else if (handle && handle->archive) {
    ZipArchive& archive = *handle->archive;
    // A Finish failure takes precedence over a close failure, but the file is closed either way.
    code = archive.Finished() ? kZipOk : archive.Finish();
    const std::uint32_t closed = archive.CloseOutput();
    if (code == kZipOk) code = closed;
    if (code != kZipOk) systemError = archive.SystemError();
  }
  ZipLastError = code;
  ZipLastSystemError = systemError;
  return code;
}
