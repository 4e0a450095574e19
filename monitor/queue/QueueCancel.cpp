#include "monitor/queue/QueueCancel.h"

#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"

namespace modTessivane {

std::string textoAnulacion(const std::string& causa) {
  if (causa.empty()) return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado");
  return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado: " + causa);
}

namespace {

// The order's money was taken whole, its credit (what failed or interrupted charges kept, a
// group's word) holding its amount: it is a sale the customer paid, which its send books as
// charged, moving nothing more.
bool paidInFull(std::int32_t idQZ) {
  Statement order = modQZ::ConexionBD().prepare(
      "SELECT 1 FROM Cola WHERE idQZ = ?1 AND importe <> 0 AND "
      "CASE WHEN importe > 0 THEN coalesce(creditoError, 0) >= importe ELSE coalesce(creditoError, 0) <= importe END");
  order.bind(1, idQZ);
  return order.step();
}

// An order whose last charge is not settled, or whose outcome waits for a user's word, may
// have been paid: it cannot be cancelled until that is known; one that owes its customer change
// is paid only by its send; one paid in full, cancelled, would be a sale the customer paid that
// the till is told to charge again. The refusal says why.
bool anulacionPermitida(std::int32_t idQZ) {
  // Cancelled, the change it owes would be owed by nothing.
  if (owesChange(idQZ)) {
    modQZ::EscribirLog("ANULARCOBRO_" + std::to_string(idQZ) + "_CAMBIO_DEBIDO: anulación rechazada");
    tellChangeOwed(idQZ);
    return false;
  }
  if (paidInFull(idQZ)) {
    modQZ::EscribirLog("ANULARCOBRO_" + std::to_string(idQZ) + "_PAGADO: anulación rechazada");
    modQZ::Mensaje(ModIdi::TextoComun("anulacionRechazada", "Anulación rechazada"),
                   ModIdi::TextoComun("anulacionCobroPagado",
                                      "El cliente ya pagó todo el importe de esta operación: pulse Enviar para "
                                      "registrarla como cobrada, sin mover más dinero."),
                   0);
    return false;
  }
  const bool unsettled = monitor::hasUnresolvedCall(idQZ);
  if (!unsettled && !monitor::hasUnknownOutcome(idQZ)) return true;
  modQZ::EscribirLog("ANULARCOBRO_" + std::to_string(idQZ) + (unsettled ? "_DIARIO_PENDIENTE" : "_RESULTADO_DESCONOCIDO") +
                     ": anulación rechazada");
  modQZ::Mensaje(ModIdi::TextoComun("anulacionRechazada", "Anulación rechazada"),
                 unsettled ? ModIdi::TextoComun("anulacionCobroPendiente",
                                                "El cobro anterior de esta operación aún no se ha registrado: puede "
                                                "que el cliente ya la haya pagado. Se volverá a intentar en breve.")
                           : ModIdi::TextoComun("anulacionCobroDesconocido",
                                                "No se sabe si el cliente pagó el cobro interrumpido de esta "
                                                "operación: envíela para indicar qué pagó antes de anularla."),
                 0);
  return false;
}

}  // namespace

bool AnularCola(std::int32_t idQZ, const std::string& causa) {
  if (!anulacionPermitida(idQZ)) return false;
  const std::string error = textoAnulacion(causa);
  Database& database = modQZ::ConexionBD();
  modQZ::MarcarActivo(true);
  bool moved = false;
  try {
    database.begin();
    modQZ::EscribirLog("ANULARCOBRO_BEGINTRANS");
    moved = modQZ::AñadirColaProcesada("TESSIVANE_CLICK", idQZ, "CANCEL", 0, 0, 0, error) > 0;
    if (moved) {
      database.commit();
      modQZ::EscribirLog("ANULARCOBRO_COMMIT");
    }
  } catch (const DatabaseError& failure) {
    modQZ::EscribirLog("ANULARCOBRO_ERROR_" + std::to_string(failure.code()) + " - " + failure.description());
  }
  if (!moved) {
    database.rollbackIfOpen();
    modQZ::EscribirLog("ANULARCOBRO_ROLLBACK");
    modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                          "Error al procesar la operación, consulte con el técnico de Morvantile"),
                   0);
  }
  modQZ::MarcarActivo(false);
  return moved;
}

}  // namespace modTessivane
