#include "monitor/queue/ExitBalance.h"

#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineBalance.h"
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
