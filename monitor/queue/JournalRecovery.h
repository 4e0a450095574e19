#pragma once

// Start-up settlement of the machine journal: run after the database is open and before
// anything can call the machine.
namespace modTessivane {

/// Settles every unresolved journal row without a machine call, each in its own transaction,
/// and logs it. A queue charge is settled as the send would have recorded it when its outcome
/// is known, else its order turns manual with an incident row. Any other operation (journaled
/// under its operation type code, "PAGO", "DAR_CAMBIO", ...) becomes one incident row of its
/// code: estado "ERROR", Terminal "QZ", the amounts the journal holds. A grouped charge known
/// to have been charged is recorded and its orders closed; otherwise they turn manual. A row that cannot be
/// settled is logged and left for the next start.
void settleInterruptedCalls();

}  // namespace modTessivane
