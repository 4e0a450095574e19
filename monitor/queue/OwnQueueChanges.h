#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/foundation/Database.h"

/// The orders that the program's own connection inserted, changed or removed in Cola since it
/// was last asked, told by temporary triggers: they live with the connection and write nothing
/// into the file. Another connection's commits never show here (the database's version tells
/// them); nor does what the connection did before `start`. One reader a connection at a time:
/// a reader that another one replaced is told it cannot know.
class OwnQueueChanges {
 public:
  OwnQueueChanges();

  /// From now on, the connection's changes to Cola are kept for this reader, where the
  /// connection can keep them.
  void start(Database& database) noexcept;

  /// The ids of the orders changed since `start` or the last call, ascending; nothing when
  /// not every change since then was kept (another opening of the connection, another
  /// reader, the table made anew, a failure): the reader must read the whole queue and start
  /// again.
  std::optional<std::vector<std::int64_t>> take(Database& database) noexcept;

 private:
  bool watching(Database& database);
  static bool inPlace(Database& database);
  std::vector<std::int64_t> changes(Database& database);

  std::int64_t reader_;
  std::optional<std::uint64_t> opening_;  // the connection's opening at the start
};
