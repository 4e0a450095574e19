#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// One command sent by the controller to a device, or the reply it received, as a trace
/// file holds it (binary record or text line).
struct TraceRecord {
  static constexpr std::size_t kMostDataBytes = 255;

  char kind = 0;             // 'C' command, 'R' reply
  std::uint8_t status = 0;   // the controller's outcome of the exchange; 0 in a command
  std::int32_t seconds = 0;  // time of day
  std::int32_t ticks = 0;    // the controller's millisecond tick count
  std::uint8_t length = 0;   // data bytes held
  std::uint8_t header = 0;   // ccTalk header byte, kept apart from the data
  std::array<std::uint8_t, kMostDataBytes> data{};  // bytes beyond `length` are no part of the record

  /// Data byte `index`, or 0 beyond the record's length: a short reply never exposes bytes
  /// of an earlier record or of memory past it.
  std::uint8_t byte(std::size_t index) const { return index < length ? data[index] : 0; }

  /// Whether the record holds the `count` data bytes from `first`.
  bool holds(std::size_t first, std::size_t count) const { return first + count <= length; }

  /// The number in the `count` (at most 4) data bytes from `first`, least significant first.
  std::uint32_t littleEndian(std::size_t first, std::size_t count) const {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | byte(first + i);
    return value;
  }

  /// The number in the `count` (at most 4) data bytes from `first`, most significant first.
  std::uint32_t bigEndian(std::size_t first, std::size_t count) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | byte(first + i);
    return value;
  }

  /// Up to `count` data bytes from `first` as a text, ending at the first zero byte.
  std::string text(std::size_t first, std::size_t count) const {
    std::string result;
    for (std::size_t i = first; i < first + count && byte(i) != 0; ++i) result += static_cast<char>(byte(i));
    return result;
  }

  /// Appends a data byte; bytes beyond the record's room are dropped.
  void append(std::uint8_t value) {
    if (length < kMostDataBytes) data[length++] = value;
  }
};
