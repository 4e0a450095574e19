#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The journal of money-moving machine calls (table MachineJournal). A row is committed on its
// own before the call ("calling"), with what the machine held then, its outcome committed on
// its own right after ("returned"), and the transaction that records the outcome in Procesados
// resolves it ("resolved"). So no money moves without a committed row, and a row left
// unresolved by a crash tells the next start what may have happened at the machine.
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

/// What the machine holds, in minor units: in its change (what it pays out from) and in its
/// cash box.
struct MachineHoldings {
  std::int64_t change = 0;
  std::int64_t cashBox = 0;

  std::int64_t total() const { return change + cashBox; }
};

/// What the call gave back.
struct JournalOutcome {
  bool ok = false;
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  int code = 0;
  std::string text;
};

/// What the machine's holdings tell of a call that a crash left running: what it moved, net (in
/// less out), and what the machine holds in all since.
struct HoldingsMove {
  std::int64_t moved = 0;
  std::int64_t total = 0;

  /// The move as the call's outcome: money in as paid in, money out as paid out, ok when it is
  /// all of `expected` (nothing expected: never).
  JournalOutcome outcome(std::optional<std::int64_t> expected) const;
};

/// How a call that a crash left without its outcome was settled.
enum class Recovery {
  FromHoldings,  // from what the machine held after it
  Unknown,       // nothing could tell: the orders it served wait for a user to send them again
};

/// An unresolved row: its outcome is known once the call returned.
struct JournalEntry {
  std::int64_t id = 0;
  std::string fecha;
  JournalCall call;
  std::optional<JournalOutcome> outcome;
  std::optional<MachineHoldings> holdingsBefore;  // nothing when the machine could not be read
  std::optional<Recovery> recovery;               // how a crash's call is being settled
};

/// Commits the row of a call about to be made, with what the machine holds before it (nothing
/// when it could not be read), and returns its id. Throws DatabaseError, also when a
/// transaction is open (the row must be committed on its own).
std::int64_t journalCall(const JournalCall& call, const std::optional<MachineHoldings>& holdingsBefore);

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
/// when known, the keys of the Procesados rows that book what it moved, and how a call a crash
/// interrupted was settled.
void resolveJournal(const JournalEntry& call, const std::vector<std::int64_t>& booked);

/// Another call was journaled after this one: the machine's holdings have moved since for
/// other reasons.
bool hasLaterCall(std::int64_t id);

/// The queued order was served by an interrupted call whose outcome nothing could tell, its own
/// or a grouped charge's, and no user has sent it again since.
bool hasUnknownOutcome(std::int32_t queueId);

/// A user sends the order again although its interrupted call's outcome is unknown: that call
/// no longer holds it.
void confirmResend(std::int32_t queueId);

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
