/*
 * Keeps the machine journal in the MachineJournal table, one row per machine call. journalCall
 * inserts the row as 'calling' before the call; keepHoldingsAfter and journalOutcome fill in what
 * followed; resolveJournal marks it 'resolved' with the keys of the rows it booked. Those first
 * three refuse to run inside an open transaction, so each of their writes commits alone. Every
 * reader maps rows through entries(). A queued order is served either by its own queueId or by a
 * grouped charge whose comma-separated reference lists it. accountedMove and netMovedAfter work
 * out money moves from holdings totals or from an outcome's figures.
 */
#include "monitor/queue/MachineJournal.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

// The outcome's text is cut to this many characters before it is stored.
constexpr std::size_t kTextColumn = 255;

// A journal row serves the queued order ?1: its own call, or a grouped charge (?2) that lists it.
constexpr const char* kServesOrder =
    "(queueId = ?1 OR (operation = ?2 AND instr(',' || reference || ',', ',' || ?1 || ',') > 0))";

// A call settled without knowing what it moved, and no user's word on it yet.
constexpr const char* kAwaitingWord = "recovery IN ('unexplained', 'unknown')";

// Throws SQLITE_MISUSE rather than write a journal row that a caller's rollback could later undo.
void requireNoTransaction(Database& database) {
  if (database.inTransaction()) {
    throw DatabaseError(SQLITE_MISUSE, "a machine call's journal row must be committed on its own");
  }
}

// A row still open turns "returned"; a settled one keeps its state.
void writeOutcome(std::int64_t id, const JournalOutcome& outcome) {
  Statement update = modQZ::ConexionBD().prepare(
      "UPDATE MachineJournal SET state = CASE state WHEN 'resolved' THEN state ELSE 'returned' END, ok = ?2, "
      "paidIn = ?3, paidOut = ?4, code = ?5, text = ?6, handedCoins = ?7, remainingChange = ?8 WHERE id = ?1");
  update.bind(1, id)
      .bind(2, outcome.ok ? 1 : 0)
      .bind(3, outcome.paidIn)
      .bind(4, outcome.paidOut)
      .bind(5, outcome.code)
      .bind(6, firstCharacters(outcome.text, kTextColumn))
      .bind(7, outcome.handedCoins)
      .bind(8, std::optional<std::int64_t>(outcome.remainingChange));
  update.run();
}

// Some journal row that meets `condition` serves the queued order.
bool rowServes(std::int32_t queueId, const std::string& condition) {
  // A zero or negative queue id serves no order, so calls without a queued order never match.
  if (queueId <= 0) return false;
  Statement query =
      modQZ::ConexionBD().prepare("SELECT 1 FROM MachineJournal WHERE " + condition + " AND " + kServesOrder);
  query.bind(1, queueId).bind(2, kGroupedChargeOperation);
  return query.step();
}

// The keys a list names ("," between them: the rows a call booked, a grouped charge's orders),
// added to `keys`.
void addKeys(std::string_view list, std::vector<std::int64_t>& keys) {
  // For example, "3,,x,9" yields 3 and 9: the empty piece and "x" fail to parse and are skipped.
  for (std::size_t start = 0; start < list.size();) {
    // find gives npos after the last comma; min clamps it to the end, and start = end + 1 then
    // passes the size and ends the loop.
    const std::size_t end = std::min(list.find(',', start), list.size());
    std::int64_t key = 0;
    if (std::from_chars(list.data() + start, list.data() + end, key).ec == std::errc()) keys.push_back(key);
    start = end + 1;
  }
}

// The keys booked by the journal rows that meet `condition` (which may name ?1, `number`).
std::vector<std::int64_t> keysBookedBy(const std::string& condition, std::int64_t number) {
  Statement rows =
      modQZ::ConexionBD().prepare("SELECT booked FROM MachineJournal WHERE coalesce(booked, '') <> '' AND " + condition);
  // ?1 is bound only when named, so a condition without it (incidentsAwaitingWord) ignores
  // `number`.
  if (condition.find("?1") != std::string::npos) rows.bind(1, number);
  std::vector<std::int64_t> keys;
  while (rows.step()) addKeys(rows.textView(0), keys);
  return keys;
}

// The estado of the rows the keys name ("," between them): "OK" when one of them is, else the
// first one's; none when no key names a row.
std::optional<std::string> bookedState(const std::string& booked) {
  // Prepared once and reset for each key.
  Statement row = modQZ::ConexionBD().prepare("SELECT estado FROM Procesados WHERE idQZ = ?1");
  std::vector<std::int64_t> keys;
  addKeys(booked, keys);
  std::optional<std::string> state;
  for (const std::int64_t key : keys) {
    row.bind(1, key);
    // For booked "4,9", with row 4 "ERROR" and row 9 "OK", the result is "OK". A key with no row
    // in Procesados is passed over.
    if (row.step() && (!state || row.text(0) == "OK")) state = row.text(0);
    row.reset();
    // Nothing can replace "OK", so the rest are not read.
    if (state == "OK") break;
  }
  return state;
}

// The text kept in the recovery column.
const char* recoveryName(Recovery recovery) {
  switch (recovery) {
    case Recovery::FromHoldings:
      return "holdings";
    case Recovery::Unexplained:
      return "unexplained";
    case Recovery::Unknown:
      return "unknown";
    case Recovery::Confirmed:
      return "confirmed";
  }
  // Reached only by a value outside the four cases.
  return "";
}

// Any text that is not one of the four names gives none, so a NULL recovery reads as unset.
std::optional<Recovery> recoveryNamed(const std::string& name) {
  for (const Recovery recovery : {Recovery::FromHoldings, Recovery::Unexplained, Recovery::Unknown, Recovery::Confirmed}) {
    if (name == recoveryName(recovery)) return recovery;
  }
  return std::nullopt;
}

std::string joinedKeys(const std::vector<std::int64_t>& keys) {
  std::string joined;
  // {5, 8} gives "5,8"; no keys give an empty string.
  for (const std::int64_t key : keys) joined += (joined.empty() ? "" : ",") + std::to_string(key);
  return joined;
}

// What the machine held, as the row keeps it: piece by piece, or, in a row of an earlier
// version, its two totals.
std::optional<MachineHoldings> storedHoldings(Statement& row, int pieces, int change, int cashBox) {
  // The piece-by-piece text takes precedence over the totals.
  if (!row.isNull(pieces)) return MachineHoldings::fromText(row.text(pieces));
  // A negative `change` means the row keeps no totals for this side, as for holdingsAfter.
  if (change >= 0 && !row.isNull(change) && !row.isNull(cashBox)) {
    return MachineHoldings::fromTotals(row.integer(change), row.integer(cashBox));
  }
  return std::nullopt;
}

// The journal rows that meet `condition` (which may name ?1, the number given, and ?2, the
// grouped charge's operation), in its order.
std::vector<JournalEntry> entries(const std::string& condition, std::int64_t number = 0) {
  // The column order is fixed, and the indexes used below depend on it.
  Statement query = modQZ::ConexionBD().prepare(
      "SELECT id, fecha, operation, queueId, amount, reference, state, ok, paidIn, paidOut, code, text, "
      "changeBefore, cashBoxBefore, holdingsBefore, holdingsAfter, recovery, coalesce(handedCoins, 0), "
      "remainingChange, continues "
      "FROM MachineJournal WHERE " + condition);
  if (condition.find("?1") != std::string::npos) query.bind(1, number);
  if (condition.find("?2") != std::string::npos) query.bind(2, kGroupedChargeOperation);
  std::vector<JournalEntry> found;
  while (query.step()) {
    JournalEntry entry;
    entry.id = query.integer(0);
    entry.fecha = query.text(1);
    // Column 19 is `continues`.
    entry.call = {query.text(2), static_cast<std::int32_t>(query.integer(3)), query.integer(4), query.text(5),
                  query.integer(19)};
    // A NULL ok means the call never returned, and the entry then has no outcome.
    if (!query.isNull(7)) {
      entry.outcome = JournalOutcome{query.integer(7) != 0, static_cast<std::int32_t>(query.integer(8)),
                                     static_cast<std::int32_t>(query.integer(9)), static_cast<int>(query.integer(10)),
                                     query.text(11), static_cast<std::int32_t>(query.integer(17))};
      // remainingChange stays unset when the row keeps none.
      if (!query.isNull(18)) entry.outcome->remainingChange = static_cast<std::int32_t>(query.integer(18));
    }
    entry.holdingsBefore = storedHoldings(query, 14, 12, 13);
    entry.holdingsAfter = storedHoldings(query, 15, -1, -1);
    entry.recovery = recoveryNamed(query.text(16));
    found.push_back(std::move(entry));
  }
  return found;
}

}  // namespace

// Returns the new row's id, which every later write for this call uses.
std::int64_t journalCall(const JournalCall& call, const std::optional<MachineHoldings>& holdingsBefore) {
  Database& database = modQZ::ConexionBD();
  requireNoTransaction(database);
  Statement insert = database.prepare(
      "INSERT INTO MachineJournal (fecha, operation, queueId, amount, reference, state, holdingsBefore, continues) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 'calling', ?6, ?7)");
  insert.bind(1, formatStoredDate(now())).bind(2, call.operation).bind(3, call.queueId).bind(4, call.amount);
  insert.bind(5, call.reference).bind(7, call.continues);
  // With no holdings, ?6 stays unbound and SQLite stores NULL.
  if (holdingsBefore) insert.bind(6, holdingsBefore->text());
  insert.run();
  return database.lastInsertId();
}

// Also refuses an open transaction.
void keepHoldingsAfter(std::int64_t id, const MachineHoldings& holdings) {
  requireNoTransaction(modQZ::ConexionBD());
  Statement update = modQZ::ConexionBD().prepare("UPDATE MachineJournal SET holdingsAfter = ?2 WHERE id = ?1");
  update.bind(1, id).bind(2, holdings.text());
  update.run();
}

void journalOutcome(std::int64_t id, const JournalOutcome& outcome) {
  requireNoTransaction(modQZ::ConexionBD());
  writeOutcome(id, outcome);
}

// The entry must carry an outcome: value() otherwise throws bad_optional_access, which is not
// caught here. A database failure is only logged as family_DIARIO_ERROR_<code>, so the caller goes
// on.
void journalReturn(const JournalEntry& call, const std::string& family) {
  try {
    journalOutcome(call.id, call.outcome.value());
  } catch (const DatabaseError& error) {
    modQZ::EscribirLog(family + "_DIARIO_ERROR_" + std::to_string(error.code()) + " - " + error.description());
  }
}

// Unlike journalOutcome, this does not check for a transaction, so it can write inside the
// caller's transaction.
void keepOutcome(std::int64_t id, const JournalOutcome& outcome) { writeOutcome(id, outcome); }

// A Confirmed call appends the new keys to those already booked: "4" plus "9" gives "4,9", an
// empty list keeps "4", and a NULL booked plus "9" gives "9". Any other recovery replaces booked.
void resolveJournal(const JournalEntry& call, const std::vector<std::int64_t>& booked) {
  const std::string keys = joinedKeys(booked);
  // A word on a call settled before keeps the rows that settled it.
  Statement update = modQZ::ConexionBD().prepare(
      call.recovery == Recovery::Confirmed
          ? "UPDATE MachineJournal SET state = 'resolved', recovery = ?3, booked = CASE ?2 WHEN '' THEN booked "
            "ELSE coalesce(nullif(booked, '') || ',', '') || ?2 END WHERE id = ?1"
          : "UPDATE MachineJournal SET state = 'resolved', booked = ?2, recovery = ?3 WHERE id = ?1");
  update.bind(1, call.id).bind(2, keys);
  // With recovery unset, ?3 stays NULL and clears the column.
  if (call.recovery) update.bind(3, recoveryName(*call.recovery));
  update.run();
  // The outcome is rewritten after the state change; writeOutcome leaves 'resolved' as it is.
  if (call.outcome) writeOutcome(call.id, *call.outcome);
}

std::optional<JournalEntry> journalEntry(std::int64_t id) {
  std::vector<JournalEntry> found = entries("id = ?1", id);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// The row right after `id`, whatever its state.
std::optional<JournalEntry> nextCall(std::int64_t id) {
  std::vector<JournalEntry> next = entries("id > ?1 ORDER BY id LIMIT 1", id);
  if (next.empty()) return std::nullopt;
  return next.front();
}

// The newest grouped charge whose reference lists the order.
std::optional<JournalEntry> lastGroupedChargeOf(std::int32_t queueId) {
  std::vector<JournalEntry> calls = entries(
      "operation = ?2 AND instr(',' || reference || ',', ',' || ?1 || ',') > 0 ORDER BY id DESC LIMIT 1", queueId);
  if (calls.empty()) return std::nullopt;
  return calls.front();
}

// The newest call serving the order that was settled without knowing what it moved and has no word
// yet.
std::optional<JournalEntry> callAwaitingWord(std::int32_t queueId) {
  if (queueId <= 0) return std::nullopt;
  std::vector<JournalEntry> calls =
      entries(std::string(kAwaitingWord) + " AND " + kServesOrder + " ORDER BY id DESC LIMIT 1", queueId);
  if (calls.empty()) return std::nullopt;
  return calls.front();
}

bool hasUnknownOutcome(std::int32_t queueId) { return callAwaitingWord(queueId).has_value(); }

// A call still 'calling' or 'returned' that serves the order.
bool hasUnresolvedCall(std::int32_t queueId) { return rowServes(queueId, "state IN ('calling', 'returned')"); }

// The first match, with no order among the rows, when more than one booked the key.
std::optional<JournalEntry> untoldCallBookedBy(std::int64_t key) {
  std::vector<JournalEntry> calls = entries(
      "recovery IN ('unexplained', 'unknown', 'confirmed') AND instr(',' || booked || ',', ',' || ?1 || ',') > 0 "
      "LIMIT 1",
      key);
  if (calls.empty()) return std::nullopt;
  return calls.front();
}

// The newest call whose booked list holds the key.
std::optional<JournalEntry> callThatBooked(std::int64_t key) {
  std::vector<JournalEntry> calls =
      entries("instr(',' || booked || ',', ',' || ?1 || ',') > 0 ORDER BY id DESC LIMIT 1", key);
  if (calls.empty()) return std::nullopt;
  return calls.front();
}

bool isUnresolved(std::int64_t id) {
  Statement query =
      modQZ::ConexionBD().prepare("SELECT 1 FROM MachineJournal WHERE id = ?1 AND state IN ('calling', 'returned')");
  query.bind(1, id);
  return query.step();
}

// Newest first. An open call gives "PENDING"; a settled one gives its booked rows' state. A
// settled call whose keys name no row in Procesados passes the question on to an older call.
std::optional<std::string> groupedChargeState(std::int32_t queueId) {
  Statement calls = modQZ::ConexionBD().prepare(
      "SELECT state IN ('calling', 'returned'), coalesce(booked, '') FROM MachineJournal WHERE operation = ?2 AND "
      "instr(',' || reference || ',', ',' || ?1 || ',') > 0 ORDER BY id DESC");
  calls.bind(1, queueId).bind(2, kGroupedChargeOperation);
  while (calls.step()) {
    if (calls.integer(0) != 0) return "PENDING";
    if (std::optional<std::string> state = bookedState(calls.text(1))) return state;
  }
  return std::nullopt;
}

// Oldest first, the order in which the machine received them.
std::vector<JournalEntry> unresolvedCalls() { return entries("state IN ('calling', 'returned') ORDER BY id"); }

// A grouped charge's orders come from its reference. A call with no positive queue id serves none.
std::vector<std::int64_t> ordersServedBy(const JournalCall& call) {
  std::vector<std::int64_t> orders;
  if (call.operation == kGroupedChargeOperation) {
    addKeys(call.reference, orders);
  } else if (call.queueId > 0) {
    orders.push_back(call.queueId);
  }
  return orders;
}

std::vector<std::string> queuedTicketsOf(const JournalCall& call) {
  const bool grouped = call.operation == kGroupedChargeOperation;
  // Matches Cola rows whose idQZ is in the list, ordered by idQZ rather than by the list's order.
  Statement tickets = modQZ::ConexionBD().prepare(
      "SELECT id1 FROM Cola WHERE instr(',' || ?1 || ',', ',' || idQZ || ',') > 0 ORDER BY idQZ");
  // A single call's list is its queue id alone.
  tickets.bind(1, grouped ? call.reference : std::to_string(call.queueId));
  std::vector<std::string> found;
  while (tickets.step()) found.push_back(tickets.text(0));
  return found;
}

std::vector<JournalEntry> callsAwaitingWord() {
  return entries(std::string(kAwaitingWord) + " ORDER BY id");
}

// Some unresolved row names `key` as the call it continues. A key of zero or below has none.
bool continuationUnsettled(std::int64_t key) {
  if (key <= 0) return false;
  Statement query = modQZ::ConexionBD().prepare(
      "SELECT 1 FROM MachineJournal WHERE continues = ?1 AND continues > 0 AND state <> 'resolved'");
  query.bind(1, key);
  return query.step();
}

std::vector<std::int64_t> keysBookedFor(std::int64_t id) { return keysBookedBy("id = ?1", id); }

std::vector<std::int64_t> keysBookedAfter(std::int64_t id) { return keysBookedBy("id > ?1", id); }

// By the index of the calls' states: only a settled call booked anything.
std::vector<std::int64_t> keysBookedForOrder(std::int64_t queueId) {
  return keysBookedBy("state = 'resolved' AND queueId = ?1", queueId);
}

// The keys booked by every call that awaits a word; 0 is unused because kAwaitingWord names no ?1.
std::vector<std::int64_t> incidentsAwaitingWord() { return keysBookedBy(kAwaitingWord, 0); }

// 0 when the journal is empty.
std::int64_t lastJournalRow() {
  Statement query = modQZ::ConexionBD().prepare("SELECT coalesce(max(id), 0) FROM MachineJournal");
  query.step();
  return query.integer(0);
}

// Without stored holdings, the total before is what the outcome says remained, plus what was paid
// out, minus what was paid in: 500 + 200 − 700 = 0.
std::optional<std::int64_t> totalBefore(const JournalEntry& call) {
  if (call.holdingsBefore) return call.holdingsBefore->total();
  if (call.outcome && call.outcome->remainingChange) {
    return std::int64_t{*call.outcome->remainingChange} + call.outcome->paidOut - call.outcome->paidIn;
  }
  return std::nullopt;
}

// With both totals known, before 1000 and after 1300 give 300. Otherwise paidIn − paidOut is used,
// and 0 when the call never returned and its holdings are unknown.
std::int64_t accountedMove(const JournalEntry& call) {
  const std::optional<std::int64_t> before = totalBefore(call);
  if (before && call.holdingsAfter) return call.holdingsAfter->total() - *before;
  if (call.outcome) return std::int64_t{call.outcome->paidIn} - call.outcome->paidOut;
  return 0;
}

// Sums accountedMove over every row after `id`, whatever its state.
std::int64_t netMovedAfter(std::int64_t id) {
  std::int64_t net = 0;
  for (const JournalEntry& call : entries("id > ?1 ORDER BY id", id)) net += accountedMove(call);
  return net;
}

// Some later call settled as 'unknown', whose move only a user's word can tell.
bool unreadMoveAwaitsWordAfter(std::int64_t id) {
  Statement query = modQZ::ConexionBD().prepare("SELECT 1 FROM MachineJournal WHERE recovery = 'unknown' AND id > ?1");
  query.bind(1, id);
  return query.step();
}

}  // namespace monitor
