/*
 * Buffers deflate output bits and bytes in the caller's buffer and hands full buffers to the
 * streams. Start must run before any write; bitsSent_ counts every bit, so that DeflateBlock can
 * check its size accounting.
 */
#include "suite/devlogs/DeflateBitWriter.h"

void DeflateBitWriter::Start(DeflateStreams& streams, std::span<std::uint8_t> buffer) {
  streams_ = &streams;
  buffer_ = buffer;
  fill_ = 0;
  bitBuffer_ = 0;
  bitCount_ = 0;
  bitsSent_ = 0;
  bytesWritten_ = 0;
  writeFailed_ = false;
}

void DeflateBitWriter::AlignOutput() {
  // SendBits leaves at most 15 bits pending. More than 8 need two bytes and fewer need one, e.g.
  // 11 pending bits go out as a short whose top five bits are zero.
  if (bitCount_ > 8) {
    WriteShort(static_cast<std::uint16_t>(bitBuffer_));
  } else if (bitCount_ > 0) {
    WriteByte(static_cast<std::uint8_t>(bitBuffer_));
  }
  // Rounds up to the byte boundary, e.g. 19 bits become 24, so that the count still matches
  // DeflateBlock's accounting.
  bitsSent_ = (bitsSent_ + 7) & ~std::uint64_t{7};
  bitBuffer_ = 0;
  bitCount_ = 0;
}

void DeflateBitWriter::PutShort(std::uint16_t value) {
  WriteShort(value);
  bitsSent_ += 16;
}

void DeflateBitWriter::WriteShort(std::uint16_t value) {
  if (buffer_.size() - fill_ < 2) FlushOutput();
  buffer_[fill_++] = static_cast<std::uint8_t>(value);
  buffer_[fill_++] = static_cast<std::uint8_t>(value >> 8);
  bytesWritten_ += 2;
}

void DeflateBitWriter::WriteByte(std::uint8_t value) {
  if (fill_ == buffer_.size()) FlushOutput();
  buffer_[fill_++] = value;
  ++bytesWritten_;
}

void DeflateBitWriter::CopyBytes(std::span<const std::uint8_t> bytes) {
  // Buffered bytes go out first, so the copied bytes follow them in order.
  FlushOutput();
  if (!writeFailed_ && !bytes.empty() && !streams_->Flush(bytes)) writeFailed_ = true;
  bytesWritten_ += bytes.size();
  bitsSent_ += std::uint64_t{8} * bytes.size();
}

bool DeflateBitWriter::FlushOutput() {
  // After a short write, later buffers are dropped, but fill_ still resets so that callers can
  // keep writing.
  if (fill_ > 0 && !writeFailed_ && !streams_->Flush(buffer_.first(fill_))) writeFailed_ = true;
  fill_ = 0;
  return !writeFailed_;
}
