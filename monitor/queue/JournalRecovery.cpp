#include "monitor/queue/JournalRecovery.h"

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"

namespace modTessivane {

namespace {

void settleOperation(const monitor::JournalEntry& entry) {
  const monitor::JournalOutcome outcome = entry.outcome.value_or(monitor::JournalOutcome{});
  modQZ::EscribirLog("RECUPERAR_DIARIO_" + std::to_string(entry.id) + "_" + entry.call.operation +
                     (entry.outcome ? "_DEVUELTO" : "_INTERRUMPIDO") + ": VALUEINCENTS=" +
                     std::to_string(entry.call.amount) + " PAIDINVALUE=" + std::to_string(outcome.paidIn) +
                     " PAIDOUTVALUE=" + std::to_string(outcome.paidOut));
  modQZ::FilaProcesado row;
  row.fechaVenta = monitor::now();
  row.importeVenta = entry.call.amount;
  row.cobrado = outcome.paidIn;
  row.devuelto = outcome.paidOut;
  row.estado = "ERROR";
  row.id1 = entry.call.operation;
  row.terminal = modQZ::kMachineTerminal;
  row.error = "Operación interrumpida: compruebe la máquina";
  Database& database = modQZ::ConexionBD();
  database.begin();
  modQZ::AñadirProcesado("RECUPERAR_" + entry.call.operation, row);
  monitor::resolveJournal(entry.id);
  database.commit();
}

void logFailure(const std::string& head, const DatabaseError& error) {
  modQZ::EscribirLog(head + "_ERROR_" + std::to_string(error.code()) + " - " + error.description());
}

}  // namespace

void settleInterruptedCalls() {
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
      if (entry.call.operation == kQueueChargeOperation) {
        settleInterruptedQueueCharge(entry);
      } else if (entry.call.operation == kGroupedChargeOperation) {
        settleInterruptedGroupedCharge(entry);
      } else {
        settleOperation(entry);
      }
    } catch (const DatabaseError& error) {
      logFailure("RECUPERAR_DIARIO_" + std::to_string(entry.id), error);
      database.rollbackIfOpen();
    }
  }
}

}  // namespace modTessivane
