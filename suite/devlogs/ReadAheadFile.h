#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

/// A file read front to back through one buffer that is used again and again, so a trace or a
/// day log of any size is read in the same memory. The reader asks for the bytes from an
/// offset on; offsets never go back before one asked for earlier.
class ReadAheadFile {
 public:
  static constexpr std::size_t kDefaultChunk = std::size_t{1} << 16;

  /// Opens the file when it is a regular one (a pipe would block, a device never end);
  /// `chunk` is the buffer's size, the most bytes one look ahead can see.
  explicit ReadAheadFile(const std::filesystem::path& file, std::size_t chunk = kDefaultChunk);
  ~ReadAheadFile();
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;

  /// False when the file could not be opened or is not a regular file.
  bool isOpen() const { return descriptor_ >= 0; }
  /// True once a read failed: the bytes before it are all the reader sees.
  bool failed() const { return failed_; }

  /// The bytes the buffer holds from `offset` on: at least `count` of them (at most the
  /// chunk) unless the file ends first, none at its end or when it is not open.
  std::string_view from(std::uint64_t offset, std::size_t count);

 private:
  void refill(std::uint64_t offset, std::size_t count);

  int descriptor_ = -1;
  std::size_t chunk_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t start_ = 0;  // the file offset of the buffer's first byte
  std::size_t held_ = 0;     // bytes of the file in the buffer
  bool ended_ = false;
  bool failed_ = false;
};
