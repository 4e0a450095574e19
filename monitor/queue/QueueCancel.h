#pragma once

#include <cstdint>
#include <string>

// Cancelling a queued order from the grid's Anular column.
namespace modTessivane {

/// The error text a cancelled order is recorded with: "Cobro Anulado", with ": " and the cause
/// when one was given.
std::string textoAnulacion(const std::string& causa);

/// Moves the queued order to Procesados as "CANCEL" with nothing paid, under the busy flag, in
/// one transaction. False when it could not be moved: rolled back, the order stays queued and
/// "errorAlProcesarOperacion" is shown after the rollback. An order whose charge is running,
/// held or of unknown outcome is refused, telling the cashier why. Throws DatabaseError when
/// the journal cannot be read.
bool AnularCola(std::int32_t idQZ, const std::string& causa);

}  // namespace modTessivane
