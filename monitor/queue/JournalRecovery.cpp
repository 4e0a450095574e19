#include "monitor/queue/JournalRecovery.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

void settleOperation(const monitor::JournalEntry& entry) {
  const monitor::JournalOutcome outcome = entry.outcome.value_or(monitor::JournalOutcome{});
  modQZ::EscribirLog("RECUPERAR_DIARIO_" + std::to_string(entry.id) + "_" + entry.call.operation +
                     (entry.outcome ? "_DEVUELTO" : "_INTERRUMPIDO") + ": VALUEINCENTS=" +
                     std::to_string(entry.call.amount) + " PAIDINVALUE=" + std::to_string(outcome.paidIn) +
                     " PAIDOUTVALUE=" + std::to_string(outcome.paidOut));
  modQZ::FilaProcesado row = machineRow(entry.call.operation, entry.call.amount, outcome.paidIn, outcome.paidOut,
                                        std::nullopt);
  row.estado = "ERROR";
  row.error = "Operación interrumpida: compruebe la máquina";
  Recording recording("", false);
  recording.add("RECUPERAR_" + entry.call.operation, row);
  recording.settle(entry);
  recording.commit("");
}

void logFailure(const std::string& head, const DatabaseError& error) {
  modQZ::EscribirLog(head + "_ERROR_" + std::to_string(error.code()) + " - " + error.description());
}

void settle(const monitor::JournalEntry& entry) {
  if (entry.call.operation == kQueueChargeOperation) {
    settleInterruptedQueueCharge(entry);
  } else if (entry.call.operation == monitor::kGroupedChargeOperation) {
    settleInterruptedGroupedCharge(entry);
  } else {
    settleOperation(entry);
  }
}

std::vector<monitor::JournalEntry>& heldCalls() {
  static std::vector<monitor::JournalEntry> calls;
  return calls;
}

// The orders a held call covers stay queued but turn manual, and the call keeps its outcome,
// all or nothing.
void markHeld(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
              const std::string& family) {
  Database& database = modQZ::ConexionBD();
  try {
    database.begin();
    for (const monitor::JournalEntry& call : calls) {
      if (call.outcome) monitor::keepOutcome(call.id, *call.outcome);
    }
    marcarManual(orders);
    database.commit();
    std::string names;
    for (const std::int32_t order : orders) names += (names.empty() ? "" : ",") + std::to_string(order);
    modQZ::EscribirLog(family + "_SIN_REGISTRAR_MANUAL: " + names);
  } catch (const DatabaseError& error) {
    database.rollbackIfOpen();
    logFailure(family + "_SIN_REGISTRAR_MANUAL", error);
  }
}

}  // namespace

void settleInterruptedCalls() {
  heldCalls().clear();
  Database& database = modQZ::ConexionBD();
  std::vector<monitor::JournalEntry> entries;
  try {
    entries = monitor::unresolvedCalls();
  } catch (const DatabaseError& error) {
    logFailure("RECUPERAR_DIARIO", error);
    return;
  }
  for (const monitor::JournalEntry& entry : entries) {
    try {
      settle(entry);
    } catch (const DatabaseError& error) {
      logFailure("RECUPERAR_DIARIO_" + std::to_string(entry.id), error);
      database.rollbackIfOpen();
    }
  }
}

void holdUnrecordedCalls(const std::vector<monitor::JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure) {
  logFailure(family + "_SIN_REGISTRAR", failure);
  markHeld(calls, orders, family);
  heldCalls().insert(heldCalls().end(), calls.begin(), calls.end());
}

void retryHeldCalls() {
  std::vector<monitor::JournalEntry>& calls = heldCalls();
  for (auto call = calls.begin(); call != calls.end();) {
    try {
      if (monitor::isUnresolved(call->id)) settle(*call);
      call = calls.erase(call);
    } catch (const DatabaseError& error) {
      modQZ::ConexionBD().rollbackIfOpen();
      logFailure("REINTENTAR_DIARIO_" + std::to_string(call->id), error);
      ++call;
    }
  }
}

}  // namespace modTessivane
