#include "monitor/queue/QueueCancel.h"

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/MovedForTheSale.h"

namespace modTessivane {

std::string textoAnulacion(const std::string& causa) {
  if (causa.empty()) return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado");
  return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado: " + causa);
}

namespace {

constexpr int kYesNoStyle = 4;
constexpr int kYes = 6;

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

}  // namespace

// An order whose last charge is not settled, or whose outcome waits for a user's word, may
// have been paid: it cannot be cancelled until that is known; one that owes its customer change
// is paid only by its send; one paid in full, cancelled, would be a sale the customer paid that
// the till is told to charge again. The refusal says why.
bool anulacionPermitida(std::int32_t idQZ) {
  // Cancelled, the change it owes would be owed by nothing.
  if (owesChange(idQZ)) {
    modQZ::EscribirLog("ANULARCOBRO_" + std::to_string(idQZ) + "_CAMBIO_DEBIDO: anulación rechazada");
    modQZ::Mensaje(ModIdi::TextoComun("anulacionRechazada", "Anulación rechazada"),
                   changeOwedText(idQZ) + "\n" +
                       ModIdi::TextoComun("anulacionCambioDebido",
                                          "No se puede anular este pedido: solo su Enviar paga ese cambio al cliente."),
                   0);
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

namespace {

// Once cancelled, what the customer paid for the sale is owed back to them, and what a refund
// paid out stays theirs (the shop is owed it), nothing more paid: the cashier is told before, and
// goes on only by a yes given on purpose (Return says no). A resend's sale is told whole, with what
// its earlier rows moved.
bool cancelConfirmed(std::int32_t idQZ, const MovedForTheSale& sale) {
  if (sale.moved == 0) return true;
  const std::string head = "ANULARCOBRO_" + std::to_string(idQZ);
  modQZ::EscribirLog(head + "_YA_MOVIDO: MOVEDVALUE=" + std::to_string(sale.moved));
  const bool paidIn = sale.moved > 0;
  const std::string text =
      ModIdi::TextoComun("anulacionImporte", "Importe de la operación:") + " " +
      GlobalVars::FormatoImporte(sale.importe) + "\n" +
      (paidIn ? ModIdi::TextoComun("anulacionYaPagado", "El cliente ya ha pagado:") + " " +
                    GlobalVars::FormatoImporte(sale.moved) + "\n" +
                    ModIdi::TextoComun("anulacionSeLeDebe",
                                       "Si la anula, se le debe al cliente y se le devuelve con Enviar en un pedido "
                                       "de la cola.")
              : ModIdi::TextoComun("anulacionYaPagadoAlCliente", "La máquina ya ha pagado al cliente:") + " " +
                    GlobalVars::FormatoImporte(-sale.moved) + "\n" +
                    ModIdi::TextoComun("anulacionNadaMas",
                                       "Si la anula, no se le paga nada más, y lo que ya se le pagó lo debe el cliente "
                                       "a la tienda.")) +
      "\n" + ModIdi::TextoComun("deseaAnular", "¿Desea anularla?");
  if (modQZ::Mensaje(ModIdi::TextoComun("anularMovimiento", "Anular movimiento"), text,
                     kYesNoStyle + kSecondButtonDefault) == kYes) {
    return true;
  }
  modQZ::EscribirLog(head + "_NO_CONFIRMADA");
  return false;
}

// What the machine took of the customer for the cancelled order's sale is theirs: one order of the
// program's own carries all of it until its Enviar pays it back, and the cancel's row `cancel` is
// the incident that tells of it. Inside the caller's transaction; the carrier's key. Throws
// DatabaseError.
std::int32_t oweBackWhatItTook(std::int64_t cancel, const MovedForTheSale& sale) {
  const std::int32_t carrier = queueChangeOwed(std::string(modQZ::kCancelledChargeCode), sale.ticket, sale.moved);
  Statement telling = modQZ::ConexionBD().prepare("UPDATE Procesados SET cambioDebido = ?1 WHERE idQZ = ?2");
  telling.bind(1, carrier).bind(2, cancel).run();
  return carrier;
}

}  // namespace

bool AnularCola(std::int32_t idQZ, const std::string& causa) {
  if (!anulacionPermitida(idQZ)) return false;
  const MovedForTheSale sale = movedForTheSale(idQZ);
  if (!cancelConfirmed(idQZ, sale)) return false;
  const std::string error = textoAnulacion(causa);
  Database& database = modQZ::ConexionBD();
  modQZ::MarcarActivo(true);
  bool cancelled = false;
  std::int32_t carrier = 0;
  try {
    database.begin();
    modQZ::EscribirLog("ANULARCOBRO_BEGINTRANS");
    const std::int32_t cancel = modQZ::AñadirColaProcesada("TESSIVANE_CLICK", idQZ, "CANCEL", 0, 0, 0, error);
    if (cancel > 0) {
      if (sale.moved > 0) carrier = oweBackWhatItTook(cancel, sale);
      database.commit();
      modQZ::EscribirLog("ANULARCOBRO_COMMIT");
      cancelled = true;
    }
  } catch (const DatabaseError& failure) {
    modQZ::EscribirLog("ANULARCOBRO_ERROR_" + std::to_string(failure.code()) + " - " + failure.description());
  }
  if (!cancelled) {
    database.rollbackIfOpen();
    modQZ::EscribirLog("ANULARCOBRO_ROLLBACK");
    modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                          "Error al procesar la operación, consulte con el técnico de Morvantile"),
                   0);
  }
  modQZ::MarcarActivo(false);
  if (carrier != 0) tellChangeOwed(carrier);
  return cancelled;
}

}  // namespace modTessivane
