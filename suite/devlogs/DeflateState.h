#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "suite/devlogs/DeflateBitWriter.h"
#include "suite/devlogs/DeflateBlock.h"
#include "suite/devlogs/DeflateStreams.h"

/// DeflateCompress's result: the stream is complete.
inline constexpr std::uint32_t kDeflateOk = 0;
/// DeflateCompress's result: an internal check failed, or a write fell short.
inline constexpr std::uint32_t kDeflateFailed = 0x5000000;

/// The deflate compressor (RFC 1951, raw, at level 8): lazy matching over a 32 KB dictionary
/// kept in a 64 KB sliding window, found through hash chains of three-byte strings, and
/// blocks sent stored, with the fixed codes or with their own, whichever is smallest. One
/// state serves every entry of an archive; its memory is taken once.
class DeflateState {
 public:
  DeflateState();

  /// The internal check that failed in the last entry, or null.
  const char* Error() const { return fault_.text; }

 private:
  friend std::uint32_t DeflateCompress(DeflateState&, DeflateStreams&, std::span<std::uint8_t>, std::uint64_t&);

  void StartWindow();
  unsigned InsertString(unsigned position);
  unsigned LongestMatch(unsigned candidate);
  void FillWindow();
  void SlideWindow();
  void DeflateLazy();
  void EndBlock(bool final);
  std::int64_t BlockBytes() const { return static_cast<std::int64_t>(stringStart_) - blockStart_; }
  bool Failed() const { return fault_.text || output_.WriteFailed(); }

  DeflateFault fault_;
  DeflateBitWriter output_;
  DeflateBlock block_;
  DeflateStreams* streams_ = nullptr;

  std::vector<std::uint8_t> window_;
  std::vector<std::uint32_t> head_;  // by hash: the latest position with that hash; 0 for none
  std::vector<std::uint32_t> prev_;  // by position modulo 32 KB: the position before it in its chain

  unsigned hash_ = 0;
  unsigned stringStart_ = 0;
  unsigned matchStart_ = 0;
  unsigned lookahead_ = 0;
  std::int64_t blockStart_ = 0;  // negative once the block's first bytes have slid out
  bool endOfInput_ = false;

  unsigned matchLength_ = 0;
  unsigned prevLength_ = 0;
  unsigned prevMatch_ = 0;
  bool matchAvailable_ = false;
  unsigned niceLength_ = 0;
};

/// Compresses the whole source of `streams` into one raw deflate stream, with the state of
/// the archive it goes into. Its bytes collect in `output` (the archive's transfer buffer)
/// and leave through `streams`; `compressedSize` gets the stream's length. kDeflateOk, or
/// kDeflateFailed (then `state.Error()` names a failed internal check, unless a write fell
/// short).
std::uint32_t DeflateCompress(DeflateState& state, DeflateStreams& streams, std::span<std::uint8_t> output,
                              std::uint64_t& compressedSize);
