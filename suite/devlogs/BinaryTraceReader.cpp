#include "suite/devlogs/BinaryTraceReader.h"

#include <cstring>

namespace {

std::int32_t littleEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(value);
}

}  // namespace

BinaryTraceReader::BinaryTraceReader(std::string_view bytes, Layout layout)
    : bytes_(bytes), headerSize_(layout == Layout::CcTalk ? 12 : 11) {}

bool BinaryTraceReader::readRecord(std::size_t& position, TraceRecord& record) const {
  if (bytes_.size() - position < headerSize_) return false;
  const char* start = bytes_.data() + position;
  const std::uint8_t length = static_cast<std::uint8_t>(start[10]);
  if (bytes_.size() - position - headerSize_ < length) return false;
  // Data bytes beyond the length are left as they were: `TraceRecord::byte` never shows them.
  record.kind = start[0];
  record.status = static_cast<std::uint8_t>(start[1]);
  record.seconds = littleEndian32(start + 2);
  record.ticks = littleEndian32(start + 6);
  record.length = length;
  record.header = headerSize_ == 12 ? static_cast<std::uint8_t>(start[11]) : 0;
  std::memcpy(record.data.data(), start + headerSize_, length);
  position += headerSize_ + length;
  return true;
}

BinaryTraceReader::Step BinaryTraceReader::next(TraceRecord& command, TraceRecord& reply) {
  while (position_ < bytes_.size()) {
    if (bytes_[position_] != 'C' || !readRecord(position_, command)) {
      ++garbage_;
      ++position_;
      continue;
    }
    if (position_ == bytes_.size()) return Step::End;
    if (bytes_[position_] != 'R') return Step::UnansweredCommand;
    std::size_t afterReply = position_;
    if (!readRecord(afterReply, reply)) continue;
    position_ = afterReply;
    return Step::Pair;
  }
  return Step::End;
}
