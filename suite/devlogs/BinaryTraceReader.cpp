#include "suite/devlogs/BinaryTraceReader.h"

#include <cstring>

namespace {

// A command and its reply, each of the longest header and 255 data bytes: all one step looks
// at. The read-ahead buffer holds far more.
constexpr std::size_t kLongestPair = 2 * (12 + 255);
static_assert(kLongestPair <= ReadAheadFile::kDefaultChunk);

std::int32_t littleEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(value);
}

}  // namespace

BinaryTraceReader::BinaryTraceReader(ReadAheadFile& file, Layout layout)
    : file_(file), headerSize_(layout == Layout::CcTalk ? 12 : 11) {}

bool BinaryTraceReader::readRecord(std::string_view bytes, std::size_t& position, TraceRecord& record) const {
  if (bytes.size() - position < headerSize_) return false;
  const char* start = bytes.data() + position;
  const std::uint8_t length = static_cast<std::uint8_t>(start[10]);
  if (bytes.size() - position - headerSize_ < length) return false;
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

// The bytes ahead hold the whole pair unless the trace ends first, so every decision below is
// the one the whole trace in memory would give.
BinaryTraceReader::Step BinaryTraceReader::next(TraceRecord& command, TraceRecord& reply) {
  while (true) {
    const std::string_view ahead = file_.from(position_, kLongestPair);
    if (ahead.empty()) return Step::End;
    std::size_t afterCommand = 0;
    if (ahead[0] != 'C' || !readRecord(ahead, afterCommand, command)) {
      ++garbage_;
      ++position_;
      continue;
    }
    position_ += afterCommand;
    if (afterCommand == ahead.size()) return Step::End;
    if (ahead[afterCommand] != 'R') return Step::UnansweredCommand;
    std::size_t afterReply = afterCommand;
    if (!readRecord(ahead, afterReply, reply)) continue;
    position_ += afterReply - afterCommand;
    return Step::Pair;
  }
}
