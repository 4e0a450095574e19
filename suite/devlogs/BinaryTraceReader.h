#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "suite/devlogs/ReadAheadFile.h"
#include "suite/devlogs/TraceRecord.h"

/// Walks the binary form of a trace, read ahead from its file. A record is kind ('C' or 'R'), status,
/// seconds and ticks (32-bit little-endian), length L, then L data bytes: 11 + L bytes, or
/// 12 + L in the ccTalk layout, whose header byte stands before the data. A command is
/// paired with the reply record right after it; a byte that starts no record is garbage.
class BinaryTraceReader {
 public:
  enum class Layout { Plain, CcTalk };
  enum class Step { Pair, UnansweredCommand, End };

  /// Reads the trace from the file's start; a file that is not open reads as an empty trace.
  BinaryTraceReader(ReadAheadFile& file, Layout layout);

  /// The next command and its reply (Pair), a command followed by something other than a
  /// reply (UnansweredCommand), or End. A command that ends the trace, or whose reply is cut
  /// off by the end, is dropped without a step; a 'C' whose record would run past the end
  /// counts as one garbage byte, so the scan never reads beyond the trace.
  Step next(TraceRecord& command, TraceRecord& reply);

  /// Bytes passed over so far that started no record.
  std::int64_t garbage() const { return garbage_; }

 private:
  bool readRecord(std::string_view bytes, std::size_t& position, TraceRecord& record) const;

  ReadAheadFile& file_;
  std::size_t headerSize_;
  std::uint64_t position_ = 0;
  std::int64_t garbage_ = 0;
};
