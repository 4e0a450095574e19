#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The journal of money-moving machine calls (table MachineJournal). A row is committed on its
// own before the call ("calling"), its outcome committed on its own right after ("returned"),
// and the transaction that records the outcome in Procesados resolves it ("resolved"). So no
// money moves without a committed row, and a row left unresolved by a crash tells the next
// start what may have happened at the machine.
namespace monitor {

/// The journal's name of a grouped charge; its reference lists the queue ids it covers.
inline constexpr const char* kGroupedChargeOperation = "AGR_MAN";

/// A call as the journal knows it before it is made.
struct JournalCall {
  std::string operation;      // the caller's tag family: "ENVIARQZ", ...
  std::int32_t queueId = 0;   // the Cola row the call serves, 0 for none
  std::int64_t amount = 0;
  std::string reference;      // what else the operation must know to be settled (a grouped
                              // charge's queue ids, "," between them, ...)
};

/// What the call gave back.
struct JournalOutcome {
  bool ok = false;
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  int code = 0;
  std::string text;
};

/// An unresolved row: its outcome is known once the call returned.
struct JournalEntry {
  std::int64_t id = 0;
  std::string fecha;
  JournalCall call;
  std::optional<JournalOutcome> outcome;
};

/// Commits the row of a call about to be made and returns its id. Throws DatabaseError, also
/// when a transaction is open (the row must be committed on its own).
std::int64_t journalCall(const JournalCall& call);

/// Commits the outcome of the call. Throws DatabaseError, also inside a transaction.
void journalOutcome(std::int64_t id, const JournalOutcome& outcome);

/// Commits the outcome of the call that has just returned, as journalOutcome does. A database
/// that refuses it (busy beyond its time-out) is logged under `family` and left to the
/// recording, which writes the outcome too: the money the call moved is booked all the same.
void journalReturn(const JournalEntry& call, const std::string& family);

/// Writes the outcome of a call whose recording failed, inside the caller's transaction; the
/// row stays open for a later recording.
void keepOutcome(std::int64_t id, const JournalOutcome& outcome);

/// Marks the call settled, inside the caller's transaction that records it: with its outcome
/// when known, and the keys of the Procesados rows that book what it moved.
void resolveJournal(std::int64_t id, const std::optional<JournalOutcome>& outcome,
                    const std::vector<std::int64_t>& booked);

/// The queued order has a call whose record is not settled yet, its own or a grouped charge's
/// that covers it: it must not be charged again.
bool hasUnresolvedCall(std::int32_t queueId);

/// The call's record is not settled yet.
bool isUnresolved(std::int64_t id);

/// The state of the latest grouped charge that covers the order queued as `queueId`:
/// "PENDING" while its call is not settled, else the estado of the rows that book it ("OK"
/// when one of them is); none when no grouped charge booked or awaits it.
std::optional<std::string> groupedChargeState(std::int32_t queueId);

/// Every unresolved row, oldest first.
std::vector<JournalEntry> unresolvedCalls();

}  // namespace monitor
