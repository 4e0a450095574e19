#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/queue/MachineJournal.h"

class DatabaseError;

// Settlement of the machine journal's open rows without a machine call: at start-up, after the
// database is open and before anything can call the machine, and during the run for the calls
// whose recording the database refused.
namespace modTessivane {

/// Settles every unresolved journal row without a machine call, each in its own transaction,
/// and logs it. A queue charge is settled as the send would have recorded it when its outcome
/// is known, else its order turns manual with an incident row. Any other operation (journaled
/// under its operation type code, "PAGO", "DAR_CAMBIO", ...) becomes one incident row of its
/// code: estado "ERROR", Terminal "QZ", the amounts the journal holds. A grouped charge known
/// to have been charged is recorded and its orders closed; otherwise they turn manual. A row that cannot be
/// settled is logged and left for the next start. Calls held before are settled here, from the
/// journal, or left for the next start.
void settleInterruptedCalls();

/// Keeps calls whose recording the database refused (`failure`): their journal rows stay open,
/// with their outcomes and, in one transaction of their own when the database allows, the
/// queued orders they cover turned manual, so nothing charges those orders until the calls are
/// settled. Logged under `family`; the caller tells the cashier. retryHeldCalls settles them
/// later, or the next start does.
void holdUnrecordedCalls(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure);

/// Some call is held and due for another try: at the first pass after it was held, then every
/// two seconds while the database refuses it.
bool heldCallsDue();

/// Settles the held calls, when due, as the start-up settles a call of known outcome; one that
/// fails again stays held. Costs nothing while none is held.
void retryHeldCalls();

}  // namespace modTessivane
