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
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/ChangeOwedOn.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/PayoutBox.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

constexpr int kCancelled = 1;
constexpr int kFailed = 2;
constexpr int kCancelAnswer = 2;
// The tag of the rows that settle a call a crash interrupted.
constexpr const char* kRecoveryTag = "RECUPERAR";

// The queued order as the send reads it; an order no longer queued reads as amount 0.
struct QueuedOrder {
  std::int32_t idQZ = 0;
  std::int64_t importe = 0;
  std::int64_t credit = 0;
  std::string id1, id2, terminal, vendedor, formapago;
  std::int32_t idcaja = 0;
  std::optional<std::int64_t> reenvioDe = 0;  // as FilaProcesado keeps it
};

QueuedOrder readQueuedOrder(std::int32_t idQZ) {
  const char* const columns =
      "SELECT idQZ, importe, creditoError, id1, id2, idcaja, terminal, vendedor, formapago, reenvioDe ";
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
  order.reenvioDe = select.isNull(9) ? std::nullopt : std::optional(select.integer(9));
  return order;
}

std::string id(std::int32_t idQZ) { return std::to_string(idQZ); }

// The incident row of a charge that did not go through.
modQZ::FilaProcesado incidentRow(const QueuedOrder& order, std::int64_t amount, const monitor::JournalOutcome& outcome,
                                 const std::string& estado, const std::string& error,
                                 std::optional<std::int64_t> balance) {
  modQZ::FilaProcesado row;
  row.fechaVenta = monitor::now();
  row.importeVenta = modQZ::bookedAmount(order.importe, amount);
  row.cobrado = outcome.paidIn;
  row.devuelto = outcome.paidOut;
  row.estado = estado;
  row.id1 = order.id1;
  row.id2 = order.id2;
  row.idcaja = order.idcaja;
  row.terminal = order.terminal;
  row.vendedor = order.vendedor;
  row.formapago = order.formapago;
  row.saldoQZ = balance;
  row.error = error;
  row.idcola = order.idQZ;
  row.reenvioDe = order.reenvioDe;
  return row;
}

// An incident of the order tells of the change it owes while it owes any: the incidents
// register lists it until the order's send pays it out.
modQZ::FilaProcesado telling(modQZ::FilaProcesado row, std::int32_t idQZ) {
  if (owesChange(idQZ)) row.cambioDebido = idQZ;
  return row;
}

void showProcessingFailure() {
  modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                        "Error al procesar la operación, consulte con el técnico de Morvantile"),
                 0);
}

// The money was taken but the order could not be moved: it stays queued, marked manual so
// nothing charges it again, with an incident holding what the machine took, which settles the
// call. Throws DatabaseError when the database refuses this too.
void keepUnrecordedCharge(const std::string& tag, const monitor::JournalEntry& call,
                          std::optional<std::int64_t> balance) {
  const std::int32_t idQZ = call.call.queueId;
  const monitor::JournalOutcome& outcome = *call.outcome;
  Recording recording("", false);
  marcarManual({idQZ});
  recording.add(tag + "_NOREGISTRADO", incidentRow(readQueuedOrder(idQZ), call.call.amount, outcome, "ERROR",
                                                   "Cobrado sin registrar: revise la operación " + id(idQZ), balance));
  recording.settle(call);
  recording.commit("ENVIARQZ1_" + id(idQZ) + "_MANUAL: PAIDINVALUE=" + std::to_string(outcome.paidIn) +
                   " PAIDOUTVALUE=" + std::to_string(outcome.paidOut));
}

// The charged order moves to Procesados as "OK", recorded under "ZEVive"; its key, 0 when it
// could not be moved.
std::int32_t moveChargedOrder(const std::string& tag, std::int32_t idQZ, const monitor::JournalOutcome& outcome,
                              std::optional<std::int64_t> balance) {
  Seguretat& security = GlobalVars::seguretat();
  security.ZEVive = true;
  const std::int32_t key = modQZ::AñadirColaProcesada(tag, idQZ, "OK", outcome.paidIn, outcome.paidOut, balance, "");
  security.ZEVive = false;
  return key;
}

// Records the charge with its call settled in the same transaction; an order that cannot be
// moved is kept as an unrecorded charge. Throws DatabaseError when the database refuses.
void recordCharge(const std::string& tag, const monitor::JournalEntry& call, std::optional<std::int64_t> balance) {
  const std::int32_t idQZ = call.call.queueId;
  {
    Recording recording("ENVIARQZ1_" + id(idQZ) + "_BEGINTRANS", false);
    if (const std::int32_t key = moveChargedOrder(tag, idQZ, *call.outcome, balance)) {
      recording.booked(key);
      recording.settle(call);
      recording.commit("ENVIARQZ1_" + id(idQZ) + "_COMMIT");
      return;
    }
  }
  modQZ::EscribirLog("ENVIARQZ1_" + id(idQZ) + "_ROLLBACK");
  keepUnrecordedCharge(tag, call, balance);
  showProcessingFailure();
}

// Records a cancelled or failed charge: the order stays queued with what the machine kept
// added to its credit, and an incident row. Returns the outcome, 1 or 2. Throws DatabaseError
// when the database refuses.
std::int32_t recordFailure(const std::string& tag, const QueuedOrder& order, const monitor::JournalEntry& call,
                           std::optional<std::int64_t> balance) {
  const monitor::JournalOutcome& outcome = *call.outcome;
  const std::int64_t amount = call.call.amount;
  const std::string chargeTag = "ENVIARQZ2_" + id(order.idQZ);
  const bool error = outcome.code > 0;
  const std::int64_t kept = std::int64_t{outcome.paidIn} - outcome.paidOut;
  Recording recording(chargeTag + "_BEGINTRANS", false);
  if (error || kept != 0) EditarColaCredito(order.idQZ, kept);
  const std::string codeAndText = std::to_string(outcome.code) + " - " + outcome.text;
  LogCharge(chargeTag, amount, outcome.paidIn, outcome.paidOut,
            error ? "ERROR_" + std::to_string(outcome.code) : "CANCEL");
  recording.add(tag + (error ? "_ERRORQZ" : "_CANCEL"),
                telling(incidentRow(order, amount, outcome, error ? "ERROR" : "CANCEL",
                                    error ? codeAndText : amount > 0 ? "Cobro cancelado" : "Abono cancelado", balance),
                        order.idQZ));
  if (error) modQZ::EscribirLog(">>> Error en Morvantile: " + codeAndText);
  recording.settle(call);
  recording.commit(chargeTag + "_COMMIT");
  return error ? kFailed : kCancelled;
}

// A queue charge that a crash interrupted without charging the whole amount: what the machine
// moved (in the call's outcome) becomes the order's credit, with an incident row, and the order
// turns manual, so only the cashier charges the rest.
void keepInterruptedCharge(const monitor::JournalEntry& call, const std::string& error,
                           std::optional<std::int64_t> balance) {
  const std::int32_t idQZ = call.call.queueId;
  const monitor::JournalOutcome outcome = call.outcome.value_or(monitor::JournalOutcome{});
  Recording recording("", false);
  const std::int64_t kept = std::int64_t{outcome.paidIn} - outcome.paidOut;
  if (kept != 0) EditarColaCredito(idQZ, kept);
  marcarManual({idQZ});
  recording.add(std::string(kRecoveryTag) + "_INTERRUMPIDO",
                telling(incidentRow(readQueuedOrder(idQZ), call.call.amount, outcome, "ERROR", error, balance), idQZ));
  recording.settle(call);
  recording.commit("");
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

struct Words {
  const char* key;
  const char* text;
};

// What a send does for the customer, as its boxes tell it: a sale charged, a refund paid out, or
// the change an order owes paid out (a refund's own amount with it).
enum class Paying { Charge, Refund, Change };

Paying payingOf(std::int64_t importe, std::int64_t credit) {
  if (changeOwedOf(importe, credit) > 0) return Paying::Change;
  return importe < 0 ? Paying::Refund : Paying::Charge;
}

// What the send does in words.
std::string said(Paying paying, const Words& charge, const Words& refund, const Words& change) {
  const Words& words = paying == Paying::Charge ? charge : paying == Paying::Refund ? refund : change;
  return ModIdi::TextoComun(words.key, words.text);
}

std::string lostLinkTitle(Paying paying) {
  return said(paying, {"conexionPerdidaTitulo", "Conexión perdida durante el cobro"},
              {"conexionPerdidaTituloAbono", "Conexión perdida durante el abono"},
              {"conexionPerdidaTituloCambio", "Conexión perdida durante el pago del cambio"});
}

// That the link dropped while the order was sent, and came back.
std::string lostLinkOpening(const std::string& ticket, std::int64_t amount, Paying paying) {
  const std::string during =
      said(paying, {"conexionPerdidaCobro", "Se perdió la conexión con la máquina durante el cobro de"},
           {"conexionPerdidaAbono", "Se perdió la conexión con la máquina durante el abono de"},
           {"conexionPerdidaCambio",
            "Se perdió la conexión con la máquina durante el pago del cambio debido al cliente de"}) +
      " " + ticket + " ";
  // The change owed is not the order's amount: what it comes to follows.
  const std::string what = paying == Paying::Change ? "" : "(" + GlobalVars::FormatoImporte(amount) + ") ";
  return during + what + ModIdi::TextoComun("conexionPerdidaReconectada", "y se ha vuelto a conectar.");
}

// What the lost link's box says is done and what is left, as positive amounts: of a charge and
// a refund what the order holds and the rest of its amount; of a payout of change owed what the
// sends that lost the link paid out (`moved`) and what is still owed.
std::string heldAndLeft(const QueuedOrder& order, Paying paying, std::int64_t moved) {
  const std::int64_t sign = paying == Paying::Refund ? -1 : 1;
  const std::int64_t done = paying == Paying::Change ? -moved : sign * order.credit;
  const std::int64_t left = paying == Paying::Change ? changeOwedOf(order.importe, order.credit)
                                                      : sign * (order.importe - order.credit);
  return said(paying, {"conexionPerdidaYaCobrado", "La máquina ya ha cobrado de él:"},
              {"conexionPerdidaYaPagado", "La máquina ya ha pagado de él:"},
              {"conexionPerdidaYaPagadoCambio", "La máquina ya ha pagado al cliente:"}) +
         " " + GlobalVars::FormatoImporte(done) + "\n" +
         said(paying, {"conexionPerdidaResto", "Queda por cobrar:"}, {"conexionPerdidaRestoAbono", "Queda por pagar:"},
              {"conexionPerdidaRestoAbono", "Queda por pagar:"}) +
         " " + GlobalVars::FormatoImporte(left);
}

// The one box after a lost link over an order the machine holds part of: what happened, what is
// held, what is left, and whether to move the rest (Aceptar) or leave the order queued.
int askRestAfterLostLink(const QueuedOrder& order, std::int64_t moved) {
  const Paying paying = payingOf(order.importe, order.credit);
  return modQZ::Mensaje(
      lostLinkTitle(paying),
      lostLinkOpening(order.id1, order.importe, paying) + "\n" + heldAndLeft(order, paying, moved) + "\n" +
          said(paying,
               {"conexionPerdidaCompletar",
                "Pulse Aceptar para completar el cobro, o Cancelar para dejar el pedido en la cola con lo ya cobrado."},
               {"conexionPerdidaCompletarAbono",
                "Pulse Aceptar para completar el abono, o Cancelar para dejar el pedido en la cola con lo ya pagado."},
               {"conexionPerdidaCompletarCambio",
                "Pulse Aceptar para pagar el resto del cambio, o Cancelar para dejar el pedido en la cola con el "
                "cambio aún por pagar."}) +
          (paying == Paying::Refund ? "" : payoutLine(order.importe - order.credit)),
      payoutBoxStyle(order.importe - order.credit));
}

// The box ahead of a send that pays out the change the order owes, which no part of a charge
// is: what it is owed for, what the customer's money was for (the sale, the group's net, the
// manual charge) and what they paid for it, and the change the machine pays.
int askChangePayout(const QueuedOrder& order) {
  const std::int64_t rest = order.importe - order.credit;
  const std::string text =
      changeOwedLine(modQZ::saleIdentifier(order.id1, order.id2), -rest) + "\n" +
      changeOwedOnLines(changeOwedOn(order.idQZ), -rest) +
      ModIdi::TextoComun("pagarCambioDebido",
                         "Pulse Aceptar para pagar el cambio, o Cancelar para dejar el pedido en la cola con el "
                         "cambio aún por pagar.") +
      payoutLine(rest);
  return modQZ::Mensaje(ModIdi::TextoComun("pagoCambioDebidoTitulo", "Pago del cambio debido"), text,
                        payoutBoxStyle(rest));
}

// The partial-credit question: a failed charge took part of the order's amount.
int askPartialCharge(const QueuedOrder& order) {
  return modQZ::Mensaje("Confirmación de Operación Parcial",
                        "Se ha detectado un cobro parcial anterior en esta operación de \n" +
                            GlobalVars::FormatoImporte(order.credit) + payoutLine(order.importe - order.credit),
                        payoutBoxStyle(order.importe - order.credit));
}

// The question ahead of booking an order its failed charges paid in full, which no part of a
// charge is: its Enviar moves no money, only books the order as charged (or paid out).
int askPaidInFull(const QueuedOrder& order) {
  const bool refund = order.importe < 0;
  const std::string text =
      (refund ? ModIdi::TextoComun("pedidoPagadoAbono", "La máquina ya ha pagado al cliente todo el importe de este abono:")
              : ModIdi::TextoComun("pedidoPagadoCobro", "El cliente ya ha pagado todo el importe de esta operación:")) +
      " " + GlobalVars::FormatoImporte(refund ? -order.importe : order.importe) + "\n" +
      ModIdi::TextoComun("pedidoPagadoRegistrar",
                         "Pulse Aceptar para registrarla sin mover dinero, o Cancelar para dejarla en la cola.");
  return modQZ::Mensaje(ModIdi::TextoComun("pedidoPagadoTitulo", "Operación ya pagada"), text, payoutBoxStyle(0));
}

// Asks whether to charge the rest of an order that a failed charge paid in part, or to pay out
// the change it owes (after a lost link, in the box that tells of it, what the sends that lost it
// moved being `moved`); false when the cashier declines.
bool confirmRestAfterCredit(const QueuedOrder& order, Attempt attempt, std::int64_t moved) {
  const int answer = attempt == Attempt::AfterLostLink                           ? askRestAfterLostLink(order, moved)
                     : payingOf(order.importe, order.credit) == Paying::Change ? askChangePayout(order)
                     : paidWhole(order.importe, order.credit)                  ? askPaidInFull(order)
                                                                               : askPartialCharge(order);
  if (answer == kCancelAnswer) {
    modQZ::EscribirLog("ENVIARQZ_CREDITO_CANCEL: Importe Venta " + std::to_string(order.importe) +
                       " - Crédito anterior " + std::to_string(order.credit));
    return false;
  }
  modQZ::EscribirLog("ENVIARQZ_CREDITO_OK: " + std::to_string(order.credit));
  return true;
}

std::int32_t machineAmount(std::int64_t amount) {
  if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max()) {
    throw MachineError(6, "Desbordamiento: el importe no cabe en 32 bits");
  }
  return static_cast<std::int32_t>(amount);
}

// The database refused to record what the charge did: the cashier is told that the database
// failed, which file and why, and that the money is kept and will be booked. A file removed or
// replaced under the program is told by the queue's check of the file instead.
void showUnrecordedCharge(const QueuedOrder& order, const monitor::JournalEntry& call, const DatabaseError& failure) {
  if (failure.fileMoved()) return;
  const bool charged = call.outcome->ok;
  const std::string what =
      charged ? ModIdi::TextoComun("cobroSinRegistrar", "El cobro está hecho, pero no se ha podido registrar:")
              : ModIdi::TextoComun("resultadoSinRegistrar",
                                   "El cobro no se ha completado y no se ha podido registrar lo que hizo la máquina:");
  const std::string kept =
      charged ? ModIdi::TextoComun("cobroSinRegistrar2",
                                   "El dinero cobrado queda guardado y el cobro se registrará en cuanto se pueda "
                                   "escribir en la base de datos.")
              : ModIdi::TextoComun("resultadoSinRegistrar2",
                                   "Lo que haya cobrado la máquina queda guardado y se registrará en cuanto se pueda "
                                   "escribir en la base de datos.");
  modQZ::Mensaje(ModIdi::TextoComun("errorAlRegistrarCobro", "Error al registrar el cobro"),
                 what + " " + order.id1 + " (" + GlobalVars::FormatoImporte(call.call.amount) + ")\n" +
                     modQZ::problemaBaseDatos(failure) + "\n" + kept,
                 0);
}

// The machine's total as the booking holds it, and the same reading as the exit balance stores
// it when it was read whole.
struct BookedBalance {
  std::optional<std::int64_t> booked;
  std::optional<ExitBalanceReading> exit;
};

// One reading serves the booking and the exit balance: nothing moves money between them.
BookedBalance balanceNow() {
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  const BalanceReading reading = balanceReading(0);
  if (!reading.complete) return {reading.balance, std::nullopt};
  return {reading.balance, ExitBalanceReading{reading.balance, row}};
}

// The machine's total after the call; unknown after a call that lost the link, when the machine
// cannot be read (trying would only tell the cashier so, before the reconnection).
BookedBalance balanceAfter(const monitor::JournalOutcome& outcome) {
  if (!outcome.ok && MachineFault{outcome.code, outcome.text}.linkLost()) return {};
  return balanceNow();
}

// Records what the charge did. When the database refuses, the call is held with its outcome
// (the order turned manual when the database allows) and booked by a later pass; the outcome
// is that of the call, so a storage failure is not taken for the machine's.
std::int32_t recordSend(const std::string& tag, const QueuedOrder& order, const monitor::JournalEntry& call,
                        SendReport& report) {
  modQZ::MarcarActivo(true);
  const BookedBalance after = balanceAfter(*call.outcome);
  const std::optional<std::int64_t>& balance = after.booked;
  report.exitBalance = after.exit;
  try {
    if (!call.outcome->ok) return recordFailure(tag, order, call, balance);
    recordCharge(tag, call, balance);
    return 0;
  } catch (const DatabaseError& failure) {
    holdUnrecordedCalls({call}, {order.idQZ}, "ENVIARQZ_" + id(order.idQZ), failure);
    showUnrecordedCharge(order, call, failure);
    return !call.outcome->ok ? (call.outcome->code > 0 ? kFailed : kCancelled) : 0;
  }
}

// `idQZ` comes in as asked (0: the oldest) and leaves as the order read.
std::int32_t send(const std::string& tag, MachineObject& machine, std::int32_t& idQZ, SendReport& report,
                  Attempt attempt) {
  const QueuedOrder order = readQueuedOrder(idQZ);
  idQZ = order.idQZ;
  const std::int64_t movedBefore = attempt == Attempt::AfterLostLink ? report.moved : 0;
  report = {order.id1, order.importe, order.credit, movedBefore, {}, false, std::nullopt, false};
  if (monitor::hasUnresolvedCall(idQZ)) {
    modQZ::EscribirLog("ENVIARQZ_" + id(idQZ) + "_DIARIO_PENDIENTE: no se cobra hasta resolver la llamada anterior");
    return kFailed;
  }
  if (monitor::hasUnknownOutcome(idQZ)) {
    modQZ::EscribirLog("ENVIARQZ_" + id(idQZ) + "_RESULTADO_DESCONOCIDO: no se cobra sin confirmación");
    return kFailed;
  }
  std::int64_t amount = order.importe;
  if (order.credit != 0) {
    // An order of no amount is asked only when its send pays out: the change it carries.
    const bool asked = amount != 0 || amount - order.credit < 0;
    report.lostLinkTold = amount != 0 && attempt == Attempt::AfterLostLink;
    if (asked && !confirmRestAfterCredit(order, amount != 0 ? attempt : Attempt::New, movedBefore)) {
      report.changeLeftOwed = payingOf(order.importe, order.credit) == Paying::Change;
      return kCancelled;
    }
    amount -= order.credit;
  }
  if (amount == 0) {
    modQZ::MarcarActivo(true);
    const BookedBalance balance = balanceNow();
    report.exitBalance = balance.exit;
    closeWithoutCharge(tag, idQZ, balance.booked);
    return 0;
  }
  const std::int32_t charged = machineAmount(amount);
  modQZ::EscribirLog("ENVIARQZ_INICIO_CHARGE: " + std::to_string(amount));
  monitor::JournalEntry call;
  call.call = {kQueueChargeOperation, idQZ, amount, ""};
  call.id = monitor::journalCall(call.call, machineHoldings());
  monitor::JournalOutcome outcome;
  machine.Charge(charged, outcome.paidIn, outcome.paidOut, outcome.ok);
  if (!outcome.ok) {
    outcome.code = machine.ErrorCode();
    outcome.text = machine.ErrorDescription();
    report.fault = {outcome.code, outcome.text};
    report.credit += std::int64_t{outcome.paidIn} - outcome.paidOut;
    report.moved += std::int64_t{outcome.paidIn} - outcome.paidOut;
  }
  call.outcome = outcome;
  monitor::journalReturn(call, "ENVIARQZ_" + id(idQZ));
  if (outcome.ok) LogCharge("ENVIARQZ_" + id(idQZ), amount, outcome.paidIn, outcome.paidOut, "OK");
  return recordSend(tag, order, call, report);
}

// Ends a send that failed: nothing stays open or set.
void undoSend() {
  modQZ::ConexionBD().rollbackIfOpen();
  GlobalVars::seguretat().ZEVive = false;
  modQZ::MarcarActivo(false);
}

// Ends a send that failed unexpectedly, logged.
void abandonSend(std::int32_t idQZ, int number, const std::string& text) {
  undoSend();
  modQZ::EscribirLog(">>> Error nº " + std::to_string(number) + " al procesar operación nº " + id(idQZ) + " - " +
                     text);
}

}  // namespace

std::int32_t EnviarQZ(const std::string& tag, MachineObject& machine, std::int32_t requested, SendReport* report,
                      Attempt attempt) {
  std::int32_t idQZ = requested;
  std::int32_t outcome = kFailed;
  SendReport done;
  try {
    outcome = send(tag, machine, idQZ, report ? *report : done, attempt);
  } catch (const DatabaseError&) {
    // Met before the machine was called (what a call moved is held by recordSend): nothing
    // happened to the order, and the caller tells the storage's failure as such.
    undoSend();
    throw;
  } catch (const MachineError& error) {
    abandonSend(idQZ, error.number(), error.what());
  } catch (const std::exception& error) {
    abandonSend(idQZ, 0, error.what());
  }
  modQZ::MarcarActivo(false);
  return outcome;
}

bool envioManualPermitido(std::int32_t idQZ) {
  if (monitor::hasUnresolvedCall(idQZ)) {
    modQZ::EscribirLog("ENVIARQZ_" + id(idQZ) + "_DIARIO_PENDIENTE: envío manual rechazado");
    modQZ::Mensaje(ModIdi::TextoComun("cobroPendienteDeRegistro", "Cobro pendiente de registro"),
                   ModIdi::TextoComun("cobroPendienteDeRegistro2",
                                      "El cobro anterior de esta operación aún no se ha podido registrar:") +
                       " " + readQueuedOrder(idQZ).id1 + "\n" +
                       ModIdi::TextoComun("cobroPendienteDeRegistro3",
                                          "Se volverá a intentar en breve; hasta entonces no se puede cobrar de nuevo."),
                   0);
    return false;
  }
  return machineFreeForMoney();
}

void avisarConexionPerdida(const SendReport& last, std::int32_t outcome) {
  const Paying paying = payingOf(last.amount, last.credit);
  std::string text = lostLinkOpening(last.ticket, last.amount, paying) + "\n";
  if (outcome == 0) {
    text += said(paying, {"conexionPerdidaCobrado", "El cobro se ha completado: está cobrado, no lo cobre de nuevo."},
                 {"conexionPerdidaAbonado", "El abono se ha completado: está pagado, no lo pague de nuevo."},
                 {"conexionPerdidaCambioPagado", "El cambio se ha pagado: no lo pague de nuevo."});
  } else {
    text += said(paying, {"conexionPerdidaSinCobrar", "El cobro no se ha completado: el pedido sigue en la cola."},
                 {"conexionPerdidaSinAbonar", "El abono no se ha completado: el pedido sigue en la cola."},
                 {"conexionPerdidaCambioSinPagar", "El pago del cambio no se ha completado: el pedido sigue en la cola."});
    if (paying == Paying::Change) {
      text += "\n" + ModIdi::TextoComun("conexionPerdidaRestoAbono", "Queda por pagar:") + " " +
              GlobalVars::FormatoImporte(changeOwedOf(last.amount, last.credit));
    } else if (last.credit != 0) {
      text += "\n" +
              ModIdi::TextoComun("conexionPerdidaCredito",
                                 "Lo que la máquina ya ha movido en él se descontará del próximo intento:") +
              " " + GlobalVars::FormatoImporte(last.credit);
    }
  }
  modQZ::Mensaje(lostLinkTitle(paying), text, 0);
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

void marcarManual(const std::vector<std::int32_t>& orders) {
  Statement manual = modQZ::ConexionBD().prepare("UPDATE Cola SET manual = 1 WHERE idQZ = ?1");
  for (const std::int32_t order : orders) {
    manual.bind(1, order);
    manual.run();
    manual.reset();
  }
}

std::int32_t bookQueueChargeOutcome(const monitor::JournalEntry& call, std::optional<std::int64_t> balance) {
  const monitor::JournalOutcome& outcome = call.outcome.value();
  if (outcome.ok) {
    recordCharge(kRecoveryTag, call, balance);
    return 0;
  }
  const std::int32_t idQZ = call.call.queueId;
  recordFailure(kRecoveryTag, readQueuedOrder(idQZ), call, balance);
  const bool keptBeyond =
      changeKept(kQueueChargeOperation, call.call.amount, std::int64_t{outcome.paidIn} - outcome.paidOut) > 0;
  return keptBeyond && owesChange(idQZ) ? idQZ : 0;
}

void keepUntoldQueueCharge(const monitor::JournalEntry& call, const std::string& why,
                           std::optional<std::int64_t> balance) {
  keepInterruptedCharge(call, why, balance);
}

void bookQueueChargeWord(const monitor::JournalEntry& word) {
  const monitor::JournalOutcome& paid = word.outcome.value();
  const std::optional<std::int32_t> balance = ObtenerSaldoCompleto(kRecoveryTag, 0);
  if (paid.ok) {
    recordCharge(kRecoveryTag, word, balance);
  } else {
    keepInterruptedCharge(word, "Cobro interrumpido: pagado según usuario", balance);
  }
}

}  // namespace modTessivane
