#include "monitor/queue/QueueChanges.h"

#include <algorithm>
#include <utility>

#include "monitor/foundation/DatabaseSchema.h"

void QueueChanges::start(Database& database) noexcept {
  position_.reset();
  try {
    // What a transaction of the connection logs may yet be rolled back, and its entries' numbers
    // given to other writes.
    if (database.inTransaction() || !modQZ::RegistraCambiosCola(database)) return;
    position_ = Position{database.opening(), schemaVersion(database), lastEntry(database)};
  } catch (const DatabaseError&) {
    // Not kept: the next reading reads the whole queue.
  }
}

std::optional<std::vector<std::int64_t>> QueueChanges::take(Database& database) noexcept {
  std::optional<Position> position = std::exchange(position_, std::nullopt);
  try {
    if (!position || database.inTransaction() || position->opening != database.opening() ||
        position->schemaVersion != schemaVersion(database)) {
      return std::nullopt;
    }
    std::optional<std::vector<std::int64_t>> changed = entriesSince(database, *position);
    if (changed) position_ = position;
    return changed;
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
}

// The schema's version moves with every table, index or trigger made, changed or dropped.
std::int64_t QueueChanges::schemaVersion(Database& database) {
  Statement version = database.prepare("PRAGMA schema_version");
  version.step();
  return version.integer(0);
}

// The number of the last entry ever logged, which stays when the entries are removed.
std::int64_t QueueChanges::lastEntry(Database& database) {
  Statement last = database.prepare("SELECT seq FROM sqlite_sequence WHERE name = 'ColaCambios'");
  return last.step() ? last.integer(0) : 0;
}

// Entries are numbered one after another: every one since the position must still be there.
// The entries after the last one read now come again at the next call.
std::optional<std::vector<std::int64_t>> QueueChanges::entriesSince(Database& database, Position& position) {
  const std::int64_t last = lastEntry(database);
  std::vector<std::int64_t> changed;
  if (last == position.lastEntry) return changed;
  Statement entries = database.prepare("SELECT idQZ FROM ColaCambios WHERE seq > ?1 AND seq <= ?2");
  entries.bind(1, position.lastEntry).bind(2, last);
  while (entries.step()) changed.push_back(entries.integer(0));
  if (static_cast<std::int64_t>(changed.size()) != last - position.lastEntry) return std::nullopt;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  position.lastEntry = last;
  return changed;
}
