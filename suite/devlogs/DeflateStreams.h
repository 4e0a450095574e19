#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// Where the deflate compressor's input comes from and where its output goes.
class DeflateStreams {
 public:
  virtual ~DeflateStreams() = default;
  /// Fills the start of `buffer` with the source's next bytes; 0 at its end.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  /// Writes compressed bytes out; false when they were not all written.
  virtual bool Flush(std::span<const std::uint8_t> bytes) = 0;
};

/// The first of the compressor's internal checks that failed during one entry. None fails
/// for any input; they guard the compressor's own bookkeeping.
struct DeflateFault {
  const char* text = nullptr;

  void Set(const char* what) {
    if (!text) text = what;
  }
};
