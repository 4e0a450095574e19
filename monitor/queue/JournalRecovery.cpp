#include "monitor/queue/JournalRecovery.h"

#include <chrono>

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

// A database that refused a recording is asked again at the next pass, then at this pace
// while it refuses: passes come every millisecond while the window is busy.
constexpr std::chrono::seconds kRetryInterval{2};

// The calls whose recording the database refused, and when they are next tried.
struct HeldCalls {
  std::vector<monitor::JournalEntry> calls;
  std::chrono::steady_clock::time_point due;
};

HeldCalls& held() {
  static HeldCalls heldCalls;
  return heldCalls;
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
  held().calls.clear();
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
  held().calls.insert(held().calls.end(), calls.begin(), calls.end());
  held().due = std::chrono::steady_clock::now();
}

bool heldCallsDue() { return !held().calls.empty() && std::chrono::steady_clock::now() >= held().due; }

void retryHeldCalls() {
  if (!heldCallsDue()) return;
  std::vector<monitor::JournalEntry> calls;
  calls.swap(held().calls);
  for (const monitor::JournalEntry& call : calls) {
    try {
      if (monitor::isUnresolved(call.id)) settle(call);
    } catch (const DatabaseError& error) {
      modQZ::ConexionBD().rollbackIfOpen();
      logFailure("REINTENTAR_DIARIO_" + std::to_string(call.id), error);
      held().calls.push_back(call);
      held().due = std::chrono::steady_clock::now() + kRetryInterval;
    }
  }
}

}  // namespace modTessivane
