#include "monitor/queue/QueueSend.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MachineBalance.h"
#include "monitor/queue/MachineCallLog.h"

namespace modTessivane {

namespace {

constexpr int kCancelled = 1;
constexpr int kFailed = 2;
constexpr int kCancelAnswer = 2;
constexpr int kRetryCancelStyle = 5;

// The queued order as the send reads it; an order no longer queued reads as amount 0.
struct QueuedOrder {
  std::int32_t idQZ = 0;
  std::int64_t importe = 0;
  std::int64_t credit = 0;
  std::string id1, id2, terminal, vendedor, formapago;
  std::int32_t idcaja = 0;
};

QueuedOrder readQueuedOrder(std::int32_t idQZ) {
  const char* const columns = "SELECT idQZ, importe, creditoError, id1, id2, idcaja, terminal, vendedor, formapago ";
  Statement select = modQZ::ConexionBD().prepare(
      idQZ == 0 ? std::string(columns) + "FROM Cola ORDER BY idQZ LIMIT 1"
                : std::string(columns) + "FROM Cola WHERE idQZ = ?1");
  if (idQZ != 0) select.bind(1, idQZ);
  QueuedOrder order;
  order.idQZ = idQZ;
  if (!select.step()) return order;
  order.idQZ = static_cast<std::int32_t>(select.integer(0));
  order.importe = select.integer(1);
  order.credit = select.integer(2);
  order.id1 = select.text(3);
  order.id2 = select.text(4);
  order.idcaja = static_cast<std::int32_t>(select.integer(5));
  order.terminal = select.text(6);
  order.vendedor = select.text(7);
  order.formapago = select.text(8);
  return order;
}

std::string id(std::int32_t idQZ) { return std::to_string(idQZ); }

// The incident row of a charge that did not go through.
std::int32_t addIncident(const std::string& tag, const QueuedOrder& order, std::int64_t amount, std::int64_t paidIn,
                         std::int64_t paidOut, const std::string& estado, const std::string& error,
                         std::optional<std::int64_t> balance) {
  modQZ::FilaProcesado row;
  row.fechaVenta = monitor::now();
  row.importeVenta = amount;
  row.cobrado = paidIn;
  row.devuelto = paidOut;
  row.estado = estado;
  row.id1 = order.id1;
  row.id2 = order.id2;
  row.idcaja = order.idcaja;
  row.terminal = order.terminal;
  row.vendedor = order.vendedor;
  row.formapago = order.formapago;
  row.saldoQZ = balance;
  row.error = error;
  return modQZ::AñadirProcesado(tag, row);
}

void showProcessingFailure() {
  modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                        "Error al procesar la operación, consulte con el técnico de Morvantile"),
                 0);
}

// The money was taken but its record was rolled back: the order stays queued, marked manual so
// nothing charges it again, with an incident holding what the machine took; the journal row
// is settled with it. When this fails too the journal row stays, and the next start settles it.
void keepUnrecordedCharge(const std::string& tag, std::int32_t idQZ, std::int64_t journalId, std::int64_t amount,
                          std::int64_t paidIn, std::int64_t paidOut, std::optional<std::int64_t> balance) {
  Database& database = modQZ::ConexionBD();
  try {
    database.begin();
    Statement manual = database.prepare("UPDATE Cola SET manual = 1 WHERE idQZ = ?1");
    manual.bind(1, idQZ);
    manual.run();
    addIncident(tag + "_NOREGISTRADO", readQueuedOrder(idQZ), amount, paidIn, paidOut, "ERROR",
                "Cobrado sin registrar: revise la operación " + id(idQZ), balance);
    monitor::resolveJournal(journalId);
    database.commit();
    modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_MANUAL: PAIDINVALUE=" + std::to_string(paidIn) +
                       " PAIDOUTVALUE=" + std::to_string(paidOut));
  } catch (const DatabaseError& error) {
    database.rollbackIfOpen();
    modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_MANUAL_ERROR_" + std::to_string(error.code()) + " - " +
                       error.description());
  }
}

// Moves the charged order to Procesados as "OK" with the journal row settled in the same
// transaction. Outcome 0 either way.
void recordCharge(const std::string& tag, std::int32_t idQZ, std::int64_t journalId, std::int64_t amount,
                  std::int64_t paidIn, std::int64_t paidOut, std::optional<std::int64_t> balance) {
  Database& database = modQZ::ConexionBD();
  Seguretat& security = GlobalVars::seguretat();
  database.begin();
  modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_BEGINTRANS");
  security.ZEVive = true;
  const std::int32_t key = modQZ::AñadirColaProcesada(tag, idQZ, "OK", paidIn, paidOut, balance, "");
  if (key == 0) {
    database.rollback();
    modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_ROLLBACK");
    security.ZEVive = false;
    keepUnrecordedCharge(tag, idQZ, journalId, amount, paidIn, paidOut, balance);
    showProcessingFailure();
    return;
  }
  monitor::resolveJournal(journalId);
  database.commit();
  modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_COMMIT");
  security.ZEVive = false;
}

// Records a cancelled or failed charge: the order stays queued with what the machine kept
// added to its credit, and an incident row. Returns the outcome, 1 or 2.
std::int32_t recordFailure(const std::string& tag, const QueuedOrder& order, std::int64_t journalId,
                           std::int64_t amount, const monitor::JournalOutcome& outcome,
                           std::optional<std::int64_t> balance) {
  Database& database = modQZ::ConexionBD();
  const std::string chargeTag = "ENVIARQZ2_" + id(order.idQZ);
  database.begin();
  modQZ::EscribirLog(chargeTag + "_BEGINTRANS");
  const std::int64_t kept = std::int64_t{outcome.paidIn} - outcome.paidOut;
  std::int32_t result = kFailed;
  if (outcome.code > 0) {
    EditarColaCredito(order.idQZ, kept);
    LogCharge(chargeTag, amount, outcome.paidIn, outcome.paidOut, "ERROR_" + std::to_string(outcome.code));
    addIncident(tag + "_ERRORQZ", order, amount, outcome.paidIn, outcome.paidOut, "ERROR",
                std::to_string(outcome.code) + " - " + outcome.text, balance);
    modQZ::EscribirLog(">>> Error en Morvantile: " + std::to_string(outcome.code) + " - " + outcome.text);
  } else {
    if (kept != 0) EditarColaCredito(order.idQZ, kept);
    LogCharge(chargeTag, amount, outcome.paidIn, outcome.paidOut, "CANCEL");
    addIncident(tag + "_CANCEL", order, amount, outcome.paidIn, outcome.paidOut, "CANCEL",
                amount > 0 ? "Cobro cancelado" : "Abono cancelado", balance);
    result = kCancelled;
  }
  monitor::resolveJournal(journalId);
  database.commit();
  modQZ::EscribirLog(chargeTag + "_COMMIT");
  return result;
}

// Nothing left to charge: the order is closed without a machine call.
void closeWithoutCharge(const std::string& tag, std::int32_t idQZ, std::optional<std::int64_t> balance) {
  Database& database = modQZ::ConexionBD();
  database.begin();
  modQZ::EscribirLog("ENVIARQZ0_BEGINTRANS");
  if (modQZ::AñadirColaProcesada(tag, idQZ, "OK", 0, 0, balance, "") == 0) {
    database.rollback();
    modQZ::EscribirLog("ENVIARQZ0_" + id(idQZ) + "_ROLLBACK");
    showProcessingFailure();
    return;
  }
  database.commit();
  modQZ::EscribirLog("ENVIARQZ0_" + id(idQZ) + "_COMMIT");
}

// Asks whether to charge the rest of an order that a failed charge paid in part; false when
// the cashier declines.
bool confirmRestAfterCredit(std::int64_t amount, std::int64_t credit) {
  const int answer = modQZ::Mensaje("Confirmación de Operación Parcial",
                                    "Se ha detectado un cobro parcial anterior en esta operación de \n" +
                                        GlobalVars::FormatoImporte(credit),
                                    kRetryCancelStyle);
  if (answer == kCancelAnswer) {
    modQZ::EscribirLog("ENVIARQZ_CREDITO_CANCEL: Importe Venta " + std::to_string(amount) + " - Crédito anterior " +
                       std::to_string(credit));
    return false;
  }
  modQZ::EscribirLog("ENVIARQZ_CREDITO_OK: " + std::to_string(credit));
  return true;
}

std::int32_t machineAmount(std::int64_t amount) {
  if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max()) {
    throw MachineError(6, "Desbordamiento: el importe no cabe en 32 bits");
  }
  return static_cast<std::int32_t>(amount);
}

// `idQZ` comes in as asked (0: the oldest) and leaves as the order read.
std::int32_t send(const std::string& tag, MachineObject& machine, std::int32_t& idQZ) {
  const QueuedOrder order = readQueuedOrder(idQZ);
  idQZ = order.idQZ;
  std::int64_t amount = order.importe;
  if (order.credit != 0) {
    if (amount != 0 && !confirmRestAfterCredit(amount, order.credit)) return kCancelled;
    amount -= order.credit;
  }
  if (amount == 0) {
    modQZ::MarcarActivo(true);
    closeWithoutCharge(tag, idQZ, ObtenerSaldo(tag, 0));
    return 0;
  }
  if (monitor::hasUnresolvedCall(idQZ)) {
    modQZ::EscribirLog("ENVIARQZ_" + id(idQZ) + "_DIARIO_PENDIENTE: no se cobra hasta resolver la llamada anterior");
    return kFailed;
  }
  const std::int32_t charged = machineAmount(amount);
  modQZ::EscribirLog("ENVIARQZ_INICIO_CHARGE: " + std::to_string(amount));
  const std::int64_t journalId = monitor::journalCall({kQueueChargeOperation, idQZ, amount, ""});
  monitor::JournalOutcome outcome;
  machine.Charge(charged, outcome.paidIn, outcome.paidOut, outcome.ok);
  if (!outcome.ok) {
    outcome.code = machine.ErrorCode();
    outcome.text = machine.ErrorDescription();
  }
  monitor::journalOutcome(journalId, outcome);
  if (outcome.ok) {
    LogCharge("ENVIARQZ_" + id(idQZ), amount, outcome.paidIn, outcome.paidOut, "OK");
    modQZ::MarcarActivo(true);
    recordCharge(tag, idQZ, journalId, amount, outcome.paidIn, outcome.paidOut, ObtenerSaldo(tag, 0));
    return 0;
  }
  modQZ::MarcarActivo(true);
  return recordFailure(tag, order, journalId, amount, outcome, ObtenerSaldo(tag, 0));
}

// Ends a send that failed unexpectedly: nothing stays open or set.
void abandonSend(std::int32_t idQZ, int number, const std::string& text) {
  modQZ::ConexionBD().rollbackIfOpen();
  GlobalVars::seguretat().ZEVive = false;
  modQZ::EscribirLog(">>> Error nº " + std::to_string(number) + " al procesar operación nº " + id(idQZ) + " - " +
                     text);
}

}  // namespace

std::int32_t EnviarQZ(const std::string& tag, MachineObject& machine, std::int32_t requested) {
  std::int32_t idQZ = requested;
  std::int32_t outcome = kFailed;
  try {
    outcome = send(tag, machine, idQZ);
  } catch (const DatabaseError& error) {
    abandonSend(idQZ, error.code(), error.description());
  } catch (const MachineError& error) {
    abandonSend(idQZ, error.number(), error.what());
  } catch (const std::exception& error) {
    abandonSend(idQZ, 0, error.what());
  }
  modQZ::MarcarActivo(false);
  return outcome;
}

void EditarColaCredito(std::int32_t idQZ, std::int64_t credit) {
  Database& database = modQZ::ConexionBD();
  Statement update =
      database.prepare("UPDATE Cola SET creditoError = coalesce(creditoError, 0) + ?2 WHERE idQZ = ?1");
  update.bind(1, idQZ).bind(2, credit);
  update.run();
  if (sqlite3_changes(database.handle()) == 0) return;
  modQZ::EscribirLog("EDIT_COLA_CREDITO_" + id(idQZ) + "_OK");
}

void settleInterruptedQueueCharge(const monitor::JournalEntry& entry) {
  const std::string tag = "RECUPERAR";
  const std::int32_t idQZ = entry.call.queueId;
  const std::string head = "RECUPERAR_DIARIO_" + std::to_string(entry.id) + "_" + id(idQZ);
  if (!entry.outcome) {
    modQZ::EscribirLog(head + "_INTERRUMPIDO: VALUEINCENTS=" + std::to_string(entry.call.amount));
    Database& database = modQZ::ConexionBD();
    database.begin();
    Statement manual = database.prepare("UPDATE Cola SET manual = 1 WHERE idQZ = ?1");
    manual.bind(1, idQZ);
    manual.run();
    addIncident(tag + "_INTERRUMPIDO", readQueuedOrder(idQZ), entry.call.amount, 0, 0, "ERROR",
                "Cobro interrumpido: compruebe la máquina", std::nullopt);
    monitor::resolveJournal(entry.id);
    database.commit();
    return;
  }
  const monitor::JournalOutcome& outcome = *entry.outcome;
  if (outcome.ok) {
    modQZ::EscribirLog(head + "_COBRADO: PAIDINVALUE=" + std::to_string(outcome.paidIn) +
                       " PAIDOUTVALUE=" + std::to_string(outcome.paidOut));
    recordCharge(tag, idQZ, entry.id, entry.call.amount, outcome.paidIn, outcome.paidOut, std::nullopt);
    return;
  }
  modQZ::EscribirLog(head + "_FALLIDO: ERROR_" + std::to_string(outcome.code));
  recordFailure(tag, readQueuedOrder(idQZ), entry.id, entry.call.amount, outcome, std::nullopt);
}

}  // namespace modTessivane
