#include "monitor/queue/CashierOperations.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MachineBalance.h"
#include "monitor/queue/MachineCallLog.h"
#include "monitor/queue/ModTessivane.h"

namespace {

using cashierRows::OutcomeRow;
using cashierRows::OutcomeRows;
using monitor::JournalOutcome;

constexpr int kCancelled = 1;
constexpr int kFailed = 2;
constexpr int kLinkLost = 1;
constexpr int kPartialPayment = 27;
constexpr int kPaymentShortOfChange = 4;

std::string text(std::int64_t number) { return std::to_string(number); }

std::string codeAndText(const JournalOutcome& outcome) { return text(outcome.code) + " - " + outcome.text; }

bool movedMoney(const JournalOutcome& outcome) { return outcome.paidIn != 0 || outcome.paidOut != 0; }

// A row of the monitor's own machine operation.
OutcomeRow machineRow(std::string tag, std::string operation, std::int64_t importe, std::int64_t cobrado,
                      std::int64_t devuelto, std::string estado, std::string error,
                      std::optional<std::int64_t> balance) {
  modQZ::FilaProcesado row;
  row.fechaVenta = monitor::now();
  row.importeVenta = importe;
  row.cobrado = cobrado;
  row.devuelto = devuelto;
  row.estado = std::move(estado);
  row.id1 = std::move(operation);
  row.terminal = modQZ::kMachineTerminal;
  row.saldoQZ = balance;
  row.error = std::move(error);
  return {std::move(tag), std::move(row)};
}

void showProcessingFailure() {
  modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                        "Error al procesar la operación, consulte con el técnico de Morvantile"),
                 0);
}

// Writes the rows of one operation and settles its journal rows in one transaction; the log
// lines "<family>_COMMIT" or "<family>_ROLLBACK" close it. A row that cannot be written rolls
// everything back and leaves the journal for the next start to settle as an incident.
bool recordRows(const std::string& family, const std::vector<std::int64_t>& journalIds, const OutcomeRows& rows) {
  Database& database = modQZ::ConexionBD();
  database.begin();
  for (const OutcomeRow& row : rows) {
    if (modQZ::AñadirProcesado(row.tag, row.row) == 0) {
      database.rollbackIfOpen();
      modQZ::EscribirLog(family + "_ROLLBACK");
      showProcessingFailure();
      return false;
    }
  }
  for (const std::int64_t id : journalIds) monitor::resolveJournal(id);
  database.commit();
  modQZ::EscribirLog(family + "_COMMIT");
  return true;
}

// The end of every operation that set the busy flag.
void finishOperation() {
  modQZ::MarcarActivo(false);
  modTessivane::GuardaSaldoExit();
}

// An unexpected failure (database or machine client) leaves nothing open or set; it is
// logged and shown.
void abandonOperation(const std::string& family, int number, const std::string& description) {
  modQZ::ConexionBD().rollbackIfOpen();
  modQZ::MarcarActivo(false);
  modQZ::EscribirLog(family + "_ROLLBACK_ERROR_" + text(number) + " - " + description);
  modQZ::Mensaje(ModIdi::TextoComun("errorAlProcesarOperacion", "Error al procesar la operación"),
                 "Error nº " + text(number) + " - " + description, 0);
}

template <typename Operation>
auto guardedOperation(const std::string& family, Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const DatabaseError& error) {
    abandonOperation(family, error.code(), error.description());
  } catch (const MachineError& error) {
    abandonOperation(family, error.number(), error.what());
  }
  return {};
}

std::int32_t machineAmount(std::int64_t amount) {
  if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max()) {
    throw MachineError(6, "Desbordamiento: el importe no cabe en 32 bits");
  }
  return static_cast<std::int32_t>(amount);
}

// The queue ids of a selection, in queue order; a part that is no whole number is ignored.
std::vector<std::int32_t> selectedIds(const std::string& selection) {
  std::vector<std::int32_t> ids;
  std::size_t start = 0;
  while (start <= selection.size()) {
    const std::size_t end = std::min(selection.find(',', start), selection.size());
    std::int32_t id = 0;
    const char* first = selection.data() + start;
    const char* last = selection.data() + end;
    const auto [stop, error] = std::from_chars(first, last, id);
    if (error == std::errc() && stop == last && id > 0) ids.push_back(id);
    start = end + 1;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The grouped orders stay queued but turn manual, so nothing charges them again; the day log
// names them.
void markGroupManual(const GroupedOrders& orders) {
  Statement manual = modQZ::ConexionBD().prepare("UPDATE Cola SET manual = 1 WHERE idQZ = ?1");
  std::string names;
  for (const std::int32_t id : orders.queued) {
    manual.bind(1, id);
    manual.run();
    manual.reset();
    if (!names.empty()) names += ',';
    names += text(id);
  }
  modQZ::EscribirLog("AGR_MAN_MANUAL: " + names);
}

// Records a charged group: its row and the orders closed, all or none. When an order cannot
// be closed the row is recorded with the orders turned manual instead. True when closed.
bool recordGroupedCharge(const GroupedOrders& orders, std::int64_t journalId, const JournalOutcome& outcome,
                         std::optional<std::int64_t> balance) {
  Database& database = modQZ::ConexionBD();
  const OutcomeRow row = cashierRows::cobroAgrupado(orders, outcome, balance).front();
  database.begin();
  modQZ::EscribirLog("AGR_MAN_BEGINTRANS");
  bool closed = modQZ::AñadirProcesado(row.tag, row.row) > 0;
  for (const std::int32_t id : orders.queued) {
    if (!closed) break;
    closed = modQZ::BorrarColaGrupo("AGR_MAN", id, "MANUAL") > 0;
  }
  if (closed) {
    monitor::resolveJournal(journalId);
    database.commit();
    modQZ::EscribirLog("AGR_MAN_COMMIT");
    return true;
  }
  database.rollbackIfOpen();
  modQZ::EscribirLog("AGR_MAN_ROLLBACK");
  database.begin();
  markGroupManual(orders);
  modQZ::AñadirProcesado(row.tag, row.row);
  monitor::resolveJournal(journalId);
  database.commit();
  modQZ::EscribirLog("AGR_MAN_COMMIT");
  showProcessingFailure();
  return false;
}

}  // namespace

GroupedOrders readGroupedOrders(const std::string& selection) {
  GroupedOrders orders;
  Statement select = modQZ::ConexionBD().prepare(
      "SELECT importe, coalesce(creditoError, 0), id1, id2, terminal FROM Cola WHERE idQZ = ?1");
  for (const std::int32_t id : selectedIds(selection)) {
    select.bind(1, id);
    if (select.step()) {
      orders.sum += select.integer(0) - select.integer(1);
      const std::string id2 = select.text(3);
      orders.ids += (orders.ids.empty() ? "" : " + ") + select.text(2) + (id2.empty() ? "" : "/" + id2);
      const std::string terminal = select.text(4);
      const bool known = (", " + orders.terminals + ", ").find(", " + terminal + ", ") != std::string::npos;
      if (!known) orders.terminals += (orders.terminals.empty() ? "" : ", ") + terminal;
      orders.queued.push_back(id);
    }
    select.reset();
  }
  return orders;
}

void settleInterruptedGroupedCharge(const monitor::JournalEntry& entry) {
  const GroupedOrders orders = readGroupedOrders(entry.call.reference);
  const std::string head = "RECUPERAR_DIARIO_" + text(entry.id) + "_AGR_MAN";
  if (entry.outcome && entry.outcome->ok) {
    modQZ::EscribirLog(head + "_COBRADO: PAIDINVALUE=" + text(entry.outcome->paidIn) +
                       " PAIDOUTVALUE=" + text(entry.outcome->paidOut));
    recordGroupedCharge(orders, entry.id, *entry.outcome, std::nullopt);
    return;
  }
  const JournalOutcome outcome = entry.outcome.value_or(JournalOutcome{});
  modQZ::EscribirLog(head + "_INTERRUMPIDO: VALUEINCENTS=" + text(entry.call.amount));
  OutcomeRow row = cashierRows::cobroAgrupado(orders, outcome, std::nullopt).front();
  row.row.importeVenta = entry.call.amount;
  row.row.estado = "ERROR";
  row.row.error = "Cobro agrupado interrumpido: compruebe la máquina";
  Database& database = modQZ::ConexionBD();
  database.begin();
  markGroupManual(orders);
  modQZ::AñadirProcesado("RECUPERAR_AGR_MAN", row.row);
  monitor::resolveJournal(entry.id);
  database.commit();
}

CashierOperations::CashierOperations(MachineObject& machine, std::function<bool()> reconnect, WorkingMode& mode)
    : machine_(machine), reconnect_(std::move(reconnect)), mode_(mode) {}

// Journals the call, makes it and journals what it gave back (the error's code and text on a
// failure). Returns the journal row's id.
std::int64_t CashierOperations::machineCall(const monitor::JournalCall& call, JournalOutcome& outcome,
                                            const std::function<void(JournalOutcome&)>& operation) {
  const std::int64_t id = monitor::journalCall(call);
  operation(outcome);
  if (!outcome.ok) {
    outcome.code = machine_.ErrorCode();
    outcome.text = machine_.ErrorDescription();
  }
  monitor::journalOutcome(id, outcome);
  return id;
}

// After a failed call: true when the link had been lost and came back, so the operation
// starts again (its journal row settled, nothing to record). Otherwise a lost link's outcome
// takes the code the machine reports after the attempt.
bool CashierOperations::linkCameBack(JournalOutcome& outcome, std::int64_t journalId) {
  if (outcome.ok || outcome.code != kLinkLost) return false;
  if (reconnect_()) {
    Database& database = modQZ::ConexionBD();
    database.begin();
    monitor::resolveJournal(journalId);
    database.commit();
    return true;
  }
  outcome.code = machine_.ErrorCode();
  outcome.text = machine_.ErrorDescription();
  return false;
}

bool CashierOperations::DarCambio() {
  return guardedOperation("DARCAMBIO", [this] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("DARCAMBIO_BEGINTRANS");
    JournalOutcome outcome;
    const std::int64_t journalId = machineCall({"DAR_CAMBIO", 0, 0, ""}, outcome, [this](JournalOutcome& o) {
      machine_.Change(o.paidIn, o.paidOut, o.ok);
    });
    if (linkCameBack(outcome, journalId)) {
      modQZ::MarcarActivo(false);
      return true;
    }
    const bool nothingToRecord = outcome.ok && outcome.paidIn == 0;
    if (!nothingToRecord) {
      modTessivane::LogChange("DARCAMBIO", outcome.paidIn, outcome.paidOut,
                              outcome.ok            ? "OK"
                              : outcome.code == 0   ? "CANCEL"
                                                    : "ERRORQZ" + text(outcome.code));
    }
    const std::int64_t balance = nothingToRecord ? 0 : modTessivane::ObtenerSaldo("DARCAMBIO", 0);
    recordRows("DARCAMBIO", {journalId}, cashierRows::darCambio(outcome, balance));
    finishOperation();
    if (!outcome.ok && outcome.code != 0) {
      modQZ::Mensaje(ModIdi::TextoComun("darCambioAnulado", "Dar cambio anulado"),
                     text(outcome.code) + ": " + outcome.text, 0);
    }
    return false;
  });
}

bool CashierOperations::AñadirCambio() {
  return guardedOperation("AÑADIRCAMBIO", [this] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("AÑADIRCAMBIO_BEGINTRANS");
    JournalOutcome outcome;
    const std::int64_t journalId = machineCall({"METER_CAMBIO", 0, 0, ""}, outcome, [this](JournalOutcome& o) {
      machine_.AddChange(o.paidIn, o.ok);
    });
    if (linkCameBack(outcome, journalId)) {
      modQZ::MarcarActivo(false);
      return true;
    }
    std::vector<std::int64_t> journalIds{journalId};
    OutcomeRows rows;
    if (outcome.ok && outcome.paidIn != 0) {
      if (GlobalVars::seguretat().ValidarUsuari(2, "authCambio")) {
        modTessivane::LogAddChange("AÑADIRCAMBIO", outcome.paidIn, "OK");
        rows = cashierRows::cambioAutorizado(outcome.paidIn, modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0));
      } else {
        JournalOutcome payBack;
        const std::int32_t paidIn = outcome.paidIn;
        journalIds.push_back(machineCall({"PAGO_CAMBIO", 0, paidIn, ""}, payBack, [this, paidIn](JournalOutcome& o) {
          machine_.Pay(paidIn, o.paidOut, o.ok);
        }));
        modTessivane::LogPay("AÑADIRCAMBIO_NOAUTH", paidIn, payBack.paidOut,
                             payBack.ok            ? "OK"
                             : payBack.code == 0   ? "CANCEL"
                                                   : "ERRORQZ" + text(payBack.code));
        rows = cashierRows::cambioDevuelto(paidIn, payBack, modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0));
      }
    } else if (!outcome.ok) {
      modTessivane::LogAddChange("AÑADIRCAMBIO", outcome.paidIn,
                                 outcome.code == 0 ? "CANCEL" : "ERRORQZ" + text(outcome.code));
      rows = cashierRows::cambioNoAñadido(outcome, modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0));
    }
    recordRows("AÑADIRCAMBIO", journalIds, rows);
    finishOperation();
    if (!outcome.ok && outcome.code != 0) {
      modQZ::Mensaje(ModIdi::TextoComun("añadirCambioAnulado", "Añadir cambio anulado"),
                     text(outcome.code) + ": " + outcome.text, 0);
    }
    return false;
  });
}

bool CashierOperations::Pago(std::int32_t amount, const std::string& concepto) {
  return guardedOperation("PAGO", [this, amount, &concepto] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("PAGO_BEGINTRANS (" + text(amount) + ")");
    JournalOutcome outcome;
    const std::int64_t journalId = machineCall({"PAGO", 0, amount, ""}, outcome, [this, amount](JournalOutcome& o) {
      machine_.Pay(amount, o.paidOut, o.ok);
    });
    if (linkCameBack(outcome, journalId)) {
      modQZ::MarcarActivo(false);
      return true;
    }
    modTessivane::LogPay("PAGO", amount, outcome.paidOut,
                         outcome.ok            ? "OK"
                         : outcome.code == 0   ? "CANCEL"
                                               : "ERRORQZ" + text(outcome.code));
    const OutcomeRows rows = cashierRows::pago(amount, concepto, outcome, 0);
    recordRows("PAGO", {journalId},
               rows.empty() ? rows : cashierRows::pago(amount, concepto, outcome, modTessivane::ObtenerSaldo("PAGO", 0)));
    finishOperation();
    if (!outcome.ok && outcome.code != 0) {
      modQZ::Mensaje(ModIdi::TextoComun("pagoAnulado", "Pago anulado"), text(outcome.code) + ": " + outcome.text, 0);
    }
    return false;
  });
}

void CashierOperations::CobroManual(std::int32_t amount, bool withoutAmount, const std::string& concepto) {
  guardedOperation("COBROMAN", [this, amount, withoutAmount, &concepto] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("COBROMAN_BEGINTRANS");
    while (chargeManually(amount, withoutAmount, concepto)) modQZ::EscribirLog("COBROMAN_ROLLBACK");
    finishOperation();
    return 0;
  });
}

// One manual charge at the machine and its record; true when the link was lost and came back.
bool CashierOperations::chargeManually(std::int32_t amount, bool withoutAmount, const std::string& concepto) {
  JournalOutcome outcome;
  const std::int64_t journalId =
      machineCall({"COBRO_MANUAL", 0, amount, ""}, outcome, [this, amount, withoutAmount](JournalOutcome& o) {
        if (withoutAmount) {
          machine_.AddChange(o.paidIn, o.ok);
        } else {
          machine_.Charge(amount, o.paidIn, o.paidOut, o.ok);
        }
      });
  if (linkCameBack(outcome, journalId)) return true;
  const std::int64_t asked = withoutAmount ? outcome.paidIn : amount;
  const std::string result = outcome.ok          ? "OK"
                             : outcome.code <= 0 ? "CANCEL"
                                                 : "ERROR_" + text(outcome.code);
  modTessivane::LogCharge("COBROMAN", asked, outcome.paidIn, outcome.paidOut, result);
  if (!outcome.ok && outcome.code > 0) modQZ::EscribirLog(">>> Error en Morvantile: " + codeAndText(outcome));
  const std::int32_t rowAmount = withoutAmount ? 0 : amount;
  const OutcomeRows rows = cashierRows::cobroManual(rowAmount, concepto, outcome, 0);
  recordRows("COBROMAN", {journalId},
             rows.empty() ? rows
                          : cashierRows::cobroManual(rowAmount, concepto, outcome,
                                                     modTessivane::ObtenerSaldo("COBROMAN", 0)));
  if (!outcome.ok) mode_.manualChargeEnded(outcome.code <= 0 ? kCancelled : kFailed);
  return false;
}

bool CashierOperations::CobroAgrupado(const std::string& selection) {
  return guardedOperation("AGR_MAN", [this, &selection] {
    const GroupedOrders orders = readGroupedOrders(selection);
    if (!modTessivane::Conectado()) return false;
    const std::int32_t sum = machineAmount(orders.sum);
    std::string reference;
    for (const std::int32_t id : orders.queued) reference += (reference.empty() ? "" : ",") + text(id);
    JournalOutcome outcome;
    const std::int64_t journalId =
        machineCall({kGroupedChargeOperation, 0, sum, reference}, outcome,
                    [this, sum](JournalOutcome& o) { machine_.Charge(sum, o.paidIn, o.paidOut, o.ok); });
    if (outcome.ok) {
      modTessivane::LogCharge("AGR_MAN", sum, outcome.paidIn, outcome.paidOut, "OK");
      const bool done =
          recordGroupedCharge(orders, journalId, outcome, modTessivane::ObtenerSaldo("PROCESARAGRUPADAS", 0));
      modTessivane::GuardaSaldoExit();
      return done;
    }
    const std::int64_t balance = modTessivane::ObtenerSaldo("PROCESARAGRUPADAS", 0);
    modQZ::EscribirLog("AGR_MAN_BEGINTRANS");
    const bool error = outcome.code > 0;
    modTessivane::LogCharge("AGR_MAN", sum, outcome.paidIn, outcome.paidOut,
                            error ? "ERROR_" + text(outcome.code) : "CANCEL");
    modQZ::EscribirLog((error ? "AGR_MAN_ERRORQZ_" : "AGR_MAN_CANCEL_") + codeAndText(outcome));
    recordRows("AGR_MAN", {journalId}, cashierRows::cobroAgrupado(orders, outcome, balance));
    mode_.manualChargeEnded(error ? kFailed : kCancelled);
    modTessivane::GuardaSaldoExit();
    return false;
  });
}

namespace cashierRows {

OutcomeRows darCambio(const JournalOutcome& outcome, std::int64_t balance) {
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{machineRow(std::move(tag), "DAR_CAMBIO", outcome.paidIn, outcome.paidIn, outcome.paidOut,
                                  std::move(estado), std::move(error), balance)};
  };
  if (outcome.ok) return outcome.paidIn == 0 ? OutcomeRows{} : row("DARCAMBIO", "OK", "");
  if (outcome.code == 0) return row("DARCAMBIO_CANCEL", "CANCEL", "Cambio cancelado");
  return row("DARCAMBIO_ERRORQZ", "ERROR", "Error al dar cambio QZ: " + codeAndText(outcome));
}

OutcomeRows cambioAutorizado(std::int32_t paidIn, std::int64_t balance) {
  return {machineRow("AÑADIRCAMBIO_OK", "METER_CAMBIO", paidIn, paidIn, 0, "OK", "", balance)};
}

OutcomeRows cambioDevuelto(std::int32_t paidIn, const JournalOutcome& payBack, std::int64_t balance) {
  const auto row = [&](std::string tag, std::string operation, std::string estado, std::string error) {
    return OutcomeRows{machineRow(std::move(tag), std::move(operation), -std::int64_t{paidIn}, 0, payBack.paidOut,
                                  std::move(estado), std::move(error), balance)};
  };
  if (payBack.ok) {
    return row("AÑADIRCAMBIO_AUTH", "PAGO_CAMBIO", "OK", "Añadir Cambio Devuelto por no autorización");
  }
  if (payBack.code == 0) {
    return row("AÑADIRCAMBIO_AUTH_CANCEL", "METER_CAMBIO", "CANCEL", "Devolución de Cambio Cancelado");
  }
  return row("AÑADIRCAMBIO_AUTH_ERRORQZ", "METER_CAMBIO", "ERROR", codeAndText(payBack));
}

OutcomeRows cambioNoAñadido(const JournalOutcome& outcome, std::int64_t balance) {
  const std::int64_t paidIn = outcome.paidIn;
  if (outcome.code != 0) {
    return {machineRow("AÑADIRCAMBIO_ERRORQZ", "METER_CAMBIO", paidIn, paidIn, 0, "ERROR",
                       "Error al añadir cambio: " + codeAndText(outcome), balance)};
  }
  if (paidIn == 0) return {machineRow("AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", 0, 0, 0, "OK", "", balance)};
  return {machineRow("AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", paidIn, paidIn, 0, "OK", "", balance + paidIn),
          machineRow("AÑADIRCAMBIO_CANCEL", "PAGO_CAMBIO", -paidIn, 0, paidIn, "OK", "Cambio cancelado", balance)};
}

OutcomeRows pago(std::int32_t amount, const std::string& concepto, const JournalOutcome& outcome,
                 std::int64_t balance) {
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{machineRow(std::move(tag), "PAGO", -std::int64_t{amount}, 0, outcome.paidOut, std::move(estado),
                                  std::move(error), balance)};
  };
  if (outcome.ok) return row("PAGO", "OK", concepto);
  if (outcome.code == 0) return row("PAGO_CANCEL", "CANCEL", "Pago cancelado " + concepto);
  if (outcome.code == kPaymentShortOfChange && outcome.paidOut == 0) return {};
  return row("PAGO_ERRORQZ", "ERROR", "Error en el pago: " + codeAndText(outcome));
}

OutcomeRows cobroManual(std::int32_t amount, const std::string& concepto, const JournalOutcome& outcome,
                        std::int64_t balance) {
  const bool withoutAmount = amount == 0;
  const std::int64_t importe = withoutAmount ? outcome.paidIn : amount;
  const std::int64_t devuelto = withoutAmount ? 0 : outcome.paidOut;
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{machineRow(std::move(tag), "COBRO_MANUAL", importe, outcome.paidIn, devuelto,
                                  std::move(estado), std::move(error), balance)};
  };
  if (outcome.ok) return row("COBROMAN_OK", "OK", concepto);
  if (outcome.code == kPartialPayment || movedMoney(outcome)) {
    return row(outcome.code <= 0 ? "COBROMAN_CANCEL" : "COBROMAN_ERRORQZ", outcome.code <= 0 ? "CANCEL" : "ERROR",
               codeAndText(outcome));
  }
  return {};
}

OutcomeRows cobroAgrupado(const GroupedOrders& orders, const JournalOutcome& outcome,
                          std::optional<std::int64_t> balance) {
  OutcomeRow row = machineRow("AGR_MAN", orders.ids, orders.sum, outcome.paidIn, outcome.paidOut, "OK",
                              "Cobro agrupado", balance);
  row.row.terminal = orders.terminals;
  if (!outcome.ok && outcome.code > 0) {
    row.row.estado = "ERROR";
    row.row.error = "Error cobro agrupado: " + codeAndText(outcome);
  } else if (!outcome.ok) {
    row.row.estado = "CANCEL";
    row.row.error = "Cobro agrupado cancelado";
  }
  return {row};
}

}  // namespace cashierRows
