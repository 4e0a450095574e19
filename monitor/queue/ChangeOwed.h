#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"

// Change a customer is owed (they paid more than the amount and got no change back, or a jam
// kept their note): a queued order's credit beyond its amount, so that the order's next send
// pays it out, once, by the machine. Until then the order is not cancelled, and the incidents
// register lists the incident that tells of it, whatever closing came meanwhile.
namespace modTessivane {

/// Whether the queued order owes its customer change. Throws DatabaseError.
bool owesChange(std::int32_t idQZ);

/// The order among those the call charges (its own, or a grouped charge's) that owes its
/// customer change; 0 when none does. Throws DatabaseError.
std::int32_t changeOwedAmong(const monitor::JournalCall& call);

/// The incidents that tell of change still owed, by key. Throws DatabaseError.
std::vector<std::int64_t> incidentsOfChangeOwed();

/// The queued order whose change owed the incident tells of; 0 when it tells of none, or the
/// change is paid. Throws DatabaseError.
std::int32_t changeOwedBy(std::int64_t incident);

/// Queues, inside the caller's transaction, an order of the monitor's own (Terminal "QZ", the
/// operation's `code` in ID1 and its `concepto` in ID2) that pays out `owed` at its next send,
/// left to the cashier; its key. Throws DatabaseError.
std::int32_t queueChangeOwed(const std::string& code, const std::string& concepto, std::int64_t owed);

/// The incident that tells of the change the order `idQZ` owes, as the register lists it.
modQZ::FilaProcesado changeOwedIncident(const std::string& code, std::int32_t idQZ, std::int64_t owed);

/// Writes, in one transaction, an incident telling of the change each queued order owes that no
/// incident tells of (an order of an earlier version that owed it before incidents named their
/// order), so the incidents register lists it until the order pays it. Throws DatabaseError.
void listUntoldChangeOwed();

/// What the order owes its customer, as the cashier reads it: its identifier and the change.
/// Throws DatabaseError.
std::string changeOwedText(std::int32_t idQZ);

/// Tells the cashier that the order owes its customer change, how much, and that its Enviar
/// pays it out: nothing else may close it.
void tellChangeOwed(std::int32_t idQZ);

}  // namespace modTessivane
