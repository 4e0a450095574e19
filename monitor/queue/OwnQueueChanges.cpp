#include "monitor/queue/OwnQueueChanges.h"

#include <atomic>

namespace {

// Readers of every connection: a reader's number tells it from all others.
std::atomic<std::int64_t> readers{0};

// Made anew when not all in place, so that they are Cola's, whatever became of the table they
// were made on. An UPDATE may move an order to another id: both are kept.
constexpr const char* kWatch[] = {
    "CREATE TEMP TABLE IF NOT EXISTS QueueRowsChanged (idQZ INTEGER PRIMARY KEY)",
    "CREATE TEMP TABLE IF NOT EXISTS QueueRowsReader (reader INTEGER)",
    "DROP TRIGGER IF EXISTS temp.QueueRowsInserted",
    "DROP TRIGGER IF EXISTS temp.QueueRowsUpdated",
    "DROP TRIGGER IF EXISTS temp.QueueRowsDeleted",
    "CREATE TEMP TRIGGER QueueRowsInserted AFTER INSERT ON main.Cola BEGIN "
    "INSERT OR IGNORE INTO QueueRowsChanged VALUES (new.idQZ); END",
    "CREATE TEMP TRIGGER QueueRowsUpdated AFTER UPDATE ON main.Cola BEGIN "
    "INSERT OR IGNORE INTO QueueRowsChanged VALUES (old.idQZ); "
    "INSERT OR IGNORE INTO QueueRowsChanged VALUES (new.idQZ); END",
    "CREATE TEMP TRIGGER QueueRowsDeleted AFTER DELETE ON main.Cola BEGIN "
    "INSERT OR IGNORE INTO QueueRowsChanged VALUES (old.idQZ); END",
};

constexpr int kWatchObjects = 5;

}  // namespace

OwnQueueChanges::OwnQueueChanges() : reader_(++readers) {}

void OwnQueueChanges::start(Database& database) noexcept {
  opening_.reset();
  try {
    if (!inPlace(database)) {
      for (const char* step : kWatch) database.prepare(step).run();
    }
    database.prepare("DELETE FROM temp.QueueRowsChanged").run();
    database.prepare("DELETE FROM temp.QueueRowsReader").run();
    database.prepare("INSERT INTO temp.QueueRowsReader VALUES (?1)").bind(1, reader_).run();
    opening_ = database.opening();
  } catch (const DatabaseError&) {
    // Not kept: every reading reads the whole queue.
  }
}

std::optional<std::vector<std::int64_t>> OwnQueueChanges::take(Database& database) noexcept {
  try {
    if (watching(database)) return changes(database);
  } catch (const DatabaseError&) {
  }
  opening_.reset();
  return std::nullopt;
}

bool OwnQueueChanges::watching(Database& database) {
  if (opening_ != database.opening() || !inPlace(database)) return false;
  Statement reader = database.prepare("SELECT reader FROM temp.QueueRowsReader");
  return reader.step() && reader.integer(0) == reader_;
}

// The triggers go with a table dropped, follow a table renamed, and go with a transaction that
// made them and was rolled back.
bool OwnQueueChanges::inPlace(Database& database) {
  Statement objects = database.prepare(
      "SELECT count(*) FROM temp.sqlite_master WHERE (type = 'table' AND name IN ('QueueRowsChanged', "
      "'QueueRowsReader')) OR (type = 'trigger' AND tbl_name = 'Cola' AND name IN ('QueueRowsInserted', "
      "'QueueRowsUpdated', 'QueueRowsDeleted'))");
  objects.step();
  return objects.integer(0) == kWatchObjects;
}

std::vector<std::int64_t> OwnQueueChanges::changes(Database& database) {
  std::vector<std::int64_t> changed;
  Statement select = database.prepare("SELECT idQZ FROM temp.QueueRowsChanged ORDER BY idQZ");
  while (select.step()) changed.push_back(select.integer(0));
  if (!changed.empty()) database.prepare("DELETE FROM temp.QueueRowsChanged").run();
  return changed;
}
