#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/queue/MachineJournal.h"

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

/// Keeps calls whose recording the database refused (`failure`): their journal rows stay open,
/// with their outcomes and, in one transaction of their own when the database allows, the
/// queued orders they cover turned manual, so nothing charges those orders until the calls are
/// settled. Logged under `family`; the caller tells the cashier. retryHeldCalls settles them
/// later, or the next start does.
void holdUnrecordedCalls(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure);

/// Some call is held, or waits for the machine while it is connected, and is due for another
/// try: at the first pass after it was held, then every two seconds while it cannot be settled.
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
/// wait for the machine as settleCallsAtTheMachine does; one that fails again stays held.
/// Costs nothing while none is held.
void retryHeldCalls();

/// retryHeldCalls for a caller beside the queue's passes, which stop while a window is open over
/// the main window. True when it settled some call, or read the journal it could not read
/// before: what a window shows of the period may have changed.
bool retrySettlement();

/// Books a user's word on what the customer paid in `call`, an interrupted call that served
/// queued orders and whose outcome the machine could not tell: `paid` is the whole amount
/// asked (the orders are booked as charged), nothing (0: they are sendable again for their
/// whole amount) or a part, kept as the orders' credit; the orders wait no more. Throws
/// DatabaseError, with nothing written, when the database refuses.
void bookCustomerWord(const monitor::JournalEntry& call, std::int64_t paid);

/// What the machine held before an interrupted call and after it, and the difference, as a
/// person reads them; that nothing could tell when one of them is not known.
std::string holdingsAroundCall(const monitor::JournalEntry& call);

/// Whether the call moves money out of the machine (a payout, a refund, the cash box's
/// handovers) rather than into it.
bool paysOut(const monitor::JournalCall& call);

/// Whether `said` (0 or more) is something the interrupted call can have moved in its
/// direction: no more than the holdings around it show went that way, nor, for a payout, than
/// it asked. A customer may have paid a charge more than its amount and got no change back:
/// the user confirms it, told the change then owed. Tells the user, under `title`, why not.
bool wordIsPossible(const monitor::JournalEntry& call, std::int64_t said, const std::string& title);

/// Books a user's word on what the machine moved in `call`, an interrupted call of the
/// cashier's or the cash box's own operations, or a charge whose orders have left the queue,
/// whose move the machine could not tell: `moved` (0 or more) went in or out as the call moves
/// money, and is booked as the operation books that outcome, in the open period; the whole
/// amount the call asked completes it. A cash box's handover (`coins` of it in coins) is booked
/// as its operation books it: a closing closes the period the machine's order of calls puts
/// before it. Throws DatabaseError, with nothing written, when the database refuses.
void bookOperationWord(const monitor::JournalEntry& call, std::int64_t moved, std::int64_t coins = 0);

}  // namespace modTessivane
