#pragma once

#include <cstdint>
#include <string>

// Cancelling a queued order from the grid's Anular column.
namespace modTessivane {

/// The error text a cancelled order is recorded with: "Cobro Anulado", with ": " and the cause
/// when one was given.
std::string textoAnulacion(const std::string& causa);

/// Whether the queued order may be cancelled, asked before its cause is: not one whose charge
/// is running, held or of unknown outcome, one that owes its customer change (only its Enviar
/// pays it) or one paid in full. A refusal is told with its reason. Throws DatabaseError when the
/// journal cannot be read.
bool anulacionPermitida(std::int32_t idQZ);

/// Moves the queued order to Procesados as "CANCEL" with nothing paid, under the busy flag, in
/// one transaction. False when it could not be moved: rolled back, the order stays queued and
/// "errorAlProcesarOperacion" is shown after the rollback. An order anulacionPermitida refuses
/// is refused, telling the cashier why. One whose sale the machine
/// moved part of (its credit, and a resend's earlier rows: movedForTheSale) goes on only on a yes
/// to the box that tells what moved (Return says no): all a sale took of its customer is then
/// owed back, on one order of the program's own that the cancel's row names and whose Enviar pays
/// it out, told at once; what a refund paid out stays paid. Throws DatabaseError when the journal
/// cannot be read.
bool AnularCola(std::int32_t idQZ, const std::string& causa);

}  // namespace modTessivane
