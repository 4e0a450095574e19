/*
 * Drives ConnectionSequence against the fake machine of MachineLevelsTest, whose calls list
 * records each machine call in order. The sequence reports the link through a callback that the
 * fixture copies into window.conectado. The tests check three paths: connecting raises the flag
 * before the balance is read and compared with Saldo_Exit; a refused connection shows and logs the
 * machine's error; leaving stores the balance and then disconnects.
 */
#include "monitor/queue/ConnectionSequence.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "monitor/foundation/Registry.h"
#include "tests/monitor/machine/MachineLevelsFixture.h"

namespace {

class ConnectionSequenceTest : public MachineLevelsTest {
 protected:
  ConnectionSequenceTest() {
    openDatabase();
    window.conectado = false;
    answerLevels(2, "100", "7");
    // Levels 7 and 1 make a balance of 8.00, which Saldo_Exit keeps in hundredths as "800".
    answerLevels(3, "100", "1");
  }

  std::string savedExit() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); }

  ConnectionSequence connection{[this](bool connected) { window.conectado = connected; }};
};

}  // namespace

// The flag is up before the balance check, which reads the machine only while connected: a
// balance other than the one the program left is shown, and the reading it was told against
// stored, the machine read once.
TEST_F(ConnectionSequenceTest, AConnectionRaisesTheFlagThenChecksTheBalanceTheProgramLeft) {
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit", "500");
  messages.expect("Inicialización", "Registrado: 5.00\nSaldo Actual: 8.00");
  connection.connect("10.0.0.7");
  EXPECT_TRUE(window.conectado);
  // The GetLevels calls come after ConnectOption, so the balance is read only once the link is up,
  // and each level is read once.
  EXPECT_THAT(fake().calls, testing::ElementsAre("Connect 10.0.0.7", "ConnectOption 1", "GetLevels 3", "GetLevels 2"));
  EXPECT_EQ(savedExit(), "800");
  EXPECT_THAT(dayLogLines(), testing::Contains("QZCONNECT_CONECTARMORVA_CONNECT_OK"));
}

TEST_F(ConnectionSequenceTest, ARefusedConnectionIsLoggedAndShownWithTheMachinesError) {
  struct Case {
    int code;
    const char* shown;
    const char* logged;
  };
  // Code 0 logs a communication error instead of the machine's code and text, while the message
  // still shows "0: " with an empty text.
  const Case cases[] = {
      {5, "Consulte con su técnico el siguiente error:\n5: fake machine error",
       ">>> Error Morvantile: 5 - fake machine error"},
      {0, "Consulte con su técnico el siguiente error:\n0: ", ">>> Error de comunicación con Morvantile"},
  };
  // With the machine unreachable, Connect fails, and ConnectOption is still sent before the
  // failure is handled.
  fake().reachable = false;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.code);
    fake().errorCode = test.code;
    fake().calls.clear();
    messages.expect("Error de Morvantile", test.shown);
    connection.connect("10.0.0.7");
    EXPECT_FALSE(window.conectado);
    EXPECT_THAT(fake().calls, testing::ElementsAre("Connect 10.0.0.7", "ConnectOption 1"));
    EXPECT_THAT(dayLogLines(), testing::Contains("QZCONNECT_CONECTARMORVA_CONNECT_ERRORQZ" + std::to_string(test.code)));
    EXPECT_THAT(dayLogLines(), testing::Contains(test.logged));
  }
  // No connection succeeded in either case, so no balance was read or stored.
  EXPECT_EQ(savedExit(), "none");
}

// The exit balance is read while the machine is still connected.
TEST_F(ConnectionSequenceTest, LeavingStoresTheExitBalanceThenDisconnects) {
  window.conectado = true;
  connection.disconnect();
  EXPECT_FALSE(window.conectado);
  // The stored 800 comes from these two reads, both taken before Disconnect.
  EXPECT_THAT(fake().calls, testing::ElementsAre("GetLevels 3", "GetLevels 2", "Disconnect"));
  EXPECT_EQ(savedExit(), "800");
  EXPECT_THAT(dayLogLines(), testing::Contains("QZCONNECT_DESCONECTARMORVA_DISCONNECT_OK"));
}
