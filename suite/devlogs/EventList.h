#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

/// A device event without a counter of its own: its two bytes and how often it came.
struct EventEntry {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  std::int64_t count = 0;
};

/// Distinct events in the order they first came.
class EventList {
 public:
  /// One more of the event: its entry's count grows, or a new entry with count 1 is appended.
  void Add(std::uint8_t a, std::uint8_t b);
  void Clear();
  const std::vector<EventEntry>& entries() const { return entries_; }

 private:
  std::vector<EventEntry> entries_;
  std::map<std::uint16_t, std::size_t> positions_;  // by a * 256 + b
};
