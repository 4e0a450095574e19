#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/queue/MachineJournal.h"

class DatabaseError;

// Settlement of the machine journal's open rows: at start-up, after the database is open and
// before anything can call the machine; once the machine is connected, for the calls a crash
// left running; and during the run for the calls whose recording the database refused.
namespace modTessivane {

/// Settles, without a machine call, each in its own transaction and logged, every unresolved
/// journal row whose call had returned: a queue charge as the send would have recorded it; a
/// grouped charge known to have been charged is recorded and its orders closed, otherwise they
/// turn manual; any other operation (journaled under its operation type code, "PAGO",
/// "DAR_CAMBIO", ...) becomes one incident row of its code: estado "ERROR", Terminal "QZ", the
/// amounts the journal holds. The calls a crash left running wait for settleCallsAtTheMachine.
/// A row that cannot be settled is logged and left for the next start. Calls held before are
/// settled here, from the journal, or left for the next start.
void settleInterruptedCalls();

/// Settles, once the machine is connected, the calls a crash left running: what the machine
/// holds now against what it held before the call tells what the call moved. The whole of what
/// it was asked is booked as the operation books it (a charged order leaves the queue); nothing
/// moved books nothing (an order stays sendable); anything else is one incident row holding
/// what moved (an order keeps it as its credit and turns manual). When the machine cannot be
/// read, or another call moved its money since, an order turns manual with an incident and
/// waits for a user to send it again (envioManualPermitido), and any other operation becomes an
/// incident of its code. A row the database refuses is tried again at a later pass. Returns what
/// the settled calls moved in all, net: the machine's balance has changed by it since the
/// program last saw it.
std::int64_t settleCallsAtTheMachine();

/// Keeps calls whose recording the database refused (`failure`): their journal rows stay open,
/// with their outcomes and, in one transaction of their own when the database allows, the
/// queued orders they cover turned manual, so nothing charges those orders until the calls are
/// settled. Logged under `family`; the caller tells the cashier. retryHeldCalls settles them
/// later, or the next start does.
void holdUnrecordedCalls(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure);

/// Some call is held, or left running by a crash while the machine is connected, and due for
/// another try: at the first pass after it was held, then every two seconds while the database
/// refuses it.
bool heldCallsDue();

/// Settles the held calls, when due, as the start-up settles a call of known outcome, and the
/// calls a crash left running as settleCallsAtTheMachine does; one that fails again stays held.
/// Costs nothing while none is held.
void retryHeldCalls();

}  // namespace modTessivane
