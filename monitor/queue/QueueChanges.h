#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/foundation/Database.h"

/// The orders of Cola that writes added, changed or removed since a reader last asked, whoever
/// wrote them (this connection, another program), as the file's own log tells them
/// (ColaCambios, filled by triggers of the table). What the log cannot vouch for is not told:
/// the reader then reads the whole queue.
class QueueChanges {
 public:
  /// From the log as it stands now, the next `take` tells what is written since. Call it before
  /// reading the whole queue: what is written meanwhile is told again, never lost.
  void start(Database& database) noexcept;

  /// The ids of the orders touched since `start` or the last call, ascending, each once;
  /// nothing when the log cannot vouch that they are all: not started, another opening of the
  /// connection, a change of the file's schema (the log or the table made anew), more writes
  /// than the log keeps, the log emptied by hand, the connection in a transaction (which may
  /// still roll back what it told), a failure. The reader must then read the whole queue and
  /// start again.
  std::optional<std::vector<std::int64_t>> take(Database& database) noexcept;

 private:
  // Where the log stood when last read.
  struct Position {
    std::uint64_t opening = 0;
    std::int64_t schemaVersion = 0;
    std::int64_t lastEntry = 0;
  };

  static std::int64_t schemaVersion(Database& database);
  static std::int64_t lastEntry(Database& database);
  std::optional<std::vector<std::int64_t>> entriesSince(Database& database, Position& position);

  std::optional<Position> position_;
};
