/*
 * Checks ObtenerSaldo and ObtenerSaldoCompleto against a fake machine whose GetLevels answers are
 * set per kind as comma-separated denominations and levels. The fake records its calls and can
 * fail with a set error code, while the fixture's messages check what is shown. The last test
 * checks the line each Log call writes to the day's log.
 */
#include "monitor/machine/MachineBalance.h"

#include "monitor/machine/MachineCallLog.h"
#include "tests/monitor/machine/MachineLevelsFixture.h"

namespace {

class MachineBalanceTest : public MachineLevelsTest {};

}  // namespace

TEST_F(MachineBalanceTest, EachSelectionSumsItsShareOfTheLevels) {
  // Change: 2 coins of 200 (a coin), 1 note of 201, nothing of 50. Cash box: 3 of 500, 4 of 10.
  answerLevels(2, "50,200,201", "0,2,1");
  answerLevels(3, "10,500", "4,3");
  // 601 is 400 + 201, and 1540 is 40 + 1500. Selections 1 to 3 give the change's total, coins and
  // notes, and 4 to 6 give the cash box's; 7 and -1 give 0.
  const std::int32_t expected[] = {400 + 201 + 1500 + 40, 601, 400, 201, 1540, 40, 1500, 0, 0};
  const std::int32_t selections[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
  for (std::size_t index = 0; index < std::size(selections); ++index) {
    // Cleared every round, so after the loop the list holds only selection -1's calls.
    fake().calls.clear();
    EXPECT_EQ(modTessivane::ObtenerSaldo("TEST", selections[index]), expected[index]) << selections[index];
  }
  EXPECT_TRUE(fake().calls.empty()) << "selection -1 called the machine";
  fake().calls.clear();
  modTessivane::ObtenerSaldo("TEST", 0);
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"GetLevels 3", "GetLevels 2"}));
}

TEST_F(MachineBalanceTest, EmptyListsAndLevelsOfZeroOrLessAddNothing) {
  answerLevels(2, "", "");
  answerLevels(3, "100,2000,5", "0,-3,0");
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 0);
  // A missing level counts as nothing, so only 500 × 1 is added; more levels than denominations is
  // refused below.
  answerLevels(2, "500,200", "1");  // more denominations than levels
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 1), 500);
}

TEST_F(MachineBalanceTest, AFailedCashBoxReadingIsSilentAndLeavesTheChange) {
  answerLevels(2, "100", "7");
  fake().errorCode = 3;
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 0), std::nullopt);
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 1), 700);
}

TEST_F(MachineBalanceTest, AFailedChangeReadingIsShownOnlyWithAnErrorCode) {
  answerLevels(3, "100", "7");
  fake().errorCode = 0;  // cancelled: nothing shown
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  fake().errorCode = 4;
  messages.expect("Operación anulada", "fake machine error");
  EXPECT_EQ(modTessivane::ObtenerSaldo("", 0), 700);
  // Selection 4 needs only the cash box, so the failing change reading is not made and no second
  // message is expected.
  EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 4), 700);
}

TEST_F(MachineBalanceTest, AReadingThatMakesNoSenseIsShownAndGivesZero) {
  struct Case {
    const char* denominations;
    const char* levels;
    const char* error;
  };
  // The 50000 × 50000 = 2500000000 and 2000000000 + 2000000000 totals both pass the 32-bit limit.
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

TEST_F(MachineBalanceTest, EachCallLogsOneLineOfKeysAndValues) {
  modTessivane::LogCharge("ENVIARQZ_17", 1250, 2000, 750, "OK");
  modTessivane::LogConnect("", "OK");
  modTessivane::LogGetLevels("", 2, "100,200", "3,0", "OK");
  modTessivane::LogChange("DARCAMBIO", 1000, 1000, "CANCEL");
  modTessivane::LogAddChange("AÑADIRCAMBIO", 500, "ERROR_12");
  modTessivane::LogPay("PAGO", -300, 0, "OK");
  modTessivane::LogCashBoxControl("CIERRE", 15, 100, 2000, 5000, "OK");
  modTessivane::LogEmptyCB("", 1, 2000, "OK");
  // A line is QZ, the call, the label when not empty and the result joined by underscores, then
  // KEY=value pairs after a colon; LogConnect has none, so no colon.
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
