#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/WordWeighing.h"

class DatabaseError;

// Settlement of the machine journal's open rows: at start-up, after the database is open and
// before anything can call the machine; once the machine is connected, for the calls a death
// left running and the cash box's calls; during the run for the calls whose recording the
// database refused; and, for an order whose interrupted call the machine could not tell of,
// on the word of a user with the payout right.
namespace modTessivane {

/// Books, without a machine call, each in its own transaction and logged, every unresolved
/// journal row whose call had returned, as its operation books that outcome. The calls a death
/// left running, and the cash box's calls (whose booking needs what the machine holds after
/// them), wait for settleCallsAtTheMachine. A row the database refuses is held and tried again
/// during the run.
void settleInterruptedCalls();

/// Settles, once the machine is connected, the calls that wait for it. What the machine held
/// before a call and after it (before the next journaled call, or now) is read once and kept
/// with the call. A move that the call explains (nothing, all given back, or what it was
/// asked) is booked as the operation books it; any other move is not taken for the call: an
/// incident holds the figures, and the orders it served turn manual and wait for a user's word
/// on what the customer paid. Where the machine held no figure before the call, nothing can
/// tell, and it is settled the same way. A call whose holdings cannot be read yet waits, and is
/// read again at the next connection and by retryHeldCalls. Returns the balance the machine
/// should hold by the journal when the program died inside a call (what it held before that
/// call and what the call explainedly moved); nothing when it died outside one.
std::optional<std::int64_t> settleCallsAtTheMachine();

/// The connection's balance check: settles the calls that wait for the machine
/// (settleCallsAtTheMachine), then compares its balance with what the program left it with
/// (comprobarSaldo). While a call still waits to be settled (what the machine should hold
/// depends on it), or the machine cannot be read whole, the check waits: logged, the exit
/// balance kept for it (keepExitBalanceForComparison), and made by retryHeldCalls at the pace
/// of the held calls, or by the next connection, told as the connection tells it.
void checkBalanceAtConnection();

/// Keeps calls whose recording the database refused (`failure`): their journal rows stay open,
/// with their outcomes and, in one transaction of their own when the database allows, the
/// queued orders they cover turned manual, so nothing charges those orders until the calls are
/// settled. Logged under `family`; the caller tells the cashier. retryHeldCalls settles them
/// later, or the next start does.
void holdUnrecordedCalls(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure);

/// Some call is held, or it or the connection's balance check waits for the machine while it is
/// connected, and is due for another try: at the first pass after it was held, then every two
/// seconds while it cannot be settled.
bool heldCallsDue();

/// An earlier call's outcome is not settled yet (it waits for the machine's holdings, or the
/// journal could not be read): the machine is given no other call that moves money, for what
/// the earlier one moved, and the period it belongs to, follow from the machine's order of
/// calls.
bool settlementPending();

/// False, having told the cashier why, while settlementPending: the operation the cashier
/// asked for does not reach the machine.
bool machineFreeForMoney();

/// Settles the held calls, when due, as the start settles a returned call, and the calls that
/// wait for the machine as settleCallsAtTheMachine does; one that fails again stays held. Then
/// makes the connection's balance check that waits, reading the machine silently, its message
/// shown once the caller's pass is over. Costs nothing while none is held.
void retryHeldCalls();

/// retryHeldCalls for a caller beside the queue's passes, which stop while a window is open over
/// the main window. True when it settled some call, or read the journal it could not read
/// before: what a window shows of the period may have changed.
bool retrySettlement();

/// A user's word as it is booked: what it says moved, and what of it the machine's holdings do
/// not show, kept as moved by hand.
struct TakenWord {
  monitor::Word word;
  std::optional<monitor::HandMove> handMove;
};

/// Holds a user's word on an interrupted call to the machine's figures, asking under `title`
/// what must be asked: a word nothing can explain (below 0, a payout beyond what the call asked)
/// is refused, saying why; one the holdings do not bear out, or cannot (they were not read), is
/// taken only on a yes given on purpose (Return answers no) to a question that shows the gap,
/// which is then kept as moved by hand; a customer who paid a charge more than its amount and
/// got no change back is confirmed with the change then owed. The word to book, or nothing.
std::optional<TakenWord> takeWord(const monitor::JournalEntry& call, const monitor::Word& said,
                                  const std::string& title);

/// Books a user's word (`taken`) on what the customer paid in `call`, an interrupted call that
/// served queued orders and whose outcome the machine could not tell: the whole amount asked
/// charges the orders, nothing (0) leaves them sendable again for their whole amount, and any
/// other amount is kept as their credit (beyond the amount: the change owed, which their next
/// send pays out); the orders wait no more. Throws DatabaseError, with nothing written, when the
/// database refuses.
void bookCustomerWord(const monitor::JournalEntry& call, const TakenWord& taken);

/// What the machine held before an interrupted call and after it, and the difference, as a
/// person reads them; that nothing could tell when one of them is not known.
std::string holdingsAroundCall(const monitor::JournalEntry& call);

/// Books a user's word (`taken`) on what the machine moved in `call`, an interrupted call of the
/// cashier's or the cash box's own operations, or a charge whose orders have left the queue,
/// whose move the machine could not tell: what it says went in or out as the call moves money,
/// booked as the operation books that outcome, in the open period; the whole amount the call
/// asked completes it. A manual charge the customer paid beyond its amount, with no change
/// back, leaves the change owed on a queued order of its own, which pays it out. A cash box's
/// handover (coins and notes as said) is booked as its operation books it: a closing closes the
/// period the machine's order of calls puts before it. The queued order that owes the
/// customer change after it, 0 when none does. Throws DatabaseError, with nothing written, when
/// the database refuses.
std::int32_t bookOperationWord(const monitor::JournalEntry& call, const TakenWord& taken);

}  // namespace modTessivane
