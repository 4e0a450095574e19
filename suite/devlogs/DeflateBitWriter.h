#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "suite/devlogs/DeflateStreams.h"

/// The bit output of a deflate stream: fields enter least significant bit first, whole bytes
/// collect in the caller's output buffer, and a full buffer leaves through the streams. A
/// write that falls short is remembered, and nothing more is written after it.
class DeflateBitWriter {
 public:
  explicit DeflateBitWriter(DeflateFault& fault) : fault_(fault) {}

  /// Starts a new stream whose bytes collect in `buffer` (at least 2 bytes).
  void Start(DeflateStreams& streams, std::span<std::uint8_t> buffer);

  /// Appends the low `length` bits of `value`; a field is 1 to 15 bits long.
  void SendBits(std::uint32_t value, int length) {
    if (length < 1 || length > 15) {
      fault_.Set("invalid length");
      return;
    }
    bitBuffer_ |= value << bitCount_;
    bitCount_ += length;
    bitsSent_ += static_cast<unsigned>(length);
    if (bitCount_ >= 16) {
      WriteShort(static_cast<std::uint16_t>(bitBuffer_));
      bitBuffer_ >>= 16;
      bitCount_ -= 16;
    }
  }

  /// Fills the last partial byte with zero bits.
  void AlignOutput();
  /// Two bytes, low byte first; only on a byte boundary.
  void PutShort(std::uint16_t value);
  /// Bytes as they stand, handed straight to the streams; only on a byte boundary.
  void CopyBytes(std::span<const std::uint8_t> bytes);
  /// Hands the buffered bytes to the streams. False when a write fell short, now or before.
  bool FlushOutput();

  std::uint64_t BitsSent() const { return bitsSent_; }
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  void WriteShort(std::uint16_t value);
  void WriteByte(std::uint8_t value);

  DeflateFault& fault_;
  DeflateStreams* streams_ = nullptr;
  std::span<std::uint8_t> buffer_;
  std::size_t fill_ = 0;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  std::uint64_t bitsSent_ = 0;
  std::uint64_t bytesWritten_ = 0;
  bool writeFailed_ = false;
};
