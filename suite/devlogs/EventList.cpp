/*
 * A map from the two event bytes to the entry's position means a repeated event only raises that
 * entry's count.
 */
#include "suite/devlogs/EventList.h"

void EventList::Add(std::uint8_t a, std::uint8_t b) {
  const auto [position, added] = positions_.try_emplace(static_cast<std::uint16_t>(a << 8 | b), entries_.size());
  if (added) entries_.push_back({a, b, 0});
  ++entries_[position->second].count;
}

void EventList::Clear() {
  entries_.clear();
  positions_.clear();
}
