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

// A connection's comparison that could not be made yet keeps the stored exit balance for it.
bool keptForComparison = false;

// The journal's row stored with Saldo_Exit; nothing when none is, or it is no number.
std::optional<std::int64_t> storedJournalRow() {
  const std::string text = modRegistry::LeerClave(kSubkey, kExitJournalRow, "");
  std::int64_t row = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return row;
}

void logJournalUnread(const DatabaseError& failure) {
  modQZ::EscribirLog("SALDO_EXIT_DIARIO_ERROR_" + std::to_string(failure.code()) + " - " + failure.description());
}

void store(std::int64_t total, std::optional<std::int64_t> journalRow) {
  const std::string balance = std::to_string(total);
  // The row is forgotten while the balance changes, so a death between the two writes never
  // pairs a balance with another reading's row; beside the same balance, the row before is as
  // true as the new one until it is written.
  if (!journalRow || modRegistry::LeerClave(kSubkey, "Saldo_Exit", "") != balance) {
    modRegistry::BorrarClave(kSubkey, kExitJournalRow);
  }
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit", balance);
  if (journalRow) modRegistry::GuardarClave(kSubkey, kExitJournalRow, std::to_string(*journalRow));
}

}  // namespace

std::optional<std::int64_t> journalRowBeforeReading() {
  try {
    return monitor::lastJournalRow();
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
}

void GuardaSaldoExit() {
  if (!Conectado() || keptForComparison) return;
  // The journal's last row before the reading: no call runs while the machine is read, so the
  // reading holds what every call up to that row moved, and none after it.
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  if (const std::optional<std::int32_t> balance = ObtenerSaldoCompleto("GUARDASALDOEXIT", 0)) {
    GuardaSaldoExit({*balance, row});
  }
}

void GuardaSaldoExit(const ExitBalanceReading& reading) {
  if (!keptForComparison) store(reading.balance, reading.journalRow);
}

void keepExitBalanceForComparison(std::optional<std::int64_t> expected) {
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  if (expected) {
    store(*expected, row);
  } else if (!keptForComparison && row && !storedJournalRow()) {
    // Only when the comparison begins to wait: the calls booked since are already journaled.
    modRegistry::GuardarClave(kSubkey, kExitJournalRow, std::to_string(*row));
  }
  keptForComparison = true;
}

void exitBalanceCompared() { keptForComparison = false; }

bool exitBalanceKept() { return keptForComparison; }

std::int64_t saldoExitEsperado() {
  const std::int64_t saldoExit = std::strtoll(modRegistry::LeerClave(kSubkey, "Saldo_Exit", "0").c_str(), nullptr, 10);
  const std::optional<std::int64_t> row = storedJournalRow();
  if (!row) return saldoExit;
  try {
    return saldoExit + monitor::netMovedAfter(*row);
  } catch (const DatabaseError& failure) {
    logJournalUnread(failure);
    return saldoExit;
  }
}

bool exitBalanceAwaitsAWord() {
  // A balance stored with no row counts no call after it (saldoExitEsperado): no word changes it.
  const std::optional<std::int64_t> row = storedJournalRow();
  if (!row) return false;
  try {
    return monitor::unreadMoveAwaitsWordAfter(*row);
  } catch (const DatabaseError& failure) {
    logJournalUnread(failure);
    return true;
  }
}

bool exitBalanceCountsCallsFrom(std::int64_t id) {
  const std::optional<std::int64_t> row = storedJournalRow();
  return row && *row < id && !exitBalanceAwaitsAWord();
}

}  // namespace modTessivane
