/*
 * Checks the machine balance readings: what each selection adds up from the change (level kind 2)
 * and cash-box (kind 3) lists, which failed or nonsensical readings are shown, when the exit
 * balance is stored, how a connection weighs the machine against that balance and the call
 * journal, and the call log's line format. Each test scripts the fake's lists, then calls the
 * functions under test.
 */
#include "monitor/queue/MachineBalance.h"

#include "monitor/foundation/Registry.h"
#include "monitor/queue/ConnectionBalance.h"
#include "monitor/queue/MachineCallLog.h"
#include "monitor/queue/MachineJournal.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class MachineBalanceTest : public FoundationTest {
 protected:
  // Starts connected, because while disconnected no reading reaches the machine and every balance
  // is zero.
  MachineBalanceTest() { window.conectado = true; }

  FakeMachineObject& fake() { return machine.machine(); }
  // Scripts what the fake returns for one level kind; an unscripted kind makes that reading fail.
  void answerLevels(int kind, std::string denominations, std::string levels) {
    fake().levels[kind] = {std::move(denominations), std::move(levels)};
  }
  // The "none" default tells a balance that was never stored apart from any stored one.
  std::string savedExit() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); }

  RecordingMainWindow window;
};

}  // namespace

TEST_F(MachineBalanceTest, EachSelectionSumsItsShareOfTheLevels) {
  // Change: 2 coins of 200 (a coin), 1 note of 201, nothing of 50. Cash box: 3 of 500, 4 of 10.
  answerLevels(2, "50,200,201", "0,2,1");
  answerLevels(3, "10,500", "4,3");
  // Selections: 0 is both parts, 1 the change, 2 its coins, 3 its notes, 4 the cash box, 5 its
  // coins and 6 its notes; 7 and -1 give zero. Change is 2×200 + 201 = 601 and the cash box is
  // 4×10 + 3×500 = 1540.
  const std::int32_t expected[] = {400 + 201 + 1500 + 40, 601, 400, 201, 1540, 40, 1500, 0, 0};
  const std::int32_t selections[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
  for (std::size_t index = 0; index < std::size(selections); ++index) {
    fake().calls.clear();
    EXPECT_EQ(modTessivane::ObtenerSaldo("TEST", selections[index]), expected[index]) << selections[index];
  }
  // Calls are cleared before each selection, so this sees only the last one, -1.
  EXPECT_TRUE(fake().calls.empty()) << "selection -1 called the machine";
  fake().calls.clear();
  modTessivane::ObtenerSaldo("TEST", 0);
  // A full reading asks for the cash box first.
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"GetLevels 3", "GetLevels 2"}));
}

TEST_F(MachineBalanceTest, EmptyListsAndLevelsOfZeroOrLessAddNothing) {
  answerLevels(2, "", "");
  answerLevels(3, "100,2000,5", "0,-3,0");
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 0);
  answerLevels(2, "500,200", "1");  // more denominations than levels
  // Levels pair with denominations by position, so the unpaired 200 adds nothing.
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 1), 500);
}

TEST_F(MachineBalanceTest, AFailedCashBoxReadingIsSilentAndLeavesTheChange) {
  answerLevels(2, "100", "7");
  fake().errorCode = 3;
  // The failed cash box is silent, and ObtenerSaldo gives the change, 7×100. ObtenerSaldoCompleto
  // gives no value when a part it needs fails, and selection 1 needs only the change.
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 0), std::nullopt);
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 1), 700);
}

TEST_F(MachineBalanceTest, AFailedChangeReadingIsShownOnlyWithAnErrorCode) {
  answerLevels(3, "100", "7");
  fake().errorCode = 0;  // cancelled: nothing shown
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  fake().errorCode = 4;
  // A nonzero code shows the fake's error description under this title, and the reading still
  // gives 700.
  messages.expect("Operación anulada", "fake machine error");
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 4), 700);
}

TEST_F(MachineBalanceTest, AReadingThatMakesNoSenseIsShownAndGivesZero) {
  struct Case {
    const char* denominations;
    const char* levels;
    const char* error;
  };
  // Non-numeric entries give error 13, and more levels than denominations give error 9. A product
  // or sum beyond 32 bits gives error 6: 50000×50000 = 2.5e9 and 2e9 + 2e9 = 4e9.
  const Case cases[] = {
      {"100,abc", "1,1", "13 - No coinciden los tipos"},
      {"100,200", "1,x", "13 - No coinciden los tipos"},
      {"100", "1,1", "9 - El subíndice está fuera del intervalo"},
      {"50000", "50000", "6 - Desbordamiento"},
      {"2000000000,2000000000", "1,1", "6 - Desbordamiento"},
  };
  for (const Case& row : cases) {
    answerLevels(2, row.denominations, row.levels);
    messages.expect("", std::string("Error al recuperar el saldo del Morvantile: ") + row.error);
    EXPECT_EQ(modTessivane::ObtenerSaldo("", 1), 0) << row.levels;
  }
}

TEST_F(MachineBalanceTest, WhileNotConnectedNothingIsReadAndTheExitBalanceStays) {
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
  // Only the first save reached the machine. The second, which would store 900, left 800 (7×100 +
  // 1×100).
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"GetLevels 3", "GetLevels 2"}));
}

TEST_F(MachineBalanceTest, OnlyACompleteReadingIsStoredAsTheExitBalance) {
  answerLevels(2, "100", "7");
  modTessivane::GuardaSaldoExit();  // the cash box cannot be read
  EXPECT_EQ(savedExit(), "none");
  answerLevels(3, "500", "2");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "1700");
}

// A machine that holds 9.00, after a lost-link charge that took 5.00 and a call that never told
// its outcome: a connection shows only what no booked call explains.
TEST_F(MachineBalanceTest, AConnectionComparesWithTheExitBalanceAndEveryCallBookedSince) {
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
  // The Saldo_Exit_Diario row marks what the stored balance already covers. With "0", the 5.00
  // charge is added to 4.00, which matches 9.00. With "2", no row or an unreadable one, it is not
  // added, and the gap is shown. A given expected balance replaces that sum.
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
    // Every case then stores the machine's 900 as the exit balance and 2 as its row.
    EXPECT_EQ(savedExit(), "900");
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", ""), "2");
  }
}

TEST_F(MachineBalanceTest, EachCallLogsOneLineOfKeysAndValues) {
  // Each line joins QZ and the operation, the id when it is not empty, and the result with
  // underscores, then lists the values as KEY=value after a colon. With no values, the line ends
  // at the result.
  modTessivane::LogCharge("ENVIARQZ_17", 1250, 2000, 750, "OK");
  modTessivane::LogConnect("", "OK");
  modTessivane::LogGetLevels("", 2, "100,200", "3,0", "OK");
  modTessivane::LogChange("DARCAMBIO", 1000, 1000, "CANCEL");
  modTessivane::LogAddChange("AÑADIRCAMBIO", 500, "ERROR_12");
  modTessivane::LogPay("PAGO", -300, 0, "OK");
  modTessivane::LogCashBoxControl("CIERRE", 15, 100, 2000, 5000, "OK");
  modTessivane::LogEmptyCB("", 1, 2000, "OK");
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{
                               "QZCHARGE_ENVIARQZ_17_OK: VALUEINCENTS=1250 PAIDINVALUE=2000 PAIDOUTVALUE=750",
                               "QZCONNECT_OK",
                               "QZGETLEVELS_OK: LEVELTYPE=2 NOMS=100,200 LEVELS=3,0",
                               "QZCHANGE_DARCAMBIO_CANCEL: PAIDINVALUE=1000 PAIDOUTVALUE=1000",
                               "QZADDCHANGE_AÑADIRCAMBIO_ERROR_12: PAIDINVALUE=500",
                               "QZPAY_PAGO_OK: VALUEINCENTS=-300 PAIDOUTVALUE=0",
                               "QZCASHBOXCONTROL_CIERRE_OK: COINSVALUEINCB=100 NOTESVALUEINCB=2000 REMAININGCHANGE=5000",
                               "QZEMPTYCB_OK: DEVICE=1 VALUE=2000",
                           }));
}
