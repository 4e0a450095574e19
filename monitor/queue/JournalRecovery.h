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
// database refused. A call whose move the machine could not tell waits for a person's word,
// which is the word's own road (monitor/word).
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
/// should hold by the journal when the program died inside a call: what it held before that
/// call (as read, or as a closing's report tells it) and what the call's settlement accounts
/// for (monitor::accountedMove): what books it, what it lists as moved by hand, and, of a call
/// left to a word, all its holdings moved, which the word and its gap will tell. Nothing when
/// it died outside one, or nothing tells what the machine held before the call, or the exit
/// balance stored before the call counts every call since it (exitBalanceCountsCallsFrom).
std::optional<std::int64_t> settleCallsAtTheMachine();

/// The connection's balance check: settles the calls that wait for the machine
/// (settleCallsAtTheMachine), then compares its balance with what the program left it with
/// (comprobarSaldo). While a call still waits to be settled (what the machine should hold
/// depends on it), or, the journal not telling the balance, a call waits for a word on a move
/// nothing could read (only the word tells what it moved), or the machine cannot be read whole,
/// the check waits: logged, the exit balance kept for it (keepExitBalanceForComparison), and
/// made by retryHeldCalls at the pace of the held calls, or by the next connection, told as the
/// connection tells it.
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

/// Whether a retry may read the machine: beneath a box that waits for its answer it may not, and
/// books only what needs no reading, the rest waiting for the box's answer.
enum class MachineReading { Allowed, Deferred };

/// Settles the held calls, when due, as the start settles a returned call, and, when `reading`
/// allows, the calls that wait for the machine as settleCallsAtTheMachine does; one that fails
/// again stays held. Then, when it allows, makes the connection's balance check that waits,
/// reading the machine silently, its message shown once the caller's pass is over. What waits
/// for a reading deferred is tried again at the usual pace. Costs nothing while none is held.
void retryHeldCalls(MachineReading reading = MachineReading::Allowed);

/// retryHeldCalls for a caller beside the queue's passes, which stop while a window is open over
/// the main window. True when it settled some call, or read the journal it could not read
/// before: what a window shows of the period may have changed.
bool retrySettlement(MachineReading reading = MachineReading::Allowed);

/// The day log's name of a call: a queue charge by its order, any other by its operation.
std::string recoveryHead(const monitor::JournalEntry& call);

/// Settles a call that moved nothing the program books, in a transaction of its own, logging
/// `commitLine` (none when empty). Throws DatabaseError.
void settleWithNothingBooked(const monitor::JournalEntry& call, const std::string& commitLine);

/// Settles a call of an operation that nothing else books with one incident of its code
/// ("Operación interrumpida: compruebe la máquina"), holding what its outcome moved and the
/// machine's `balance` when known. Throws DatabaseError.
void settleAsInterrupted(const monitor::JournalEntry& call, std::optional<std::int64_t> balance);

}  // namespace modTessivane
