#include "monitor/queue/ExitBalance.h"

#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/ConnectionBalance.h"
#include "monitor/queue/MachineJournal.h"
#include "tests/monitor/machine/MachineLevelsFixture.h"

namespace {

class ExitBalanceTest : public MachineLevelsTest {
 protected:
  std::string savedExit() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); }
};

}  // namespace

TEST_F(ExitBalanceTest, WhileNotConnectedNothingIsReadAndTheExitBalanceStays) {
  answerLevels(2, "100", "7");
  answerLevels(3, "100", "1");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "800");
  window.conectado = false;
  for (std::int32_t selection = -1; selection <= 7; ++selection) {
    EXPECT_EQ(modTessivane::ObtenerSaldo("", selection), 0);
  }
  answerLevels(2, "100", "9");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "800");
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"GetLevels 3", "GetLevels 2"}));
}

TEST_F(ExitBalanceTest, OnlyACompleteReadingIsStoredAsTheExitBalance) {
  answerLevels(2, "100", "7");
  modTessivane::GuardaSaldoExit();  // the cash box cannot be read
  EXPECT_EQ(savedExit(), "none");
  answerLevels(3, "500", "2");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "1700");
}

// A machine that holds 9.00, after a lost-link charge that took 5.00 and a call that never told
// its outcome: a connection shows only what no booked call explains.
TEST_F(ExitBalanceTest, AConnectionComparesWithTheExitBalanceAndEveryCallBookedSince) {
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
    EXPECT_EQ(savedExit(), "900");
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", ""), "2");
  }
}
