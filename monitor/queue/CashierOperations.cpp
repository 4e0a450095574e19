#include "monitor/queue/CashierOperations.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/machine/CallCapacity.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/PayoutBox.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace {

using cashierRows::Balance;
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
OutcomeRow outcomeRow(std::string tag, const std::string& operation, std::int64_t importe, std::int64_t cobrado,
                      std::int64_t devuelto, std::string estado, std::string error,
                      std::optional<std::int64_t> balance) {
  modQZ::FilaProcesado row = machineRow(operation, importe, cobrado, devuelto, balance);
  row.estado = std::move(estado);
  row.error = std::move(error);
  return {std::move(tag), std::move(row)};
}

void showProcessingFailure() {
  modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                        "Error al procesar la operación, consulte con el técnico de Morvantile"),
                 0);
}

void showFailure(int number, const std::string& description) {
  modQZ::Mensaje(ModIdi::TextoComun("errorAlProcesarOperacion", "Error al procesar la operación"),
                 "Error nº " + text(number) + " - " + description, 0);
}

// The rows that book what one machine call moved.
struct Booking {
  monitor::JournalEntry call;
  OutcomeRows rows;
};

// What a call's booking wrote: the order of the program's own that carries change the call kept
// (0 for none), and the row that books what the call moved (0 for none).
struct Booked {
  std::int32_t carrier = 0;
  std::int64_t row = 0;
};

// The text of a row of a cashier's call that a lost link cut short, once the program finished
// the call itself after the link came back: it is settled, and nothing sends it again.
constexpr const char* kFinishedAfterTheLink = "Se perdió la conexión y se completó al volver";

// A call that goes on with one a lost link cut short finishes it when it did all it was asked
// (what that call left), the customer paying it whole or beyond, or when it was asked no amount:
// a charge of what the customer puts in is whole whatever it took.
bool finishesTheCall(const monitor::JournalEntry& call) {
  const JournalOutcome outcome = call.outcome.value_or(JournalOutcome{});
  const std::int64_t net = std::int64_t{outcome.paidIn} - outcome.paidOut;
  const std::int64_t amount = call.call.amount;
  return outcome.ok || amount == 0 || (amount > 0 ? net >= amount : net <= amount);
}

// The rows of a call the program finished itself once a lost link came back read settled, from
// `last` back along the rows each continues: the incidents register sends none again. Inside the
// caller's transaction.
void settleWhatItFinished(std::int64_t last) {
  Statement settle = modQZ::ConexionBD().prepare(
      "WITH RECURSIVE chain(key) AS (SELECT ?1 UNION SELECT p.reenvioDe FROM Procesados p JOIN chain ON p.idQZ = "
      "chain.key WHERE p.reenvioDe > 0 AND p.reenvioDe < p.idQZ) "
      "UPDATE Procesados SET estado = ?2, error = ?3 WHERE idQZ IN (SELECT key FROM chain) AND "
      "estado COLLATE BINARY IN ('ERROR', 'CANCEL')");
  settle.bind(1, last).bind(2, modQZ::kConfirmedState).bind(3, kFinishedAfterTheLink);
  settle.run();
}

// Adds the rows that book the call to the recording's transaction, their tags after
// `tagPrefix`, and settles the call. What the call kept beyond what it was for is owed to its
// customer: an order of the program's own carries it, whose send pays it out, and the call's
// incident tells of it (an incident of its own does where the rows book the call as done). A call
// the program made to finish one a lost link cut short continues that call's row, and once it
// finishes it every row of that call reads settled.
Booked addBooking(Recording& recording, const std::string& tagPrefix, const monitor::JournalEntry& call,
                  OutcomeRows rows) {
  const JournalOutcome outcome = call.outcome.value_or(JournalOutcome{});
  const std::int64_t owed = modTessivane::changeKept(call.call.operation, call.call.amount,
                                                     std::int64_t{outcome.paidIn} - outcome.paidOut);
  Booked booked;
  booked.carrier = owed > 0 ? modTessivane::queueChangeOwed(call.call.operation, call.call.reference, owed) : 0;
  const auto incident =
      std::find_if(rows.begin(), rows.end(), [](const OutcomeRow& row) { return row.row.estado != "OK"; });
  if (booked.carrier != 0 && incident != rows.end()) incident->row.cambioDebido = booked.carrier;
  for (OutcomeRow& row : rows) {
    if (call.call.continues != 0) row.row.reenvioDe = call.call.continues;
    const std::int64_t key = recording.add(tagPrefix + row.tag, row.row);
    if (booked.row == 0) booked.row = key;
  }
  if (booked.carrier != 0 && incident == rows.end()) {
    recording.add(tagPrefix + "CAMBIO_DEBIDO",
                  modTessivane::changeOwedIncident(call.call.operation, booked.carrier, owed));
  }
  if (call.call.continues != 0 && finishesTheCall(call)) {
    settleWhatItFinished(booked.row != 0 ? booked.row : call.call.continues);
  }
  recording.settle(call);
  return booked;
}

// Writes the rows of one operation and settles its calls in one transaction; the log lines
// "<family>_COMMIT" or "<family>_ROLLBACK" close it. When the database refuses, nothing is
// written and the calls are held, with the queued `orders` they cover turned manual, until a
// later pass books them, and nothing is returned. Once committed, what the last call's booking
// wrote, and the order of the program's own that carries change a call kept, 0 when none does.
std::optional<Booked> recordRows(const std::string& family, const std::vector<Booking>& bookings,
                                 const std::vector<std::int32_t>& orders = {}) {
  try {
    Recording recording("", false);
    Booked booked;
    for (const Booking& booking : bookings) {
      const std::int32_t carrier = booked.carrier;
      booked = addBooking(recording, "", booking.call, booking.rows);
      if (booked.carrier == 0) booked.carrier = carrier;
    }
    recording.commit(family + "_COMMIT");
    return booked;
  } catch (const DatabaseError& failure) {
    modQZ::EscribirLog(family + "_ROLLBACK");
    std::vector<monitor::JournalEntry> calls;
    for (const Booking& booking : bookings) calls.push_back(booking.call);
    modTessivane::holdUnrecordedCalls(calls, orders, family, failure);
    showFailure(failure.code(), failure.description());
    return std::nullopt;
  }
}

// The cashier is told at once of the change a call kept, owed to the customer, and of the order
// whose Enviar pays it out.
void tellChangeKept(const std::optional<Booked>& booked) {
  if (booked && booked->carrier != 0) modTessivane::tellChangeOwed(booked->carrier);
}

// A box that tells of an operation whose link was lost and came back: its title and its opening
// line, each a language text (key, then the default).
struct LostCallWords {
  std::string_view titleKey;
  std::string_view title;
  std::string_view openingKey;
  std::string_view opening;
};

// Tells the cashier, in one box, that the operation's link was lost and came back, then `what`
// the lost call moved and what became of the operation; the day log keeps `logLine`.
void tellLostCall(const LostCallWords& words, const std::string& what, const std::string& logLine) {
  modQZ::EscribirLog(logLine);
  modQZ::Mensaje(ModIdi::TextoComun(words.titleKey, words.title),
                 ModIdi::TextoComun(words.openingKey, words.opening) + "\n" + what, 0);
}

std::string amountText(std::int64_t amount) { return GlobalVars::FormatoImporte(amount); }

// "X de Y": what a call moved of what it was asked.
std::string movedOf(std::int64_t moved, std::int64_t asked) {
  return amountText(moved) + " " + ModIdi::TextoComun("de", "de") + " " + amountText(asked);
}

// The cashier is told what became of a manual charge whose link was lost and came back, the
// program going on with it: what the machine took for it in all (paid out, for a payout of a
// negative `amount`), and whether that finished it, or what is left and where it is sent again.
void tellLinkCameBack(std::int32_t amount, std::int64_t taken, bool finished) {
  const bool payout = amount < 0;
  const std::string moved = amountText(payout ? -taken : taken);
  std::string told;
  if (finished) {
    told = payout ? ModIdi::TextoComun("cobroManualPagoCompletado", "El pago se ha completado: la máquina ha pagado") +
                        " " + moved + "; " + ModIdi::TextoComun("noLoPagueDeNuevo", "no lo pague de nuevo.")
                  : ModIdi::TextoComun("cobroManualCompletado", "El cobro se ha completado: la máquina ha cobrado") +
                        " " + moved + "; " + ModIdi::TextoComun("noLoCobreDeNuevo", "no lo cobre de nuevo.");
  } else {
    told = (payout ? ModIdi::TextoComun("cobroManualPagoIncompleto", "El pago no se ha completado: la máquina ha pagado")
                   : ModIdi::TextoComun("cobroManualIncompleto", "El cobro no se ha completado: la máquina ha cobrado")) +
           " " + movedOf(payout ? -taken : taken, std::abs(amount)) + ".\n" +
           ModIdi::TextoComun("cobroManualReenviarResto", "Lo que falta se puede reenviar desde el registro de incidencias.");
  }
  tellLostCall({"cobroManualConexionPerdida", "Conexión perdida durante el cobro manual", "cobroManualConexionRecuperada",
                "Se perdió la conexión con la máquina durante el cobro manual y se ha vuelto a conectar."},
               told,
               "COBROMAN_CONEXION_RECUPERADA: VALUEINCENTS=" + text(amount) + " MOVEDVALUE=" + text(taken) +
                   (finished ? " COMPLETADO" : " INCOMPLETO"));
}

// Before a payment of `amount` whose link was lost and came back is asked again, the cashier is
// told what the lost call paid out and what is left, `left`; or, when it paid it whole, that the
// payment is over and is not to be paid again.
void tellLostPayment(std::int32_t amount, std::int64_t paidOut, std::int64_t left) {
  std::string told =
      ModIdi::TextoComun("pagoMaquinaHaPagado", "La máquina ha pagado") + " " + movedOf(paidOut, amount) + ".\n";
  if (left > 0) {
    told += ModIdi::TextoComun("pagoQuedaPorPagar", "Queda por pagar:") + " " + amountText(left) + "\n" +
            ModIdi::TextoComun("pagoSePideDeNuevo", "El pago se pide de nuevo: indique solo lo que queda por pagar.");
  } else {
    told += ModIdi::TextoComun("pagoCompletado", "El pago se ha completado:") + " " +
            ModIdi::TextoComun("noLoPagueDeNuevo", "no lo pague de nuevo.");
  }
  tellLostCall({"pagoConexionPerdida", "Conexión perdida durante el pago", "pagoConexionRecuperada",
                "Se perdió la conexión con la máquina durante el pago y se ha vuelto a conectar."},
               told,
               "PAGO_CONEXION_RECUPERADA: VALUEINCENTS=" + text(amount) + " PAIDOUTVALUE=" + text(paidOut) +
                   " LEFTVALUE=" + text(left));
}

// Before change given whose link was lost and came back starts again, the cashier is told what
// the lost call took in and gave back, and the change it kept, which the customer is owed; what
// goes in now is another customer's money.
void tellLostChangeGiven(const JournalOutcome& outcome) {
  const std::int64_t owed =
      modTessivane::changeKept("DAR_CAMBIO", 0, std::int64_t{outcome.paidIn} - outcome.paidOut);
  std::string told = ModIdi::TextoComun("darCambioHaRecibido", "La máquina ha recibido") + " " +
                     amountText(outcome.paidIn) + " " + ModIdi::TextoComun("yHaDevuelto", "y ha devuelto") + " " +
                     amountText(outcome.paidOut) + ".\n";
  if (owed > 0) {
    told += ModIdi::TextoComun("darCambioSeLeDebe", "Lo que no devolvió se le debe al cliente:") + " " +
            amountText(owed) + "\n";
  }
  tellLostCall({"darCambioConexionPerdida", "Conexión perdida al dar cambio", "darCambioConexionRecuperada",
                "Se perdió la conexión con la máquina al dar cambio y se ha vuelto a conectar."},
               told + ModIdi::TextoComun("darCambioDeNuevo",
                                         "Dar cambio empieza de nuevo, solo con el dinero que se introduzca ahora."),
               "DARCAMBIO_CONEXION_RECUPERADA: PAIDINVALUE=" + text(outcome.paidIn) +
                   " PAIDOUTVALUE=" + text(outcome.paidOut));
}

// Before added change whose link was lost and came back starts again, the cashier is told what
// the lost call took in, which stays in the machine as change added.
void tellLostChangeAdded(std::int32_t paidIn) {
  tellLostCall({"añadirCambioConexionPerdida", "Conexión perdida al añadir cambio", "añadirCambioConexionRecuperada",
                "Se perdió la conexión con la máquina al añadir cambio y se ha vuelto a conectar."},
               ModIdi::TextoComun("añadirCambioHaRecibido", "La máquina ha recibido") + " " + amountText(paidIn) + " " +
                   ModIdi::TextoComun("comoCambioAñadido", "como cambio añadido.") + "\n" +
                   ModIdi::TextoComun("añadirCambioDeNuevo",
                                      "Añadir cambio empieza de nuevo, solo con el dinero que se introduzca ahora."),
               "AÑADIRCAMBIO_CONEXION_RECUPERADA: PAIDINVALUE=" + text(paidIn));
}

// The end of every operation that set the busy flag.
void finishOperation() {
  modQZ::MarcarActivo(false);
  modTessivane::GuardaSaldoExit();
}

// The outcome word of a change, added change or payment call's log line.
std::string callResult(const JournalOutcome& outcome) {
  if (outcome.ok) return "OK";
  return outcome.code == 0 ? "CANCEL" : "ERRORQZ" + text(outcome.code);
}

// A call whose lost link came back has nothing to book when it moved no money.
bool lostWithNothingMoved(const JournalOutcome& outcome, bool cameBack) { return cameBack && !movedMoney(outcome); }

// The end of give change, add change and payment once their rows are recorded. True when the
// link was lost and came back and what the call moved is booked: the operation starts again.
// Otherwise the operation ends, and a failure that is not a cancel is told under `title`.
bool endOperation(const JournalOutcome& outcome, bool cameBack, bool recorded, const std::string& title) {
  if (cameBack && recorded) {
    modQZ::MarcarActivo(false);
    return true;
  }
  finishOperation();
  if (!cameBack && !outcome.ok && outcome.code != 0) {
    modQZ::Mensaje(title, text(outcome.code) + ": " + outcome.text, 0);
  }
  return false;
}

// An unexpected failure (database or machine client) leaves nothing open or set; it is
// logged and shown.
void abandonOperation(const std::string& family, int number, const std::string& description) {
  modQZ::ConexionBD().rollbackIfOpen();
  modQZ::MarcarActivo(false);
  modQZ::EscribirLog(family + "_ROLLBACK_ERROR_" + text(number) + " - " + description);
  showFailure(number, description);
}

// A message the operation raises shows once it is over: no box a person has not read yet keeps
// the queue's passes, which book what a refused recording held, from the machine.
template <typename Operation>
auto guardedOperation(const std::string& family, Operation operation) -> decltype(operation()) {
  const std::shared_ptr<void> messages = modQZ::MensajesTrasRegistro();
  if (!modTessivane::machineFreeForMoney()) return {};
  try {
    return operation();
  } catch (const DatabaseError& error) {
    abandonOperation(family, error.code(), error.description());
  } catch (const MachineError& error) {
    abandonOperation(family, error.number(), error.what());
  }
  return {};
}

// A negative manual charge pays money out: it is a payment, whoever asks for it.
bool pagoPermitido() {
  if (GlobalVars::configuracio().qzBloquearPagos == 1) {
    modQZ::Mensaje(ModIdi::TextoComun("pagoAnulado", "Pago anulado"),
                   ModIdi::TextoComun("pagosBloqueados", "Los pagos están bloqueados en la configuración"), 0);
    return false;
  }
  return GlobalVars::seguretat().ValidarUsuari(1, "authPago");
}

// Asked as every payout is: the box names what the machine pays, and Return declines it.
bool payoutAccepted(std::int32_t amount) {
  return modQZ::Mensaje(ModIdi::TextoComun("cobroManual2", "Cobro manual"),
                        ModIdi::TextoComun("cobroManualNegativo", "Un cobro manual de importe negativo es un pago.") +
                            modTessivane::payoutLine(amount),
                        modTessivane::payoutBoxStyle(amount)) == modTessivane::kPayoutAccepted;
}

// A payment pays out what it is given: an amount of 0 or below is none the machine can pay, and
// is refused before any call, saying why.
bool paymentAmountTaken(std::int32_t amount) {
  if (amount > 0) return true;
  modQZ::Mensaje(ModIdi::TextoComun("pagoAnulado", "Pago anulado"),
                 ModIdi::TextoComun("pagoImporteNoValido", "El importe de un pago ha de ser mayor que 0:") + " " +
                     GlobalVars::FormatoImporte(amount),
                 0);
  return false;
}

// A manual charge of any amount is a charge or a payout, but one no call carries is refused
// before any call, saying why.
bool manualChargeAmountTaken(std::int32_t amount) {
  if (monitor::aCallCarries(amount)) return true;
  modQZ::Mensaje(ModIdi::TextoComun("cobroManualAnulado", "Cobro manual anulado"),
                 monitor::beyondWhatACallCarries(amount), 0);
  return false;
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

// Queue ids in decimal, "," between them: a grouped charge's journal reference.
std::string joinedIds(const std::vector<std::int32_t>& ids) {
  std::string joined;
  for (const std::int32_t id : ids) joined += (joined.empty() ? "" : ",") + text(id);
  return joined;
}

// The grouped orders stay queued but turn manual, so nothing charges them again; the day log
// names them.
void markGroupManual(const GroupedOrders& orders) {
  modTessivane::marcarManual(orders.queued);
  modQZ::EscribirLog("AGR_MAN_MANUAL: " + joinedIds(orders.queued));
}

// Records a charged group: its row and the orders closed, all or none. When an order cannot
// be closed the row is recorded with the orders turned manual instead. True when closed.
// Throws DatabaseError when the database refuses.
bool recordGroupedCharge(const GroupedOrders& orders, const monitor::JournalEntry& call,
                         std::optional<std::int64_t> balance) {
  const OutcomeRow row = cashierRows::cobroAgrupado(orders, *call.outcome, balance).front();
  {
    Recording recording("AGR_MAN_BEGINTRANS", false);
    recording.add(row.tag, row.row);
    bool closed = true;
    for (const std::int32_t id : orders.queued) {
      if (closed) closed = modQZ::BorrarColaGrupo("AGR_MAN", id, "MANUAL") > 0;
    }
    if (closed) {
      recording.settle(call);
      recording.commit("AGR_MAN_COMMIT");
      return true;
    }
  }
  modQZ::EscribirLog("AGR_MAN_ROLLBACK");
  Recording recording("", false);
  markGroupManual(orders);
  recording.add(row.tag, row.row);
  recording.settle(call);
  recording.commit("AGR_MAN_COMMIT");
  showProcessingFailure();
  return false;
}

// A queued order of a group: its amount, and what it still owes (its amount less its credit).
struct GroupedOrder {
  std::int32_t idQZ = 0;
  std::int64_t importe = 0;
  std::int64_t owes = 0;
};

std::vector<GroupedOrder> groupedOrders(const std::vector<std::int32_t>& orders) {
  Statement owed =
      modQZ::ConexionBD().prepare("SELECT importe, importe - coalesce(creditoError, 0) FROM Cola WHERE idQZ = ?1");
  std::vector<GroupedOrder> group;
  for (const std::int32_t order : orders) {
    owed.bind(1, order);
    group.push_back(owed.step() ? GroupedOrder{order, owed.integer(0), owed.integer(1)} : GroupedOrder{order});
    owed.reset();
  }
  return group;
}

// The order that holds the change a group paid beyond its sum: its last sale, so that the
// change is paid out as change given back on a sale, never as a refund (its last order when none
// is a sale).
std::size_t changeHolder(const std::vector<GroupedOrder>& group) {
  for (std::size_t order = group.size(); order-- > 0;) {
    if (group[order].importe > 0) return order;
  }
  return group.size() - 1;
}

// What a grouped charge kept (paid in less paid out), credited to its queued orders. A group
// that kept more than it owes was paid whole, as a charge that gave the change back at once is:
// each order takes what it owes (a refund's payout netted against the sales, as the charge asked
// their sum), and the rest, the change the customer is owed, rests on the last sale, whose send
// pays it out. Otherwise each order takes first to last up to what it still owes, and the last
// what is left. Inside the caller's transaction; what no order takes when none is queued.
std::int64_t creditGroupOrders(const std::vector<std::int32_t>& orders, std::int64_t kept) {
  const std::vector<GroupedOrder> group = groupedOrders(orders);
  if (group.empty()) return kept;
  std::int64_t owed = 0;
  for (const GroupedOrder& order : group) owed += order.owes;
  const bool paidWhole = kept > std::max<std::int64_t>(owed, 0);
  std::vector<std::int64_t> credits;
  std::int64_t left = kept;
  for (const GroupedOrder& order : group) {
    const std::int64_t credit = paidWhole ? order.owes
                                : left > 0 ? std::clamp<std::int64_t>(order.owes, 0, left)
                                           : std::clamp<std::int64_t>(order.owes, left, 0);
    credits.push_back(credit);
    left -= credit;
  }
  credits[paidWhole ? changeHolder(group) : group.size() - 1] += left;
  for (std::size_t order = 0; order < group.size(); ++order) {
    if (credits[order] != 0) modTessivane::EditarColaCredito(group[order].idQZ, credits[order]);
  }
  return 0;
}

// What a grouped charge that did not charge the whole sum left: money no order takes (a refund
// that paid out more than its orders), and the queued order that owes the customer change.
struct GroupKept {
  std::int64_t unassigned = 0;
  std::int32_t owing = 0;
};

// Books such a charge in one transaction: its row (`row`, which tells of the change owed, if
// any), what it kept credited to its orders and the orders turned manual when it kept
// anything. Throws DatabaseError when the database refuses.
GroupKept keepWhatTheGroupKept(const GroupedOrders& orders, const monitor::JournalEntry& call, OutcomeRow row,
                               const std::string& commitLine) {
  const JournalOutcome outcome = call.outcome.value_or(JournalOutcome{});
  const std::int64_t kept = std::int64_t{outcome.paidIn} - outcome.paidOut;
  Recording recording("", false);
  std::int64_t unassigned = creditGroupOrders(orders.queued, kept);
  const bool untold = call.recovery == monitor::Recovery::Unexplained || call.recovery == monitor::Recovery::Unknown;
  if (kept != 0 || untold) markGroupManual(orders);
  row.row.cambioDebido = modTessivane::changeOwedAmong(call.call);
  if (unassigned > 0) {
    // No order of the group is left to pay out the change owed: an order of its own does.
    row.row.cambioDebido = modTessivane::queueChangeOwed(row.row.id1, "", unassigned);
    unassigned = 0;
  }
  recording.add(row.tag, row.row);
  recording.settle(call);
  recording.commit(commitLine);
  return {unassigned, row.row.cambioDebido};
}

// A grouped charge that a death interrupted, as an incident row: `error` and what the call's
// outcome holds.
OutcomeRow interruptedGroupRow(const GroupedOrders& orders, const monitor::JournalEntry& call,
                               const std::string& error, Balance balance) {
  OutcomeRow row = cashierRows::cobroAgrupado(orders, call.outcome.value_or(JournalOutcome{}), balance).front();
  row.tag = "RECUPERAR_AGR_MAN";
  row.row.importeVenta = call.call.amount;
  row.row.estado = "ERROR";
  row.row.error = error;
  return row;
}

// Tells the cashier that a grouped charge's money is kept as its orders' credit, and of the
// change one of them owes, if any.
void showGroupCredit(std::int64_t kept, const GroupKept& left) {
  const std::int64_t unassigned = left.unassigned;
  std::string message = ModIdi::TextoComun("cobroAgrupadoIncompleto",
                                        "El cobro agrupado no se ha completado. Lo que pagó el cliente queda como "
                                        "crédito de sus pedidos, que pasan a manual:") +
                     " " + GlobalVars::FormatoImporte(kept - unassigned);
  if (unassigned != 0) {
    message += "\n" + ModIdi::TextoComun("cobroAgrupadoSinPedido", "Importe que no corresponde a ningún pedido:") +
               " " + GlobalVars::FormatoImporte(unassigned);
  }
  modQZ::EscribirLog("AGR_MAN_CREDITO: KEPTVALUE=" + text(kept) + " UNASSIGNEDVALUE=" + text(unassigned));
  modQZ::Mensaje(ModIdi::TextoComun("cobroAgrupado", "Cobro agrupado"), message, 0);
  if (left.owing != 0) modTessivane::tellChangeOwed(left.owing);
}

// Tells the cashier which orders keep a grouped charge from going ahead.
void showRefusedGroup(const std::vector<std::string>& refused) {
  std::string names;
  for (const std::string& name : refused) names += (names.empty() ? "" : ", ") + name;
  modQZ::EscribirLog("AGR_MAN_PENDIENTES: " + names);
  modQZ::Mensaje(ModIdi::TextoComun("cobroAgrupadoAnulado", "Cobro agrupado anulado"),
                 ModIdi::TextoComun("cobrosPendientesDeRevision",
                                    "Estos cobros están pendientes de revisión y no se pueden agrupar:") +
                     " " + names,
                 0);
}

// Books a call a death, a refused recording or a lost link left open with its operation's rows,
// in one transaction with its settlement; the key of the order of the program's own that carries
// change the call kept, 0 when none does.
std::int32_t recordRecovered(const monitor::JournalEntry& call, const OutcomeRows& rows) {
  Recording recording("", false);
  const std::int32_t carrier = addBooking(recording, "RECUPERAR_", call, rows).carrier;
  recording.commit("");
  return carrier;
}

}  // namespace

GroupedOrders readGroupedOrders(const std::string& selection) {
  GroupedOrders orders;
  Statement select = modQZ::ConexionBD().prepare(
      "SELECT importe, coalesce(creditoError, 0), id1, id2, terminal, manual, reenvioDe FROM Cola WHERE idQZ = ?1");
  std::optional<std::int64_t> resends = 0;
  for (const std::int32_t id : selectedIds(selection)) {
    select.bind(1, id);
    if (select.step()) {
      resends = select.isNull(6) ? std::nullopt : std::optional(select.integer(6));
      orders.sum += select.integer(0) - select.integer(1);
      const std::string id2 = select.text(3);
      const std::string name = select.text(2) + (id2.empty() ? "" : "/" + id2);
      orders.ids += (orders.ids.empty() ? "" : std::string(modQZ::kGroupedNamesJoint)) + name;
      const std::string terminal = select.text(4);
      const bool known = (", " + orders.terminals + ", ").find(", " + terminal + ", ") != std::string::npos;
      if (!known) orders.terminals += (orders.terminals.empty() ? "" : ", ") + terminal;
      orders.queued.push_back(id);
      if (select.integer(5) != 0 || monitor::hasUnresolvedCall(id)) orders.refused.push_back(name);
      if (modTessivane::changeOwedOf(select.integer(0), select.integer(1)) > 0) orders.owingChange = id;
    }
    select.reset();
  }
  if (orders.queued.size() == 1) orders.reenvioDe = resends;
  return orders;
}

std::int32_t bookGroupedChargeOutcome(const monitor::JournalEntry& call, std::optional<std::int64_t> balance) {
  const GroupedOrders orders = readGroupedOrders(call.call.reference);
  if (call.outcome.value().ok) {
    recordGroupedCharge(orders, call, balance);
    return 0;
  }
  return keepWhatTheGroupKept(orders, call, cashierRows::cobroAgrupado(orders, *call.outcome, balance).front(), "")
      .owing;
}

std::int32_t keepUntoldGroupedCharge(const monitor::JournalEntry& call, const std::string& why,
                                     std::optional<std::int64_t> balance) {
  const GroupedOrders orders = readGroupedOrders(call.call.reference);
  return keepWhatTheGroupKept(orders, call, interruptedGroupRow(orders, call, why, balance), "").owing;
}

void bookGroupedChargeWord(const monitor::JournalEntry& word) {
  const GroupedOrders orders = readGroupedOrders(word.call.reference);
  const std::optional<std::int32_t> balance = modTessivane::ObtenerSaldoCompleto("PROCESARAGRUPADAS", 0);
  if (word.outcome.value().ok) {
    recordGroupedCharge(orders, word, balance);
  } else {
    keepWhatTheGroupKept(orders, word,
                         interruptedGroupRow(orders, word, "Cobro agrupado interrumpido: pagado según usuario", balance),
                         "");
  }
}

bool isCashierOperation(const std::string& operation) {
  return operation == "COBRO_MANUAL" || operation == "PAGO" || operation == "DAR_CAMBIO" ||
         operation == "METER_CAMBIO" || operation == "PAGO_CAMBIO";
}

std::int32_t bookCashierOperation(const monitor::JournalEntry& call, std::optional<std::int64_t> balance) {
  const JournalOutcome& outcome = call.outcome.value();
  const std::string& operation = call.call.operation;
  const auto amount = static_cast<std::int32_t>(call.call.amount);
  OutcomeRows rows;
  if (operation == "COBRO_MANUAL") {
    rows = cashierRows::cobroManual(amount, call.call.reference, outcome, balance);
  } else if (operation == "PAGO") {
    rows = cashierRows::pago(amount, call.call.reference, outcome, balance);
  } else if (operation == "DAR_CAMBIO") {
    rows = cashierRows::darCambio(outcome, balance);
  } else if (operation == "METER_CAMBIO") {
    // The login that decides to keep added change never came: the change is in the machine.
    rows = outcome.ok ? cashierRows::cambioAutorizado(outcome.paidIn, balance)
                      : cashierRows::cambioNoAñadido(outcome, balance);
  } else {
    rows = cashierRows::cambioDevuelto(amount, outcome, balance);
  }
  return recordRecovered(call, rows);
}

CashierOperations::CashierOperations(MachineObject& machine, std::function<bool()> reconnect, WorkingMode& mode)
    : machine_(machine), reconnect_(std::move(reconnect)), mode_(mode) {}

// Journals the call, makes it and journals what it gave back (the error's code and text on a
// failure); the call with its outcome.
monitor::JournalEntry CashierOperations::machineCall(const monitor::JournalCall& call, const std::string& family,
                                                     const std::function<void(JournalOutcome&)>& operation) {
  monitor::JournalEntry entry;
  entry.call = call;
  entry.id = monitor::journalCall(call, modTessivane::machineHoldings());
  JournalOutcome outcome;
  operation(outcome);
  if (!outcome.ok) {
    outcome.code = machine_.ErrorCode();
    outcome.text = machine_.ErrorDescription();
  }
  entry.outcome = outcome;
  monitor::journalReturn(entry, family);
  return entry;
}

// The machine takes money in. It reports only what went in: a cancel (code 0 or below) gives
// all of it back.
void CashierOperations::addChange(JournalOutcome& outcome) {
  machine_.AddChange(outcome.paidIn, outcome.ok);
  if (!outcome.ok && machine_.ErrorCode() <= 0) outcome.paidOut = outcome.paidIn;
}

// After a failed call: true when the link had been lost and came back, so the operation starts
// again once what the call moved is booked. A link that stays down leaves the outcome with the
// code the machine reports after the attempt.
bool CashierOperations::linkCameBack(JournalOutcome& outcome) {
  if (outcome.ok || outcome.code != kLinkLost) return false;
  if (reconnect_()) return true;
  outcome.code = machine_.ErrorCode();
  outcome.text = machine_.ErrorDescription();
  return false;
}

bool CashierOperations::DarCambio() {
  return guardedOperation("DARCAMBIO", [this] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("DARCAMBIO_BEGINTRANS");
    monitor::JournalEntry call = machineCall({"DAR_CAMBIO", 0, 0, ""}, "DARCAMBIO", [this](JournalOutcome& o) {
      machine_.Change(o.paidIn, o.paidOut, o.ok);
    });
    JournalOutcome& outcome = *call.outcome;
    const bool cameBack = linkCameBack(outcome);
    const bool nothingToRecord = outcome.ok ? outcome.paidIn == 0 : lostWithNothingMoved(outcome, cameBack);
    OutcomeRows rows;
    if (!nothingToRecord) {
      modTessivane::LogChange("DARCAMBIO", outcome.paidIn, outcome.paidOut, callResult(outcome));
      rows = cashierRows::darCambio(outcome, modTessivane::ObtenerSaldo("DARCAMBIO", 0));
    }
    const std::optional<Booked> booked = recordRows("DARCAMBIO", {{call, rows}});
    const bool again = endOperation(outcome, cameBack, booked.has_value(),
                                    ModIdi::TextoComun("darCambioAnulado", "Dar cambio anulado"));
    if (again) tellLostChangeGiven(outcome);
    tellChangeKept(booked);
    return again;
  });
}

bool CashierOperations::AñadirCambio() {
  return guardedOperation("AÑADIRCAMBIO", [this] {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("AÑADIRCAMBIO_BEGINTRANS");
    monitor::JournalEntry call =
        machineCall({"METER_CAMBIO", 0, 0, ""}, "AÑADIRCAMBIO", [this](JournalOutcome& o) { addChange(o); });
    JournalOutcome& outcome = *call.outcome;
    const bool cameBack = linkCameBack(outcome);
    std::vector<Booking> bookings{{call, {}}};
    if (outcome.ok && outcome.paidIn != 0) {
      if (GlobalVars::seguretat().ValidarUsuari(2, "authCambio")) {
        modTessivane::LogAddChange("AÑADIRCAMBIO", outcome.paidIn, "OK");
        bookings.front().rows =
            cashierRows::cambioAutorizado(outcome.paidIn, modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0));
      } else {
        const std::int32_t paidIn = outcome.paidIn;
        const monitor::JournalEntry payCall =
            machineCall({"PAGO_CAMBIO", 0, paidIn, ""}, "AÑADIRCAMBIO",
                        [this, paidIn](JournalOutcome& o) { machine_.Pay(paidIn, o.paidOut, o.ok); });
        const JournalOutcome& payBack = *payCall.outcome;
        modTessivane::LogPay("AÑADIRCAMBIO_NOAUTH", paidIn, payBack.paidOut, callResult(payBack));
        const std::int64_t balance = modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0);
        bookings.front().rows = cashierRows::cambioRecibido(paidIn, balance + payBack.paidOut);
        bookings.push_back({payCall, cashierRows::cambioDevuelto(paidIn, payBack, balance)});
      }
    } else if (!outcome.ok && !lostWithNothingMoved(outcome, cameBack)) {
      modTessivane::LogAddChange("AÑADIRCAMBIO", outcome.paidIn, callResult(outcome));
      bookings.front().rows = cashierRows::cambioNoAñadido(outcome, modTessivane::ObtenerSaldo("AÑADIRCAMBIO", 0));
    }
    const bool recorded = recordRows("AÑADIRCAMBIO", bookings).has_value();
    const bool again =
        endOperation(outcome, cameBack, recorded, ModIdi::TextoComun("añadirCambioAnulado", "Añadir cambio anulado"));
    if (again) tellLostChangeAdded(outcome.paidIn);
    return again;
  });
}

std::optional<std::int64_t> CashierOperations::Pago(std::int32_t amount, const std::string& concepto) {
  if (!paymentAmountTaken(amount)) return std::nullopt;
  return guardedOperation("PAGO", [this, amount, &concepto]() -> std::optional<std::int64_t> {
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("PAGO_BEGINTRANS (" + text(amount) + ")");
    monitor::JournalEntry call = machineCall({"PAGO", 0, amount, concepto}, "PAGO", [this, amount](JournalOutcome& o) {
      machine_.Pay(amount, o.paidOut, o.ok);
    });
    JournalOutcome& outcome = *call.outcome;
    const bool cameBack = linkCameBack(outcome);
    OutcomeRows rows;
    if (!lostWithNothingMoved(outcome, cameBack)) {
      modTessivane::LogPay("PAGO", amount, outcome.paidOut, callResult(outcome));
      rows = cashierRows::pago(amount, concepto, outcome, 0);
      if (!rows.empty()) rows = cashierRows::pago(amount, concepto, outcome, modTessivane::ObtenerSaldo("PAGO", 0));
    }
    const bool recorded = recordRows("PAGO", {{call, rows}}).has_value();
    if (!endOperation(outcome, cameBack, recorded, ModIdi::TextoComun("pagoAnulado", "Pago anulado"))) {
      return std::nullopt;
    }
    // Asked again, the payment pays only what the lost call left: the cashier is told first.
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{amount} - outcome.paidOut, 0);
    tellLostPayment(amount, outcome.paidOut, left);
    if (left > 0) return left;
    modTessivane::GuardaSaldoExit();
    return std::nullopt;
  });
}

void CashierOperations::CobroManual(std::int32_t amount, bool withoutAmount, const std::string& concepto) {
  if (!manualChargeAmountTaken(amount)) return;
  guardedOperation("COBROMAN", [this, amount, withoutAmount, &concepto] {
    if (amount < 0 && !(pagoPermitido() && payoutAccepted(amount))) return 0;
    modQZ::MarcarActivo(true);
    modQZ::EscribirLog("COBROMAN_BEGINTRANS");
    std::int32_t rest = amount;
    std::int64_t continues = 0;
    std::int64_t taken = 0;
    bool cameBack = false;
    for (;;) {
      const ChargeStep step = chargeManually(rest, withoutAmount, concepto, continues);
      taken += step.taken;
      if (!step.cameBack) {
        if (cameBack) tellLinkCameBack(amount, taken, step.finished);
        break;
      }
      modQZ::EscribirLog("COBROMAN_ROLLBACK");
      cameBack = true;
      if (step.row != 0) continues = step.row;
      if (withoutAmount) continue;
      rest -= static_cast<std::int32_t>(step.taken);
      if (rest == 0) {
        tellLinkCameBack(amount, taken, true);
        break;
      }
    }
    finishOperation();
    return 0;
  });
}

// One manual charge at the machine and its record. A call that finishes one a lost link cut
// short (`continues`, that call's row; 0 for none) continues its row.
CashierOperations::ChargeStep CashierOperations::chargeManually(std::int32_t amount, bool withoutAmount,
                                                                const std::string& concepto, std::int64_t continues) {
  monitor::JournalEntry call = machineCall(
      {"COBRO_MANUAL", 0, amount, concepto, continues}, "COBROMAN", [this, amount, withoutAmount](JournalOutcome& o) {
        if (withoutAmount) {
          addChange(o);
        } else {
          machine_.Charge(amount, o.paidIn, o.paidOut, o.ok);
        }
      });
  JournalOutcome& outcome = *call.outcome;
  const bool cameBack = linkCameBack(outcome);
  if (!lostWithNothingMoved(outcome, cameBack)) {
    const std::int64_t asked = withoutAmount ? outcome.paidIn : amount;
    const std::string result = outcome.ok          ? "OK"
                               : outcome.code <= 0 ? "CANCEL"
                                                   : "ERROR_" + text(outcome.code);
    modTessivane::LogCharge("COBROMAN", asked, outcome.paidIn, outcome.paidOut, result);
    if (!outcome.ok && outcome.code > 0) modQZ::EscribirLog(">>> Error en Morvantile: " + codeAndText(outcome));
  }
  const std::int32_t rowAmount = withoutAmount ? 0 : amount;
  OutcomeRows rows = cashierRows::cobroManual(rowAmount, concepto, outcome, 0);
  if (!rows.empty()) {
    rows = cashierRows::cobroManual(rowAmount, concepto, outcome, modTessivane::ObtenerSaldo("COBROMAN", 0));
  }
  const std::optional<Booked> booked = recordRows("COBROMAN", {{call, rows}});
  tellChangeKept(booked);
  const std::int64_t net = std::int64_t{outcome.paidIn} - outcome.paidOut;
  ChargeStep step{net - modTessivane::changeKept(call.call.operation, amount, net), finishesTheCall(call), false, 0};
  if (cameBack && booked) {
    step.cameBack = true;
    step.row = booked->row;
    return step;
  }
  if (!outcome.ok) mode_.manualChargeEnded(outcome.code <= 0 ? kCancelled : kFailed, {outcome.code, outcome.text});
  return step;
}

bool CashierOperations::CobroAgrupado(const std::string& selection) {
  return guardedOperation("AGR_MAN", [this, &selection] {
    const GroupedOrders orders = readGroupedOrders(selection);
    if (!modTessivane::Conectado()) return false;
    if (!orders.refused.empty()) {
      showRefusedGroup(orders.refused);
      return false;
    }
    // A group would pay that change out netted against its other orders, with no box naming it.
    if (orders.owingChange != 0) {
      modTessivane::tellChangeOwed(orders.owingChange);
      return false;
    }
    const std::int32_t sum = machineAmount(orders.sum);
    const monitor::JournalEntry call =
        machineCall({monitor::kGroupedChargeOperation, 0, sum, joinedIds(orders.queued)}, "AGR_MAN",
                    [this, sum](JournalOutcome& o) { machine_.Charge(sum, o.paidIn, o.paidOut, o.ok); });
    const JournalOutcome& outcome = *call.outcome;
    if (outcome.ok) {
      modTessivane::LogCharge("AGR_MAN", sum, outcome.paidIn, outcome.paidOut, "OK");
      const std::int64_t balance = modTessivane::ObtenerSaldo("PROCESARAGRUPADAS", 0);
      bool done = false;
      try {
        done = recordGroupedCharge(orders, call, balance);
      } catch (const DatabaseError& failure) {
        modQZ::EscribirLog("AGR_MAN_ROLLBACK");
        modTessivane::holdUnrecordedCalls({call}, orders.queued, "AGR_MAN", failure);
        showFailure(failure.code(), failure.description());
      }
      modTessivane::GuardaSaldoExit();
      return done;
    }
    const std::int64_t balance = modTessivane::ObtenerSaldo("PROCESARAGRUPADAS", 0);
    modQZ::EscribirLog("AGR_MAN_BEGINTRANS");
    const bool error = outcome.code > 0;
    modTessivane::LogCharge("AGR_MAN", sum, outcome.paidIn, outcome.paidOut,
                            error ? "ERROR_" + text(outcome.code) : "CANCEL");
    modQZ::EscribirLog((error ? "AGR_MAN_ERRORQZ_" : "AGR_MAN_CANCEL_") + codeAndText(outcome));
    try {
      const GroupKept left =
          keepWhatTheGroupKept(orders, call, cashierRows::cobroAgrupado(orders, outcome, balance).front(), "AGR_MAN_COMMIT");
      const std::int64_t kept = std::int64_t{outcome.paidIn} - outcome.paidOut;
      if (kept != 0) showGroupCredit(kept, left);
    } catch (const DatabaseError& failure) {
      modQZ::EscribirLog("AGR_MAN_ROLLBACK");
      modTessivane::holdUnrecordedCalls({call}, orders.queued, "AGR_MAN", failure);
      showFailure(failure.code(), failure.description());
    }
    mode_.manualChargeEnded(error ? kFailed : kCancelled, {outcome.code, outcome.text});
    modTessivane::GuardaSaldoExit();
    return false;
  });
}

std::string paymentPrompt(std::optional<std::int64_t> left) {
  std::string prompt = "Importe a pagar";
  if (left) prompt += "\n" + ModIdi::TextoComun("pagoQuedaPorPagar", "Queda por pagar:") + " " + amountText(*left);
  return prompt;
}

bool cobroManualPermitido(std::int32_t amount, ManualChargeOrigin origin) {
  if (amount >= 0 || origin != ManualChargeOrigin::AccessButton) return true;
  modQZ::Mensaje(ModIdi::TextoComun("cobroManualAnulado", "Cobro manual anulado"),
                 ModIdi::TextoComun("botonAccesoSoloCobra", "El botón de acceso solo cobra importes de 0 o más"), 0);
  return false;
}

namespace cashierRows {

OutcomeRows darCambio(const JournalOutcome& outcome, Balance balance) {
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{outcomeRow(std::move(tag), "DAR_CAMBIO", outcome.paidIn, outcome.paidIn, outcome.paidOut,
                                  std::move(estado), std::move(error), balance)};
  };
  if (outcome.ok) return outcome.paidIn == 0 ? OutcomeRows{} : row("DARCAMBIO", "OK", "");
  if (outcome.code == 0) return row("DARCAMBIO_CANCEL", "CANCEL", "Cambio cancelado");
  return row("DARCAMBIO_ERRORQZ", "ERROR", "Error al dar cambio QZ: " + codeAndText(outcome));
}

OutcomeRows cambioAutorizado(std::int32_t paidIn, Balance balance) {
  return {outcomeRow("AÑADIRCAMBIO_OK", "METER_CAMBIO", paidIn, paidIn, 0, "OK", "", balance)};
}

OutcomeRows cambioRecibido(std::int32_t paidIn, Balance balance) {
  return {outcomeRow("AÑADIRCAMBIO_NOAUTH", "METER_CAMBIO", paidIn, paidIn, 0, "OK", "", balance)};
}

OutcomeRows cambioDevuelto(std::int32_t paidIn, const JournalOutcome& payBack, Balance balance) {
  const auto row = [&](std::string tag, std::string operation, std::string estado, std::string error) {
    return OutcomeRows{outcomeRow(std::move(tag), std::move(operation), -std::int64_t{paidIn}, 0, payBack.paidOut,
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

OutcomeRows cambioNoAñadido(const JournalOutcome& outcome, Balance balance) {
  const std::int64_t paidIn = outcome.paidIn;
  if (outcome.code != 0) {
    return {outcomeRow("AÑADIRCAMBIO_ERRORQZ", "METER_CAMBIO", paidIn, paidIn, outcome.paidOut, "ERROR",
                       "Error al añadir cambio: " + codeAndText(outcome), balance)};
  }
  if (paidIn == 0) return {outcomeRow("AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", 0, 0, 0, "OK", "", balance)};
  const Balance beforePayBack = balance ? Balance(*balance + paidIn) : std::nullopt;
  return {outcomeRow("AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", paidIn, paidIn, 0, "OK", "", beforePayBack),
          outcomeRow("AÑADIRCAMBIO_CANCEL", "PAGO_CAMBIO", -paidIn, 0, paidIn, "OK", "Cambio cancelado", balance)};
}

OutcomeRows pago(std::int32_t amount, const std::string& concepto, const JournalOutcome& outcome,
                 Balance balance) {
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{outcomeRow(std::move(tag), "PAGO", -std::int64_t{amount}, 0, outcome.paidOut, std::move(estado),
                                  std::move(error), balance)};
  };
  if (outcome.ok) return row("PAGO", "OK", concepto);
  if (outcome.code == 0) return row("PAGO_CANCEL", "CANCEL", "Pago cancelado " + concepto);
  if (outcome.code == kPaymentShortOfChange && outcome.paidOut == 0) return {};
  return row("PAGO_ERRORQZ", "ERROR", "Error en el pago: " + codeAndText(outcome));
}

OutcomeRows cobroManual(std::int32_t amount, const std::string& concepto, const JournalOutcome& outcome,
                        Balance balance) {
  const std::int64_t importe = amount == 0 ? outcome.paidIn : amount;
  const auto row = [&](std::string tag, std::string estado, std::string error) {
    return OutcomeRows{outcomeRow(std::move(tag), "COBRO_MANUAL", importe, outcome.paidIn, outcome.paidOut,
                                  std::move(estado), std::move(error), balance)};
  };
  // A customer who paid beyond the amount paid it whole, whatever became of the change.
  const bool paidWhole = modTessivane::changeKept("COBRO_MANUAL", amount, outcome.paidIn - outcome.paidOut) > 0;
  if (outcome.ok || paidWhole) return row("COBROMAN_OK", "OK", concepto);
  if (outcome.code == kPartialPayment || movedMoney(outcome)) {
    return row(outcome.code <= 0 ? "COBROMAN_CANCEL" : "COBROMAN_ERRORQZ", outcome.code <= 0 ? "CANCEL" : "ERROR",
               codeAndText(outcome));
  }
  return {};
}

OutcomeRows cobroAgrupado(const GroupedOrders& orders, const JournalOutcome& outcome, Balance balance) {
  OutcomeRow row = outcomeRow("AGR_MAN", orders.ids, orders.sum, outcome.paidIn, outcome.paidOut, "OK",
                              "Cobro agrupado", balance);
  row.row.terminal = orders.terminals;
  row.row.reenvioDe = orders.reenvioDe;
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
