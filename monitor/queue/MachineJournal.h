#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/machine/MachineHoldings.h"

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
  std::int64_t continues = 0;  // the Procesados row of a cashier's call a lost link cut short that
                               // this call finishes, the link having come back; 0 for none
};

/// What the call gave back.
struct JournalOutcome {
  bool ok = false;
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  int code = 0;
  std::string text;
  std::int32_t handedCoins = 0;  // of a cash box's call, the coins of what it handed over (paidOut)
  std::optional<std::int32_t> remainingChange = std::nullopt;  // of a closing's call, the change it reported leaving
};

/// How a call that a death left without its outcome was settled.
enum class Recovery {
  FromHoldings,  // the machine's holdings after it explain what it moved, which is booked
  Unexplained,   // they moved otherwise than the call could: nothing is booked from them
  Unknown,       // nothing could tell what it moved
  Confirmed,     // a user's word on what the customer paid books it, after one of the two above
};

/// What the machine's holdings show beside a call beyond what its word or its booking says it
/// moved: money moved by hand, as far as anyone can tell, shown by an incident with the figures
/// that books nothing.
struct HandMove {
  std::int64_t putIn = 0;  // into the machine; below 0, taken out of it
  std::string figures;     // what the word and the holdings say, that the amount follows
};

/// An unresolved row: its outcome is known once the call returned.
struct JournalEntry {
  std::int64_t id = 0;
  std::string fecha;
  JournalCall call;
  std::optional<JournalOutcome> outcome;
  std::optional<MachineHoldings> holdingsBefore;  // nothing when the machine could not be read
  std::optional<MachineHoldings> holdingsAfter;   // once read for a call a death cut off
  std::optional<Recovery> recovery;               // how a death's call is being settled
  std::optional<HandMove> handMove;               // a word's, settled with the call; not journaled
  std::optional<std::string> recordedByCount;     // a count's: what it recorded, which the incident
                                                  // that awaited it then tells; not journaled
};

/// Commits the row of a call about to be made, with what the machine holds before it (nothing
/// when it could not be read), and returns its id. Throws DatabaseError, also when a
/// transaction is open (the row must be committed on its own).
std::int64_t journalCall(const JournalCall& call, const std::optional<MachineHoldings>& holdingsBefore);

/// Commits what the machine holds after a call that a death cut off, read once: the call is
/// settled from it, however often its booking has to be tried. Throws DatabaseError, also
/// inside a transaction.
void keepHoldingsAfter(std::int64_t id, const MachineHoldings& holdings);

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
/// interrupted was settled. A user's word (Recovery::Confirmed) adds its rows to those the
/// call booked before, and its orders wait no more.
void resolveJournal(const JournalEntry& call, const std::vector<std::int64_t>& booked);

/// The journal's row `id`, if there is one.
std::optional<JournalEntry> journalEntry(std::int64_t id);

/// The call journaled right after this one, if any: what the machine held before it is what
/// it held after this one.
std::optional<JournalEntry> nextCall(std::int64_t id);

/// The latest grouped charge that covered the queued order, if any.
std::optional<JournalEntry> lastGroupedChargeOf(std::int32_t queueId);

/// The latest interrupted call that served the queued order, its own or a grouped charge's,
/// whose outcome the machine could not tell (unexplained or unknown) and on which no user has
/// given word yet.
std::optional<JournalEntry> callAwaitingWord(std::int32_t queueId);

/// The queued order waits for a user's word on such a call.
bool hasUnknownOutcome(std::int32_t queueId);

/// The interrupted call whose move the machine could not tell that the Procesados row books
/// (its incident, or the rows of a user's word on it), if any: it is no failure to send again.
std::optional<JournalEntry> untoldCallBookedBy(std::int64_t key);

/// The call whose booking wrote the Procesados row `key` (an incident, or a row a user's word on
/// it added), if any: what it served, a queued order or a grouped charge's orders, whatever the
/// row itself names. Looked for from the latest call back, where a recent row's is.
std::optional<JournalEntry> callThatBooked(std::int64_t key);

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

/// The queue keys of the orders the call serves, queued or not: its own, or a grouped charge's
/// (its reference); none for an operation that serves no order.
std::vector<std::int64_t> ordersServedBy(const JournalCall& call);

/// The tickets (ID1) of the orders the call charges that are still queued: its own, or a
/// grouped charge's, in queue order.
std::vector<std::string> queuedTicketsOf(const JournalCall& call);

/// Every interrupted call whose move the machine could not tell (unexplained or unknown) and
/// on which no user has given word yet, oldest first: nothing of what it moved is booked.
std::vector<JournalEntry> callsAwaitingWord();

/// Some call that finishes the call booked by the Procesados row `key` (JournalCall::continues)
/// is not settled yet: what it moved is not booked.
bool continuationUnsettled(std::int64_t key);

/// The keys of the Procesados rows that book what the call `id` moved so far: the incident of a
/// call that awaits a user's word.
std::vector<std::int64_t> keysBookedFor(std::int64_t id);

/// The keys of the Procesados rows that book what the calls journaled after row `id` moved: a
/// closing of the period before that call leaves them to the next.
std::vector<std::int64_t> keysBookedAfter(std::int64_t id);

/// The keys of the Procesados rows that book the calls of the queued order's own sends: its
/// charge and its incidents, whatever they name.
std::vector<std::int64_t> keysBookedForOrder(std::int64_t queueId);

/// The keys of the incidents of the calls awaiting a user's word (callsAwaitingWord): the
/// incidents register lists them, whatever closing took their period, for the word is given
/// there.
std::vector<std::int64_t> incidentsAwaitingWord();

/// The journal's last row; 0 while it is empty.
std::int64_t lastJournalRow();

/// What the machine held before the call, all told: as read then, or, for a closing that
/// returned without that reading, what its call reported leaving and handing over. Nothing
/// when neither tells.
std::optional<std::int64_t> totalBefore(const JournalEntry& call);

/// What the machine's holdings changed by across the call, as far as what books it and what its
/// settlement lists as moved by hand tell: from what it held before the call to what it held
/// after, once a death's call was settled from both (whatever a word or a count says of it,
/// the rest is listed as moved by hand); else what its outcome moved, paid in less paid out; 0
/// while nothing tells.
std::int64_t accountedMove(const JournalEntry& call);

/// What the calls journaled after row `id` changed the machine's holdings by, as accountedMove
/// tells each.
std::int64_t netMovedAfter(std::int64_t id);

/// Some call journaled after row `id` waits for a user's word on a move that nothing could
/// read (its holdings before or after it are not known): only the word tells what it moved.
bool unreadMoveAwaitsWordAfter(std::int64_t id);

}  // namespace monitor
