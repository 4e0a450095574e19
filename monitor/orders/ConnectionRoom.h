#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Which connection of the order server gives its place to a till that connects beyond the
// limit. A till's request often comes a moment after its connection (the network's delay),
// while connections that talk without pause were always heard more recently: so a connection
// keeps its place until its first request or for its first moments, whichever ends first. No
// computer can keep another's tills out: the place is taken from the computer that holds the
// most connections.
namespace connectionRoom {

using TimePoint = std::chrono::steady_clock::time_point;

/// What the choice looks at of one connection.
struct Held {
  std::int16_t slot = 0;
  std::string host;           // the peer's address
  TimePoint heard;            // accepted, then its till's last bytes
  TimePoint keptUntil;        // its first moments end, or ended at its first request
  bool awaitingReply = false; // its request waits for its reply
};

/// The connection to close: of those neither awaiting their reply nor within their first
/// moments at `now`, one of the computer holding the most connections, the one silent longest
/// (the lowest slot of equals). None while every connection keeps its place.
std::optional<std::int16_t> toClose(std::span<const Held> held, TimePoint now);

/// The end of the first moments nearest to `now` among connections still within them (a
/// request ends them); none when no connection is.
std::optional<TimePoint> nextFreed(std::span<const Held> held, TimePoint now);

}  // namespace connectionRoom
