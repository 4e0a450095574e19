#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"

// The Procesados rows that book what the cash box's machine calls handed over, written alike by
// its operations and by the recovery of a call that a death cut off.
namespace cashBoxRows {

/// Money the machine handed over to the cashier, under the operation's code (ARQUEOCAJA,
/// VACIADOCAJONES, VACIADO): importeVenta −value, devuelto value; `formapago` names the drawer
/// an emptying emptied.
modQZ::FilaProcesado handedOver(const std::string& code, std::int64_t value, std::optional<std::int64_t> saldoQZ,
                                const std::string& formapago = "");

/// The incident of a failed call (its outcome's paidOut is what the machine reported handing
/// over before it failed); nothing when it reported none.
std::optional<modQZ::FilaProcesado> failureIncident(const monitor::JournalEntry& call, const std::string& formapago);

/// Settles the call in a transaction of its own, booked by `incident` when there is one, logged
/// as "<head><operation>_ERRORQZ". Throws DatabaseError, with nothing written, when the
/// database refuses.
void settleWithIncident(const monitor::JournalEntry& call, const std::optional<modQZ::FilaProcesado>& incident,
                        const std::string& head);

}  // namespace cashBoxRows
