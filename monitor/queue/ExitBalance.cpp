#include "monitor/queue/ExitBalance.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "monitor/foundation/Database.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/MachineJournal.h"

namespace modTessivane {

namespace {

const char* const kSubkey = "Morvantile\\Tessivane";
// The journal's last row when Saldo_Exit was read: the calls after it are not in that balance.
const char* const kExitJournalRow = "Saldo_Exit_Diario";

}  // namespace

std::optional<std::int64_t> journalRowBeforeReading() {
  try {
    return monitor::lastJournalRow();
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
}

void GuardaSaldoExit() {
  if (!Conectado()) return;
  // The journal's last row before the reading: no call runs while the machine is read, so the
  // reading holds what every call up to that row moved, and none after it.
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  if (const std::optional<std::int32_t> balance = ObtenerSaldoCompleto("GUARDASALDOEXIT", 0)) {
    GuardaSaldoExit({*balance, row});
  }
}

void GuardaSaldoExit(const ExitBalanceReading& reading) {
  const std::string balance = std::to_string(reading.balance);
  // The row is forgotten while the balance changes, so a death between the two writes never
  // pairs a balance with another reading's row; beside the same balance, the row before is as
  // true as the new one until it is written.
  if (!reading.journalRow || modRegistry::LeerClave(kSubkey, "Saldo_Exit", "") != balance) {
    modRegistry::BorrarClave(kSubkey, kExitJournalRow);
  }
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit", balance);
  if (reading.journalRow) modRegistry::GuardarClave(kSubkey, kExitJournalRow, std::to_string(*reading.journalRow));
}

std::int64_t saldoExitEsperado() {
  const std::int64_t saldoExit = std::strtoll(modRegistry::LeerClave(kSubkey, "Saldo_Exit", "0").c_str(), nullptr, 10);
  const std::string rowText = modRegistry::LeerClave(kSubkey, kExitJournalRow, "");
  std::int64_t row = 0;
  const auto [end, error] = std::from_chars(rowText.data(), rowText.data() + rowText.size(), row);
  if (rowText.empty() || error != std::errc() || end != rowText.data() + rowText.size()) return saldoExit;
  try {
    return saldoExit + monitor::netMovedAfter(row);
  } catch (const DatabaseError& failure) {
    modQZ::EscribirLog("SALDO_EXIT_DIARIO_ERROR_" + std::to_string(failure.code()) + " - " + failure.description());
    return saldoExit;
  }
}

}  // namespace modTessivane
