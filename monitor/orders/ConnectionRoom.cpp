/*
 * Chooses which of the server's connections to close when a till connects beyond the limit, and
 * says when the next protected connection becomes closable. Connections awaiting a reply or still
 * in their first moments are skipped. The rest are ranked by their host's connection count, last
 * heard time and slot.
 */
#include "monitor/orders/ConnectionRoom.h"

#include <map>
#include <tuple>

namespace connectionRoom {

namespace {

bool keptForItsFirstMoments(const Held& connection, TimePoint now) { return now < connection.keptUntil; }

bool canGiveItsPlace(const Held& connection, TimePoint now) {
  return !connection.awaitingReply && !keptForItsFirstMoments(connection, now);
}

}  // namespace

std::optional<std::int16_t> toClose(std::span<const Held> held, TimePoint now) {
  std::map<std::string, int> perHost;
  for (const Held& connection : held) ++perHost[connection.host];
  // Ordered so that the connection to close comes first: most connections on its computer,
  // then silent longest, then the lowest slot.
  const auto rank = [&](const Held& connection) {
    // The negated host count puts busier hosts first: a host with 3 connections is chosen over one
    // with 2, whatever their times. Earlier heard times sort first, so the longest silent wins.
    return std::tuple(-perHost[connection.host], connection.heard, connection.slot);
  };
  const Held* chosen = nullptr;
  for (const Held& connection : held) {
    if (!canGiveItsPlace(connection, now)) continue;
    if (!chosen || rank(connection) < rank(*chosen)) chosen = &connection;
  }
  if (!chosen) return std::nullopt;
  return chosen->slot;
}

std::optional<TimePoint> nextFreed(std::span<const Held> held, TimePoint now) {
  std::optional<TimePoint> nearest;
  for (const Held& connection : held) {
    // Only connections still in their first moments count; whether one awaits a reply is not
    // considered here.
    if (!keptForItsFirstMoments(connection, now)) continue;
    if (!nearest || connection.keptUntil < *nearest) nearest = connection.keptUntil;
  }
  return nearest;
}

}  // namespace connectionRoom
