#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/devlogs/DeflateState.h"

/// A source in memory handed out in pieces of at most `piece` bytes, and the compressed
/// stream collected in `stream`; after `flushesAllowed` flushes every further one fails.
class MemoryStreams : public DeflateStreams {
 public:
  explicit MemoryStreams(std::string_view source, std::size_t piece = std::numeric_limits<std::size_t>::max())
      : source_(source), piece_(piece) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min({buffer.size(), piece_, source_.size()});
    std::memcpy(buffer.data(), source_.data(), count);
    source_.remove_prefix(count);
    return count;
  }

  bool Flush(std::span<const std::uint8_t> bytes) override {
    ++flushes;
    if (flushes > flushesAllowed) return false;
    stream.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }

  std::string stream;
  int flushes = 0;
  int flushesAllowed = std::numeric_limits<int>::max();

 private:
  std::string_view source_;
  std::size_t piece_;
};

/// The raw deflate stream of `source`, compressed with `state` (a fresh one when null).
inline std::string deflateText(std::string_view source, DeflateState* state = nullptr,
                               std::size_t piece = std::numeric_limits<std::size_t>::max(),
                               std::size_t bufferSize = 16384) {
  std::optional<DeflateState> fresh;
  if (!state) state = &fresh.emplace();
  MemoryStreams streams(source, piece);
  std::vector<std::uint8_t> buffer(bufferSize);
  std::uint64_t size = 0;
  if (DeflateCompress(*state, streams, buffer, size) != kDeflateOk || size != streams.stream.size()) {
    return "compressor failed";
  }
  return streams.stream;
}
