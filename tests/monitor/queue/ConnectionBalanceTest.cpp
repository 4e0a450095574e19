#include "monitor/queue/ConnectionBalance.h"

#include <algorithm>
#include <string>
#include <vector>

#include "monitor/foundation/Registry.h"
#include "monitor/queue/MachineJournal.h"
#include "tests/monitor/machine/MachineLevelsFixture.h"

namespace {

class ConnectionBalanceTest : public MachineLevelsTest {};

}  // namespace

// A machine that holds 9.00, after a lost-link charge that took 5.00 and a call that never told
// its outcome: a connection shows only what no booked call explains.
TEST_F(ConnectionBalanceTest, AConnectionComparesWithTheExitBalanceAndEveryCallBookedSince) {
  openDatabase();
  answerLevels(2, "100", "9");
  answerLevels(3, "100", "0");
  const std::int64_t lost = monitor::journalCall({"ENVIARQZ", 1, 1250, ""}, std::nullopt);
  monitor::journalOutcome(lost, {false, 500, 0, 1, "Se ha perdido la conexión con la máquina"});
  monitor::journalCall({"PAGO", 0, 300, "Proveedor"}, std::nullopt);  // counts nothing: no outcome
  struct Case {
    const char* what;
    const char* exitRow;  // stored with Saldo_Exit (4.00); nullptr: none
    std::optional<std::int64_t> expected;
    const char* shown;  // the balances the message shows; nullptr: none
  };
  const Case cases[] = {
      {"stored before the charge, which explains the difference", "0", std::nullopt, nullptr},
      {"stored after it: the difference is shown", "2", std::nullopt, "Registrado: 4.00\nSaldo Actual: 9.00"},
      {"stored by a version that kept no row", nullptr, std::nullopt, "Registrado: 4.00\nSaldo Actual: 9.00"},
      {"a row that is no number", "1a", std::nullopt, "Registrado: 4.00\nSaldo Actual: 9.00"},
      {"a death inside a call: what the journal expects", "0", 900, nullptr},
      {"a death inside a call that explains less", "0", 850, "Registrado: 8.50\nSaldo Actual: 9.00"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit", "400");
    modRegistry::BorrarClave("Morvantile\\Tessivane", "Saldo_Exit_Diario");
    if (test.exitRow) modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", test.exitRow);
    if (test.shown) messages.expect("Inicialización", test.shown);
    modTessivane::comprobarSaldo(test.expected);
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", ""), "900");
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", ""), "2");
  }
}

// Only a complete reading is compared and stored; the first one opens the period's balance,
// and a difference is logged as it is shown.
TEST_F(ConnectionBalanceTest, AnIncompleteReadingChangesNothingAndTheFirstCompleteOneOpensThePeriod) {
  openDatabase();
  const auto stored = [](const char* name) { return modRegistry::LeerClave("Morvantile\\Tessivane", name, "none"); };
  answerLevels(2, "100", "9");  // the cash box cannot be read
  modTessivane::comprobarSaldo(900);
  EXPECT_EQ(stored("Saldo_Exit"), "none");
  EXPECT_EQ(stored("Saldo_Inicial"), "none");

  answerLevels(3, "100", "0");
  modTessivane::comprobarSaldo(900);
  EXPECT_EQ(stored("Saldo_Inicial"), "900");

  answerLevels(2, "100", "7");
  messages.expect("Inicialización", "Registrado: 9.00\nSaldo Actual: 7.00");
  modTessivane::comprobarSaldo(900);
  EXPECT_EQ(stored("Saldo_Exit"), "700");
  EXPECT_EQ(stored("Saldo_Inicial"), "900");
  const std::vector<std::string> lines = dayLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), ">>> Último Saldo Registrado: 9.00 -- Saldo Actual: 7.00"), lines.end());
}
