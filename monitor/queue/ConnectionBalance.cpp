/*
 * Checks the machine's balance at connection against what the program left it with, and shows and
 * logs any difference. comprobarSaldo reads the machine through ObtenerSaldoCompleto, and
 * comprobarSaldoPendiente through machineHoldings. Each takes the journal's last row before
 * reading, and both share compare. compare stores the reading as the exit balance whether or not
 * it differed. It writes Saldo_Inicial only while that key still reads as "-1".
 */
#include "monitor/queue/ConnectionBalance.h"

#include <string>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Texts.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/ExitBalance.h"

namespace modTessivane {

namespace {

const char* const kSubkey = "Morvantile\\Tessivane";

void showDifference(std::int64_t left, std::int64_t balance) {
  modQZ::Mensaje(ModIdi::TextoComun("inicializacion", "Inicialización"),
                 ModIdi::TextoComun("inicializacion2",
                                    "El saldo de Morvantile ha variado desde la última vez que se ejecutó la "
                                    "aplicación:") +
                     "\n" + ModIdi::TextoComun("ultimoSaldoRegistrado", "Último Saldo Registrado:") + " " +
                     GlobalVars::FormatoImporte(left) + "\n" + ModIdi::TextoComun("saldoActual", "Saldo Actual:") +
                     " " + GlobalVars::FormatoImporte(balance),
                 0);
  modQZ::EscribirLog(">>> Último Saldo Registrado: " + GlobalVars::FormatoImporte(left) +
                     " -- Saldo Actual: " + GlobalVars::FormatoImporte(balance));
}

// The reading compared is the exit balance stored: what a difference was told against is kept,
// so a move told once is not told again, whatever a later reading does.
void compare(const ExitBalanceReading& reading, std::optional<std::int64_t> expected) {
  // A given `expected` replaces saldoExitEsperado; for example, expected 500 against a reading of
  // 480 shows both figures.
  const std::int64_t left = expected ? *expected : saldoExitEsperado();
  if (left != reading.balance) showDifference(left, reading.balance);
  exitBalanceCompared();
  GuardaSaldoExit(reading);
  if (modRegistry::LeerClave(kSubkey, "Saldo_Inicial", "-1") == "-1") {
    modRegistry::GuardarClave(kSubkey, "Saldo_Inicial", std::to_string(reading.balance));
  }
}

}  // namespace

bool comprobarSaldo(std::optional<std::int64_t> expected) {
  // Taken before the reading, so the row stored with it is the journal's last one at the time of
  // reading.
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  const std::optional<std::int32_t> balance = ObtenerSaldoCompleto("GETSALDOINICIOQZ", 0);
  if (balance) compare({*balance, row}, expected);
  // True when the machine was read, even if a difference was shown, and false when nothing was
  // compared or stored.
  return balance.has_value();
}

bool comprobarSaldoPendiente(std::optional<std::int64_t> expected) {
  const std::optional<std::int64_t> row = journalRowBeforeReading();
  const std::optional<monitor::MachineHoldings> holdings = machineHoldings();
  if (holdings) compare({holdings->total(), row}, expected);
  return holdings.has_value();
}

}  // namespace modTessivane
