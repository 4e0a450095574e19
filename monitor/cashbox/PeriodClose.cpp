/*
 * Closes the open cash period. One Cierres row is written from the period's totals and the machine
 * levels around the closing. The open period's rows are then stamped with that row's id, and the
 * transaction commits. Only after the commit are the closing date written to the settings file and
 * the new initial balance to the registry, so a failure there throws with the closing already
 * stored. The date helpers give the stored and the settings-file forms of one moment, both
 * following qzSinHora.
 */
#include "monitor/cashbox/PeriodClose.h"

#include <charconv>
#include <stdexcept>

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/Recording.h"
#include "platform/CLocaleFormat.h"

namespace {

constexpr std::string_view kMonitorKey = "Morvantile\\Tessivane";

// saldoQZ takes the machine total before the closing, importeCierre what it holds after, and the
// two drawer columns what the levels say left the machine.
std::int64_t insertClosing(const PeriodClosing& closing, std::int64_t call, const monitor::DateTime& date) {
  const ClosingResult result = closingResult(closing.before, closing.after);
  Database& database = modQZ::ConexionBD();
  Statement insert = database.prepare(
      "INSERT INTO Cierres (fecha, saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, "
      "cambioBilletes, cambioMonedas, cajonBilletes, cajonMonedas, tardios, ultimaLlamada) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  insert.bind(1, monitor::formatStoredDate(date))
      .bind(2, closing.saldoInicial)
      .bind(3, closing.totals.cobros)
      .bind(4, closing.totals.abonos)
      .bind(5, closing.totals.ingresos)
      .bind(6, closing.totals.pagos)
      .bind(7, closing.before.total())
      .bind(8, result.importeCierre)
      .bind(9, result.cambioBilletes)
      .bind(10, result.cambioMonedas)
      .bind(11, result.cajonBilletes)
      .bind(12, result.cajonMonedas)
      .bind(13, closing.totals.tardios)
      .bind(14, call);
  insert.run();
  return database.lastInsertId();
}

// The registers' list of the period and the count of its money: an incident taken off the list
// is counted all the same. Rows of calls made after the closing's stay in the open period, and
// the rows the closing keeps on the list stay there.
void stampOpenPeriod(std::int64_t idCierre, std::int64_t call, const PeriodClosing& closing) {
  Database& database = modQZ::ConexionBD();
  const std::vector<std::int64_t> later = monitor::keysBookedAfter(call);
  std::vector<std::int64_t> listed = later;
  listed.insert(listed.end(), closing.keptOnList.begin(), closing.keptOnList.end());
  // The excluded keys pass as one JSON array that json_each expands. Only rows still at 0 are
  // touched, so rows stamped by earlier closings stay as they are.
  Statement list = database.prepare(
      "UPDATE Procesados SET idCierre = ?1 WHERE idCierre = 0 AND idQZ NOT IN (SELECT value FROM json_each(?2))");
  list.bind(1, idCierre).bindKeys(2, listed);
  list.run();
  Statement count = database.prepare(
      "UPDATE Procesados SET periodo = ?1 WHERE periodo = 0 AND idQZ NOT IN (SELECT value FROM json_each(?2))");
  count.bind(1, idCierre).bindKeys(2, later);
  count.run();
}

}  // namespace

// Example: coins 500 before and 200 after, notes 3000 before and 1000 after. This gives
// cajonMonedas 300, cajonBilletes 2000 and importeCierre 1200, the total after.
ClosingResult closingResult(const MachineLevels& before, const MachineLevels& after) {
  return {after.total(), after.cambioMonedas, after.cambioBilletes, before.coins() - after.coins(),
          before.notes() - after.notes()};
}

std::int64_t closePeriod(const PeriodClosing& closing) {
  // The head prefixes every day-log line of this closing. The Recording sets the busy flag, and
  // when it is left without a commit it rolls back and clears that flag.
  const std::string head = "CIERRE_" + closing.kindWord;
  Recording recording(head + "_BEGINTRANS", true);
  return closePeriod(recording, closing, head);
}

std::int64_t closePeriod(Recording& recording, const PeriodClosing& closing, const std::string& head) {
  const monitor::DateTime date = closingDate();
  // With call 0 the journal's last row bounds the period, so nothing journaled so far stays in the
  // open period.
  const std::int64_t call = closing.call != 0 ? closing.call : monitor::lastJournalRow();
  const std::int64_t idCierre = insertClosing(closing, call, date);
  stampOpenPeriod(idCierre, call, closing);
  recording.commit(head + "_" + std::to_string(idCierre) + "_COMMIT");

  if (!modQZ::EscribirIni(rutaConfiguracion(), "FILTROS", "ULTCIERRE", closingDateText(date))) {
    throw std::runtime_error("no se ha podido guardar ULTCIERRE en " + rutaConfiguracion().string());
  }
  const std::string balance = std::to_string(closing.nuevoSaldoInicial);
  if (!modRegistry::GuardarClave(kMonitorKey, "Saldo_Inicial", balance)) {
    throw std::runtime_error("no se ha podido guardar Saldo_Inicial");
  }
  return idCierre;
}

std::optional<std::int64_t> leerSaldoInicial() {
  // A missing value reads as "0". from_chars takes no blank or '+' in front and must consume every
  // character, so " 12", "12abc" and a value beyond int64 all give nothing.
  const std::string text = modRegistry::LeerClave(kMonitorKey, "Saldo_Inicial", "0");
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

monitor::DateTime closingDate() {
  monitor::DateTime date = monitor::now();
  if (GlobalVars::configuracio().qzSinHora == 1) date.hour = date.minute = date.second = 0;
  return date;
}

std::string closingDateText(const monitor::DateTime& date) {
  // Only a qzSinHora of 1 drops the time. The year keeps its last two digits: day 5, month 3 and a
  // year ending in 07 give "05/03/07".
  const std::string day = platform::formatC("%02d/%02d/%02d", date.day, date.month, date.year % 100);
  if (GlobalVars::configuracio().qzSinHora == 1) return day;
  return day + platform::formatC(" %02d:%02d:%02d", date.hour, date.minute, date.second);
}
