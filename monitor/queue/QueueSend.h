#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"
#include "monitor/queue/MachineJournal.h"

// Charging one queued order on the machine and recording what happened.
namespace modTessivane {

/// The journal's name of a queue charge.
inline constexpr const char* kQueueChargeOperation = "ENVIARQZ";

/// Charges the queued order idQZ (0: the oldest) for its amount less its credit and records the
/// outcome: 0 charged and recorded, or nothing left to charge; 1 cancelled (at the machine, or
/// the partial-credit question declined); 2 machine error or unexpected failure. No
/// transaction is open while the machine, a message or the balance reading runs; an order with
/// an unsettled journal row is never charged (outcome 2, no call). A failed or cancelled charge
/// adds what it kept (paid in less paid out) to the order's credit. An order that cannot be
/// moved once charged stays queued but manual, with an incident row holding the money taken;
/// when the database refuses the recording itself, the order turns manual, the call is held
/// for a later pass and the outcome is 2.
std::int32_t EnviarQZ(const std::string& tag, MachineObject& machine, std::int32_t idQZ);

/// Whether the cashier's Enviar may charge the queued order. One whose earlier call is not
/// recorded yet is refused, telling the cashier that the recording will be tried again; one
/// whose interrupted charge's outcome is unknown is refused unless the cashier answers that it
/// be charged again and a user with the payout right logs in. Throws DatabaseError.
bool envioManualPermitido(std::int32_t idQZ);

/// Adds `credit` to the order's creditoError (Null counting as 0) and logs it; a missing order
/// changes nothing and logs nothing.
void EditarColaCredito(std::int32_t idQZ, std::int64_t credit);

/// Turns the queued orders manual, inside the caller's transaction: the queue leaves them to
/// the cashier.
void marcarManual(const std::vector<std::int32_t>& orders);

/// Settles, without calling the machine, a queue charge that a crash interrupted once it had
/// returned: recorded as the send would have recorded it. Throws DatabaseError.
void settleReturnedQueueCharge(const monitor::JournalEntry& entry);

/// Records a queue charge that a crash interrupted while it ran as charged, the machine's
/// holdings showing that its whole amount moved (`call`'s outcome); `balance`, the machine's
/// total since. Throws DatabaseError.
void recordInterruptedQueueCharge(const monitor::JournalEntry& call, std::int64_t balance);

/// Keeps what a queue charge that a crash interrupted while it ran moved (`call`'s outcome,
/// nothing when the holdings cannot tell) as its order's credit, with an incident, and turns
/// the order manual. Throws DatabaseError.
void keepInterruptedQueueCharge(const monitor::JournalEntry& call, std::optional<std::int64_t> balance);

}  // namespace modTessivane
