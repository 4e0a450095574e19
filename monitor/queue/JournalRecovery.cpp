#include "monitor/queue/JournalRecovery.h"

#include <algorithm>
#include <chrono>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/MachineBalance.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/ModTessivane.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

using monitor::HoldingsMove;
using monitor::JournalEntry;
using monitor::JournalOutcome;

const char* const kInterruptedOperation = "Operación interrumpida: compruebe la máquina";

std::string text(std::int64_t number) { return std::to_string(number); }

void logFailure(const std::string& head, const DatabaseError& error) {
  modQZ::EscribirLog(head + "_ERROR_" + text(error.code()) + " - " + error.description());
}

// An operation's call settled by one incident row of its code: estado "ERROR", Terminal "QZ",
// the amounts its outcome holds.
void settleWithIncident(const JournalEntry& call, std::optional<std::int64_t> balance) {
  const JournalOutcome outcome = call.outcome.value_or(JournalOutcome{});
  modQZ::FilaProcesado row =
      machineRow(call.call.operation, call.call.amount, outcome.paidIn, outcome.paidOut, balance);
  row.estado = "ERROR";
  row.error = kInterruptedOperation;
  Recording recording("", false);
  recording.add("RECUPERAR_" + call.call.operation, row);
  recording.settle(call);
  recording.commit("");
}

void settleReturnedOperation(const JournalEntry& entry) {
  const JournalOutcome& outcome = *entry.outcome;
  modQZ::EscribirLog("RECUPERAR_DIARIO_" + text(entry.id) + "_" + entry.call.operation +
                     "_DEVUELTO: VALUEINCENTS=" + text(entry.call.amount) + " PAIDINVALUE=" + text(outcome.paidIn) +
                     " PAIDOUTVALUE=" + text(outcome.paidOut));
  settleWithIncident(entry, std::nullopt);
}

// What a call of the operation moves at the machine when it does all it was asked; nothing
// when that was not fixed before the call.
std::optional<std::int64_t> expectedMove(const monitor::JournalCall& call, std::int64_t moved) {
  if (call.operation == kQueueChargeOperation || call.operation == monitor::kGroupedChargeOperation) {
    return call.amount;
  }
  if (call.operation == "COBRO_MANUAL" && call.amount != 0) return call.amount;
  // Without an amount, whatever the customer put in is the charge.
  if (call.operation == "COBRO_MANUAL" && moved > 0) return moved;
  if (call.operation == "PAGO" || call.operation == "PAGO_CAMBIO") return -call.amount;
  return std::nullopt;
}

// An operation that did all it was asked, booked with the rows the operation itself writes.
void recordCompletedOperation(const JournalEntry& call, std::int64_t balance) {
  const JournalOutcome& outcome = *call.outcome;
  const auto amount = static_cast<std::int32_t>(call.call.amount);
  cashierRows::OutcomeRows rows;
  if (call.call.operation == "COBRO_MANUAL") {
    rows = cashierRows::cobroManual(amount, call.call.reference, outcome, balance);
  } else if (call.call.operation == "PAGO") {
    rows = cashierRows::pago(amount, call.call.reference, outcome, balance);
  } else {
    rows = cashierRows::cambioDevuelto(amount, outcome, balance);
  }
  Recording recording("", false);
  for (const cashierRows::OutcomeRow& row : rows) recording.add("RECUPERAR_" + row.tag, row.row);
  recording.settle(call);
  recording.commit("");
}

// How a call of each kind that a crash left running is booked once the holdings tell: when it
// did all it was asked, and when it moved something else (or nothing is known).
struct InterruptedCallBooking {
  void (*completed)(const JournalEntry& call, std::int64_t balance);
  void (*kept)(const JournalEntry& call, std::optional<std::int64_t> balance);
};

InterruptedCallBooking bookingOf(const std::string& operation) {
  if (operation == kQueueChargeOperation) return {recordInterruptedQueueCharge, keepInterruptedQueueCharge};
  if (operation == monitor::kGroupedChargeOperation) {
    return {recordInterruptedGroupedCharge, keepInterruptedGroupedCharge};
  }
  return {recordCompletedOperation, settleWithIncident};
}

// The day log's name of a call: a queue charge by its order, any other by its operation.
std::string recoveryHead(const JournalEntry& entry) {
  return "RECUPERAR_DIARIO_" + text(entry.id) + "_" +
         (entry.call.operation == kQueueChargeOperation ? text(entry.call.queueId) : entry.call.operation);
}

void settleRunning(const JournalEntry& entry, const std::optional<HoldingsMove>& move) {
  const std::string head = recoveryHead(entry);
  const InterruptedCallBooking booking = bookingOf(entry.call.operation);
  JournalEntry settled = entry;
  if (!move) {
    modQZ::EscribirLog(head + "_INTERRUMPIDO: VALUEINCENTS=" + text(entry.call.amount));
    settled.recovery = monitor::Recovery::Unknown;
    booking.kept(settled, std::nullopt);
    return;
  }
  settled.outcome = move->outcome(expectedMove(entry.call, move->moved));
  settled.recovery = monitor::Recovery::FromHoldings;
  modQZ::EscribirLog(head + "_SEGUN_SALDO: VALUEINCENTS=" + text(entry.call.amount) +
                     " MOVEDVALUE=" + text(move->moved));
  if (settled.outcome->ok) {
    booking.completed(settled, move->total);
  } else if (move->moved == 0) {
    Recording recording("", false);
    recording.settle(settled);
    recording.commit(head + "_SIN_MOVIMIENTO");
  } else {
    booking.kept(settled, move->total);
  }
}

void settleReturned(const JournalEntry& entry) {
  if (entry.call.operation == kQueueChargeOperation) {
    settleReturnedQueueCharge(entry);
  } else if (entry.call.operation == monitor::kGroupedChargeOperation) {
    settleReturnedGroupedCharge(entry);
  } else {
    settleReturnedOperation(entry);
  }
}

// What the machine's holdings tell of a call left running: nothing when the machine could not
// be read before the call or now, or when a later call has moved its money since.
std::optional<HoldingsMove> holdingsMove(const JournalEntry& entry,
                                         const std::optional<monitor::MachineHoldings>& holdings) {
  if (!entry.holdingsBefore || !holdings || monitor::hasLaterCall(entry.id)) return std::nullopt;
  return HoldingsMove{holdings->total() - entry.holdingsBefore->total(), holdings->total()};
}

// A database that refused a recording or a settlement is asked again at the next pass, then at
// this pace while it refuses: passes come every millisecond while the window is busy.
constexpr std::chrono::seconds kRetryInterval{2};

// The calls whose recording the database refused, the calls a crash left running that wait for
// the machine, and when they are next tried.
struct HeldCalls {
  std::vector<JournalEntry> calls;
  std::vector<std::int64_t> running;
  std::chrono::steady_clock::time_point due;
};

HeldCalls& held() {
  static HeldCalls heldCalls;
  return heldCalls;
}

void retryLater() { held().due = std::chrono::steady_clock::now() + kRetryInterval; }

// The orders a held call covers stay queued but turn manual, and the call keeps its outcome,
// all or nothing.
void markHeld(const std::vector<JournalEntry>& calls, const std::vector<std::int32_t>& orders,
              const std::string& family) {
  Database& database = modQZ::ConexionBD();
  try {
    database.begin();
    for (const JournalEntry& call : calls) {
      if (call.outcome) monitor::keepOutcome(call.id, *call.outcome);
    }
    marcarManual(orders);
    database.commit();
    std::string names;
    for (const std::int32_t order : orders) names += (names.empty() ? "" : ",") + text(order);
    modQZ::EscribirLog(family + "_SIN_REGISTRAR_MANUAL: " + names);
  } catch (const DatabaseError& error) {
    database.rollbackIfOpen();
    logFailure(family + "_SIN_REGISTRAR_MANUAL", error);
  }
}

}  // namespace

void settleInterruptedCalls() {
  held().calls.clear();
  held().running.clear();
  Database& database = modQZ::ConexionBD();
  std::vector<JournalEntry> entries;
  try {
    entries = monitor::unresolvedCalls();
  } catch (const DatabaseError& error) {
    logFailure("RECUPERAR_DIARIO", error);
    return;
  }
  for (const JournalEntry& entry : entries) {
    if (!entry.outcome) {
      held().running.push_back(entry.id);
      continue;
    }
    try {
      settleReturned(entry);
    } catch (const DatabaseError& error) {
      logFailure("RECUPERAR_DIARIO_" + text(entry.id), error);
      database.rollbackIfOpen();
    }
  }
}

std::int64_t settleCallsAtTheMachine() {
  if (held().running.empty()) return 0;
  std::vector<std::int64_t> running;
  running.swap(held().running);
  const std::optional<monitor::MachineHoldings> holdings = machineHoldings();
  std::int64_t booked = 0;
  try {
    for (const JournalEntry& entry : monitor::unresolvedCalls()) {
      if (std::find(running.begin(), running.end(), entry.id) == running.end()) continue;
      try {
        const std::optional<HoldingsMove> move = holdingsMove(entry, holdings);
        settleRunning(entry, move);
        if (move) booked += move->moved;
      } catch (const DatabaseError& error) {
        modQZ::ConexionBD().rollbackIfOpen();
        logFailure("RECUPERAR_DIARIO_" + text(entry.id), error);
        held().running.push_back(entry.id);
        retryLater();
      }
    }
  } catch (const DatabaseError& error) {
    logFailure("RECUPERAR_DIARIO", error);
    held().running = running;
    retryLater();
  }
  return booked;
}

void holdUnrecordedCalls(const std::vector<JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure) {
  logFailure(family + "_SIN_REGISTRAR", failure);
  markHeld(calls, orders, family);
  held().calls.insert(held().calls.end(), calls.begin(), calls.end());
  held().due = std::chrono::steady_clock::now();
}

bool heldCallsDue() {
  const bool waiting = !held().calls.empty() || (!held().running.empty() && Conectado());
  return waiting && std::chrono::steady_clock::now() >= held().due;
}

void retryHeldCalls() {
  if (!heldCallsDue()) return;
  if (Conectado()) settleCallsAtTheMachine();
  std::vector<JournalEntry> calls;
  calls.swap(held().calls);
  for (const JournalEntry& call : calls) {
    try {
      if (monitor::isUnresolved(call.id)) settleReturned(call);
    } catch (const DatabaseError& error) {
      modQZ::ConexionBD().rollbackIfOpen();
      logFailure("REINTENTAR_DIARIO_" + text(call.id), error);
      held().calls.push_back(call);
      retryLater();
    }
  }
}

}  // namespace modTessivane
