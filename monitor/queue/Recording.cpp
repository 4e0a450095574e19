#include "monitor/queue/Recording.h"

#include <sqlite3.h>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"

Recording::Recording(const std::string& beginLine, bool busyFlag) : busyFlag_(busyFlag) {
  if (busyFlag_) modQZ::MarcarActivo(true);
  try {
    modQZ::ConexionBD().begin();
  } catch (...) {
    if (busyFlag_) modQZ::MarcarActivo(false);
    throw;
  }
  if (!beginLine.empty()) modQZ::EscribirLog(beginLine);
}

Recording::~Recording() {
  if (!committed_) modQZ::ConexionBD().rollbackIfOpen();
  if (busyFlag_) modQZ::MarcarActivo(false);
}

std::int64_t Recording::add(const std::string& tag, const modQZ::FilaProcesado& row) {
  const std::int32_t id = modQZ::AñadirProcesado(tag, row);
  if (id == 0) throw DatabaseError(SQLITE_ERROR, "no se ha podido guardar el movimiento " + tag);
  booking_.push_back(id);
  return id;
}

void Recording::settle(const monitor::JournalEntry& call) {
  if (call.handMove) {
    modQZ::EscribirLog("MOVIMIENTO_A_MANO_" + std::to_string(call.id) + ": VALUEINCENTS=" +
                       std::to_string(call.handMove->putIn));
    add("MOVIMIENTO_A_MANO", handMoveIncident(*call.handMove, std::nullopt));
  }
  if (call.recordedByCount) markCounted(call);
  monitor::resolveJournal(call, booking_);
  markLateBookings(call.id);
  booking_.clear();
}

// Money a call moved before a closing that its booking comes after (a word, or a held booking,
// in a database from before closings waited for them) belongs to a closed period: it is booked
// in the open one, marked as that period's. A closing knows the last call made before it; one
// of an earlier version is placed by its date.
void Recording::markLateBookings(std::int64_t callId) {
  if (booking_.empty()) return;
  // The rows by their keys: a condition on idQZ's text would read every row of Procesados at each
  // booking.
  Statement mark = modQZ::ConexionBD().prepare(
      "UPDATE Procesados SET tardioDe = (SELECT coalesce(min(idCierre), 0) FROM Cierres WHERE "
      "coalesce(ultimaLlamada >= ?1, fecha > (SELECT fecha FROM MachineJournal WHERE id = ?1))) "
      "WHERE idQZ IN (SELECT value FROM json_each(?2))");
  mark.bind(1, callId).bindKeys(2, booking_);
  mark.run();
}

// The incident that awaited the count (what the call booked before it) reads as settled: it says
// what the count recorded, and waits for nothing more.
void Recording::markCounted(const monitor::JournalEntry& call) {
  Statement mark = modQZ::ConexionBD().prepare(
      "UPDATE Procesados SET estado = ?2, error = ?3 WHERE estado = 'ERROR' COLLATE BINARY AND "
      "idQZ IN (SELECT value FROM json_each(?1))");
  mark.bindKeys(1, monitor::keysBookedFor(call.id)).bind(2, modQZ::kConfirmedState).bind(3, *call.recordedByCount);
  mark.run();
}

void Recording::commit(const std::string& commitLine) {
  modQZ::ConexionBD().commit();
  committed_ = true;
  if (!commitLine.empty()) modQZ::EscribirLog(commitLine);
  if (busyFlag_) {
    modQZ::MarcarActivo(false);
    busyFlag_ = false;
  }
}

modQZ::FilaProcesado machineRow(const std::string& code, std::int64_t importeVenta, std::int64_t cobrado,
                                std::int64_t devuelto, std::optional<std::int64_t> saldoQZ) {
  modQZ::FilaProcesado row;
  row.fechaVenta = monitor::now();
  row.importeVenta = importeVenta;
  row.cobrado = cobrado;
  row.devuelto = devuelto;
  row.estado = "OK";
  row.id1 = code;
  row.terminal = modQZ::kMachineTerminal;
  row.saldoQZ = saldoQZ;
  return row;
}

modQZ::FilaProcesado handMoveIncident(const monitor::HandMove& move, std::optional<std::int64_t> saldoQZ) {
  modQZ::FilaProcesado row = machineRow(std::string(modQZ::kHandMoveCode), 0, 0, 0, saldoQZ);
  row.estado = "ERROR";
  row.error = move.figures + ": " + GlobalVars::FormatoImporte(move.putIn) + " movido a mano";
  return row;
}
