#include "bench/cashbox/ShopTrade.h"

#include <optional>
#include <string>
#include <vector>

#include "monitor/cashbox/CashBoxRows.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace {

using monitor::DateTime;
using monitor::MachineHoldings;

constexpr int kSecondsBetweenMovements = 40;
constexpr std::int64_t kChangeLevel = 1000000;  // what a closing by levels leaves as change
constexpr std::int64_t kNote = 1000;            // the change's notes, as far as the journal's holdings tell them
constexpr const char* kCashier = "Ana";

// What one movement of the day is: a till's order charged, refunded, cancelled at the machine
// or failed there, or one of the cashier's own operations (Terminal "QZ", its code in ID1).
struct Movement {
  std::string operation;  // the journal's: the queue charge's, or the cashier operation's code
  bool tillOrder = true;
  std::int64_t importeVenta = 0;
  std::int64_t paidIn = 0;
  std::int64_t paidOut = 0;
  std::string estado = "OK";
  std::string error;  // a failure's code and text, or the concept a cashier typed
  std::string formapago = "EFECTIVO";
  int code = 0;
};

// One of the cashier's own operations, the `nth` of the day: a payout, change added, given or
// cancelled, a manual charge, a drawer emptied.
Movement cashierOperation(int nth, std::int64_t amount) {
  static const char* const kCodes[] = {"PAGO", "METER_CAMBIO", "DAR_CAMBIO", "COBRO_MANUAL", "VACIADO", "PAGO_CAMBIO"};
  Movement movement;
  movement.operation = kCodes[nth % 6];
  movement.tillOrder = false;
  movement.formapago.clear();
  movement.importeVenta = amount;
  if (movement.operation == "METER_CAMBIO") {
    movement.paidIn = amount;
  } else if (movement.operation == "DAR_CAMBIO") {
    movement.paidIn = movement.paidOut = amount;
  } else if (movement.operation == "COBRO_MANUAL") {
    movement.paidIn = amount + 50;
    movement.paidOut = 50;
    movement.error = "Venta mostrador";
  } else {
    movement.importeVenta = -amount;
    movement.paidOut = amount;
    if (movement.operation == "PAGO") movement.error = "Proveedor";
    if (movement.operation == "PAGO_CAMBIO") movement.error = "Cambio cancelado";
    if (movement.operation == "VACIADO") movement.formapago = "MONEDAS";
  }
  return movement;
}

// A till's order charged at the machine: mostly sales paid in notes with change back, refunds,
// and now and then a cancel or a machine fault.
Movement tillOrder(int place, std::int64_t amount) {
  Movement movement;
  movement.operation = modTessivane::kQueueChargeOperation;
  movement.importeVenta = amount;
  if (place % 29 == 7) {
    movement.estado = "ERROR";
    movement.code = 7;
    movement.error = "7 - Atasco en el aceptador de billetes";
  } else if (place % 17 == 3) {
    movement.estado = "CANCEL";
    movement.error = "0 - Operación cancelada";
  } else if (place % 13 == 5) {
    movement.importeVenta = -amount;
    movement.paidOut = amount;
  } else {
    movement.paidIn = (amount / 500 + 1) * 500;
    movement.paidOut = movement.paidIn - amount;
  }
  return movement;
}

// The mix of a day of trade, by the movement's place in its day: every tenth movement is one of
// the cashier's operations.
Movement movementAt(int place, std::int64_t amount) {
  return place % 10 == 9 ? cashierOperation(place / 10, amount) : tillOrder(place, amount);
}

DateTime dayStart(int day) {
  return monitor::addDays(DateTime{2023, 1, 2, 9, 0, 0}, day);
}

DateTime secondsLater(DateTime time, int seconds) {
  const int total = time.hour * 3600 + time.minute * 60 + time.second + seconds;
  time.hour = total / 3600;
  time.minute = total / 60 % 60;
  time.second = total % 60;
  return time;
}

// The shop: its machine's money, its queue's keys, and the statements that write a day's
// movements as the order store, the journal and the recording write them.
class Shop {
 public:
  explicit Shop(Database& database)
      : database_(database),
        history_(database.prepare("INSERT INTO historial (id, fecha) VALUES (?1, ?2)")),
        row_(database.prepare(
            "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, idcaja, "
            "terminal, vendedor, formapago, error, idCierre, saldoQZ, idcola, usuario) "
            "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, '', ?7, ?8, ?9, ?10, ?11, 0, ?12, ?13, ?14)")),
        call_(database.prepare(
            "INSERT INTO MachineJournal (fecha, operation, queueId, amount, reference, state, holdingsBefore, ok, "
            "paidIn, paidOut, code, text, handedCoins, booked) "
            "VALUES (?1, ?2, ?3, ?4, '', 'resolved', ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11)")),
        access_(database.prepare("INSERT INTO Accesos (fecha, usuario, lugar) VALUES (?1, ?2, ?3)")) {}

  DateTime now;  // the program's clock while the trade is written

  // One day of movements in its own transaction, the cashier's accesses among them.
  void trade(int day, int movements) {
    database_.begin();
    now = dayStart(day);
    enter("authCaja");
    for (int place = 0; place < movements; ++place) {
      ++movementNumber_;
      book(movementAt(place, 100 + (movementNumber_ * 37) % 9000));
      now = secondsLater(now, kSecondsBetweenMovements);
    }
    enter("authRegistro");
    database_.commit();
  }

  // The cashier archives the day's incidents at the register, as its clear button does.
  void archiveIncidents() {
    database_.execute("UPDATE Procesados SET idCierre = -1 WHERE idCierre = 0 AND estado <> 'OK' COLLATE BINARY");
  }

  // A closing by levels as the cash box makes it: its call journaled, the handover booked and
  // the period closed in one transaction by the program's own closing.
  void close() {
    const MachineLevels before = levels();
    change_ = kChangeLevel;
    const MachineLevels after = levels();
    const std::int64_t handed = before.total() - after.total();
    monitor::JournalEntry call;
    call.call = {"ARQUEOCAJA", 0, 0, "CIERRE_INICIALES"};
    call.id = monitor::journalCall(call.call, holdings(before));
    call.outcome = monitor::JournalOutcome{true, 0, static_cast<std::int32_t>(handed), 0, "",
                                           static_cast<std::int32_t>(before.coins() - after.coins())};
    monitor::journalOutcome(call.id, *call.outcome);
    const PeriodTotals totals = loadPeriodMovements(database_).totals;
    Recording recording("", false);
    recording.add("ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", handed, after.total()));
    recording.settle(call);
    closePeriod(recording, {"INICIALES", leerSaldoInicial().value_or(0), totals, before, after, after.total(), call.id, {}},
                "CIERRE_INICIALES");
  }

  // A cashier's payout that a death cut off, whose move the machine's holdings could not
  // explain: its incident waits for a user's word, as the start's recovery leaves it.
  std::int64_t cutOffAwaitingWord(std::int64_t amount) {
    monitor::JournalEntry call;
    call.call = {"PAGO", 0, -amount, ""};
    call.id = monitor::journalCall(call.call, holdings(levels()));
    MachineLevels after = levels();
    after.cambioMonedas -= amount / 2;  // half of it gone from the change, a quarter come into the cash box:
                                        // no payout moves money so
    after.cbMonedas += amount / 4;
    monitor::keepHoldingsAfter(call.id, holdings(after));
    call.recovery = monitor::Recovery::Unexplained;
    modQZ::FilaProcesado incident = machineRow("PAGO", -amount, 0, 0, total());
    incident.estado = "ERROR";
    incident.error = "Operación interrumpida: compruebe la máquina";
    Recording recording("", false);
    recording.add("RECUPERAR_PAGO", incident);
    recording.settle(call);
    recording.commit("");
    return call.id;
  }

  // A manual charge the customer paid beyond its amount and got no change back for: the change
  // owed waits on a queued order of the monitor's own, and an incident tells of it until that
  // order is sent.
  void chargeOwingChange(std::int64_t amount, std::int64_t owed) {
    monitor::JournalEntry call;
    call.call = {"COBRO_MANUAL", 0, amount, ""};
    call.id = monitor::journalCall(call.call, holdings(levels()));
    call.outcome = monitor::JournalOutcome{true, static_cast<std::int32_t>(amount + owed), 0, 0, ""};
    monitor::journalOutcome(call.id, *call.outcome);
    change_ += amount + owed;
    Recording recording("", false);
    recording.add("COBRO_MANUAL", machineRow("COBRO_MANUAL", amount, amount + owed, 0, total()));
    const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", "", owed);
    recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, owed));
    recording.settle(call);
    recording.commit("");
  }

  // The queue's keys go on from the last order charged, as the order store's would.
  void keepQueueKeys() {
    database_.execute("DELETE FROM sqlite_sequence WHERE name = 'Cola'");
    database_.prepare("INSERT INTO sqlite_sequence (name, seq) VALUES ('Cola', ?1)").bind(1, lastQueued_).run();
  }

  // The word a payout user gave on such a call: the whole amount went out.
  void wordOn(std::int64_t callId) {
    monitor::JournalEntry call = *monitor::journalEntry(callId);
    const std::int64_t amount = -call.call.amount;
    call.recovery = monitor::Recovery::Confirmed;
    call.outcome = monitor::JournalOutcome{true, 0, static_cast<std::int32_t>(amount), 0, std::string("Según ") + kCashier};
    change_ -= amount;
    Recording recording("", false);
    recording.add("RECUPERAR_PAGO", machineRow("PAGO", -amount, 0, amount, total()));
    recording.settle(call);
    recording.commit("");
  }

 private:
  std::int64_t total() const { return change_; }

  // The machine keeps what it takes in as change, seven tenths of it in notes, until a closing
  // brings the change down to its level: enough for the levels a closing reads and the
  // holdings the journal keeps.
  MachineLevels levels() const {
    const std::int64_t notes = change_ * 7 / 10 / kNote * kNote;
    return {change_ - notes, notes, 0, 0};
  }

  static MachineHoldings holdings(const MachineLevels& levels) {
    return MachineHoldings({{1, levels.cambioMonedas, levels.cbMonedas},
                            {2, 0, 0},
                            {5, 0, 0},
                            {10, 0, 0},
                            {20, 0, 0},
                            {50, 0, 0},
                            {100, 0, 0},
                            {200, 0, 0},
                            {500, 0, 0},
                            {kNote, levels.cambioBilletes / kNote, levels.cbBilletes / kNote},
                            {2000, 0, 0},
                            {5000, 0, 0}});
  }

  void enter(const char* place) {
    access_.reset();
    access_.bind(1, monitor::formatStoredDate(now)).bind(2, kCashier).bind(3, place);
    access_.run();
  }

  // A till's order passes the order history and the queue; every movement is one journaled
  // call booked by one row.
  void book(const Movement& movement) {
    const std::string stored = monitor::formatStoredDate(now);
    const std::string ticket = movement.tillOrder ? "T" + std::to_string(movementNumber_) : movement.operation;
    const int till = 1 + static_cast<int>(movementNumber_ % 3);
    std::int32_t queueId = 0;
    if (movement.tillOrder) {
      queueId = ++lastQueued_;
      history_.reset();
      history_.bind(1, monitor::firstCharacters(std::to_string(now.year) + "/" + ticket + "//" + std::to_string(till) +
                                                    " " + GlobalVars::FormatoImporte(movement.importeVenta),
                                                50));
      history_.bind(2, stored);
      history_.run();
    }
    const std::string holdingsBefore = holdings(levels()).text();
    change_ += movement.paidIn - movement.paidOut;

    row_.reset();
    row_.bind(1, stored)
        .bind(2, movement.importeVenta)
        .bind(3, movement.paidIn)
        .bind(4, movement.paidOut)
        .bind(5, movement.estado)
        .bind(6, ticket)
        .bind(7, movement.tillOrder ? till : 0)
        .bind(8, movement.tillOrder ? "TPV" + std::to_string(till) : std::string(modQZ::kMachineTerminal))
        .bind(9, movement.tillOrder ? "V0" + std::to_string(till) : std::string())
        .bind(10, movement.formapago)
        .bind(11, movement.error)
        .bind(12, total())
        .bind(13, queueId)
        .bind(14, movement.tillOrder ? "ZEVive" : kCashier);
    row_.run();

    const bool ok = movement.estado == "OK";
    call_.reset();
    call_.bind(1, stored)
        .bind(2, movement.operation)
        .bind(3, queueId)
        .bind(4, movement.importeVenta)
        .bind(5, holdingsBefore)
        .bind(6, ok ? 1 : 0)
        .bind(7, movement.paidIn)
        .bind(8, movement.paidOut)
        .bind(9, movement.code)
        .bind(10, ok ? std::string() : movement.error.substr(movement.error.find(" - ") + 3))
        .bind(11, std::to_string(database_.lastInsertId()));
    call_.run();
  }

  Database& database_;
  Statement history_;
  Statement row_;
  Statement call_;
  Statement access_;
  std::int64_t movementNumber_ = 0;
  std::int32_t lastQueued_ = 0;
  std::int64_t change_ = kChangeLevel;
};

}  // namespace

void writeShopTrade(const ShopSize& size) {
  Database& database = modQZ::ConexionBD();
  Shop shop(database);
  monitor::setClock([&shop] { return shop.now; });
  int day = 0;
  for (int closing = 1; closing <= size.closings; ++closing, ++day) {
    shop.trade(day, ShopSize::kMovementsPerPeriod);
    if (ShopSize::archivesBefore(closing)) shop.archiveIncidents();
    if (ShopSize::wordBefore(closing)) shop.wordOn(shop.cutOffAwaitingWord(2500));
    if (size.owesChangeBefore(closing)) shop.chargeOwingChange(4000, 1000);
    shop.now = secondsLater(shop.now, 3600);
    shop.close();
  }
  for (int traded = 0; traded < ShopSize::kOpenMovements; traded += ShopSize::kMovementsPerPeriod, ++day) {
    shop.trade(day, ShopSize::kMovementsPerPeriod);
  }
  for (int waiting = 1; waiting <= ShopSize::kAwaitingWord; ++waiting) shop.cutOffAwaitingWord(1000 * waiting);
  for (int owing = 1; owing <= ShopSize::kChangeOwed; ++owing) shop.chargeOwingChange(2000 * owing, 500);
  shop.keepQueueKeys();
  monitor::setClock({});
}
