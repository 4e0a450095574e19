#include "monitor/foundation/EarlierClosings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/Database.h"

namespace modQZ {

namespace {

// A journaled call that closed a period: a closing or a cash-box control the machine carried
// out.
struct ClosingCall {
  std::int64_t id = 0;
  std::string fecha;
  std::string booked;
};

struct Closing {
  std::int64_t idCierre = 0;
  std::string fecha;
};

std::vector<ClosingCall> closingCalls(Database& database) {
  Statement calls = database.prepare(
      "SELECT id, coalesce(fecha, ''), coalesce(booked, '') FROM MachineJournal "
      "WHERE operation IN ('ARQUEOCAJA', 'VACIADOCAJONES') AND ok = 1 ORDER BY id");
  std::vector<ClosingCall> found;
  while (calls.step()) found.push_back({calls.integer(0), calls.text(1), calls.text(2)});
  return found;
}

std::vector<Closing> unplacedClosings(Database& database) {
  Statement closings =
      database.prepare("SELECT idCierre, coalesce(fecha, '') FROM Cierres WHERE ultimaLlamada IS NULL ORDER BY idCierre");
  std::vector<Closing> found;
  while (closings.step()) found.push_back({closings.integer(0), closings.text(1)});
  return found;
}

bool books(const ClosingCall& call, std::int64_t key) {
  return ("," + call.booked + ",").find("," + std::to_string(key) + ",") != std::string::npos;
}

// The closing's cash count, which its own call booked.
std::vector<std::int64_t> cashCountRows(Database& database, std::int64_t idCierre) {
  Statement rows = database.prepare(
      "SELECT idQZ FROM Procesados WHERE idCierre = ?1 AND terminal = 'QZ' AND id1 IN ('ARQUEOCAJA', 'VACIADOCAJONES')");
  rows.bind(1, idCierre);
  std::vector<std::int64_t> keys;
  while (rows.step()) keys.push_back(rows.integer(0));
  return keys;
}

// Closings dated without the time (the SINHORA setting) keep only their day.
bool dayOnly(const std::string& fecha) { return fecha.size() < 19 || fecha.compare(11, 8, "00:00:00") == 0; }

// The call of a closing, among the calls made after the previous closing's (`after`): the one
// that booked its cash count; else the last made before the closing was written, or, for a
// closing dated by its day only, the first made that day or before.
std::optional<std::int64_t> callOf(Database& database, const Closing& closing, const std::vector<ClosingCall>& calls,
                                   std::int64_t after) {
  for (const std::int64_t key : cashCountRows(database, closing.idCierre)) {
    for (const ClosingCall& call : calls) {
      if (call.id > after && books(call, key)) return call.id;
    }
  }
  const bool byDay = dayOnly(closing.fecha);
  const std::string day = closing.fecha.substr(0, 10);
  std::optional<std::int64_t> found;
  for (const ClosingCall& call : calls) {
    if (call.id <= after) continue;
    if (byDay ? call.fecha.substr(0, 10) > day : call.fecha > closing.fecha) break;
    found = call.id;
    if (byDay) break;
  }
  return found;
}

// Each closing without its last call gets its own call; one that no call tells of follows the
// previous closing's (0: it was made before the journal began).
void placeClosings(Database& database) {
  const std::vector<ClosingCall> calls = closingCalls(database);
  Statement previous = database.prepare(
      "SELECT coalesce(max(ultimaLlamada), 0) FROM Cierres WHERE idCierre < ?1 AND ultimaLlamada IS NOT NULL");
  Statement place = database.prepare("UPDATE Cierres SET ultimaLlamada = ?2 WHERE idCierre = ?1");
  for (const Closing& closing : unplacedClosings(database)) {
    previous.bind(1, closing.idCierre);
    previous.step();
    const std::int64_t after = previous.integer(0);
    previous.reset();
    place.bind(1, closing.idCierre).bind(2, callOf(database, closing, calls, after).value_or(after));
    place.run();
    place.reset();
  }
}

// A discarded or archived incident was never counted by the closings of an earlier version:
// its money goes into the open period, marked as the period the machine's calls put it in (by
// the call that booked it, or, for a row the journal does not know, by the closings that took
// the rows written after it).
constexpr const char* kCountDiscardedMoney =
    "UPDATE Procesados SET periodo = 0, tardioDe = CASE "
    "WHEN coalesce(cobrado, 0) = 0 AND coalesce(devuelto, 0) = 0 THEN 0 "
    "WHEN EXISTS (SELECT 1 FROM MachineJournal j WHERE instr(',' || j.booked || ',', ',' || Procesados.idQZ || ',') > 0) "
    "THEN coalesce((SELECT min(c.idCierre) FROM Cierres c WHERE c.ultimaLlamada >= (SELECT min(j.id) FROM "
    "MachineJournal j WHERE instr(',' || j.booked || ',', ',' || Procesados.idQZ || ',') > 0)), 0) "
    "ELSE coalesce((SELECT min(p.idCierre) FROM Procesados p WHERE p.idCierre > 0 AND p.idQZ > Procesados.idQZ), 0) "
    "END WHERE idCierre = -1 AND periodo IN (-1, 0)";

}  // namespace

bool earlierClosingsToPlace(Database& database) {
  Statement due = database.prepare(
      "SELECT 1 FROM Cierres WHERE ultimaLlamada IS NULL UNION ALL SELECT 1 FROM Procesados WHERE periodo = -1 LIMIT 1");
  return due.step();
}

void placeEarlierClosings(Database& database) {
  placeClosings(database);
  database.execute(kCountDiscardedMoney);
}

}  // namespace modQZ
