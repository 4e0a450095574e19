/*
 * Runs the connect sequence and its separate steps against the controller fixture with no window.
 * ScriptedPrompts records what the sequence tells the technician, the screen it asks for and the
 * answers given to serial questions. ConnectTyped takes address, port and seed as text from the
 * connect screen; ConnectFound takes only an address and reads port and seed from settings. Each
 * test then checks the messages, the requested screen, the frames received after login, the
 * credentials file and the machineState flags. machineState is global, so the fixture clears its
 * flags, serial and model when each test is built and clears the flags again when it ends.
 */
#include "suite/screens/ConnectSequence.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/PrivateProfile.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectSequenceForTests.h"
#include "tests/links/controller/ControllerFixture.h"
#include "tests/screens/ScriptedPrompts.h"
#include "tests/support/RefusedHostName.h"

using namespace std::chrono_literals;

namespace {

// The sequences against the controller double, without a window: what they tell the
// technician, which screen they lead to, what reached the machine. The PC has no network
// adapters unless a test gives it some.
class ConnectSequenceTest : public ControllerTest {
 protected:
  // Clears the machineState fields these tests read, since they outlive each test.
  ConnectSequenceTest() {
    setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{});
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
    machineState.serial.clear();
    machineState.modelId = 0;
  }
  // Passes nullopt for both platform overrides and clears the flags again, so tests in other
  // suites start without this suite's adapters, computer name or pending flags.
  ~ConnectSequenceTest() override {
    setPcNetworkAdapters(std::nullopt);
    setPcComputerName(std::nullopt);
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
  }

  // Returns a copy of the named scenario, so a test can change it before starting the controller.
  static fakes::DoubleMachine scenario(const char* name) { return *fakes::scenarioMachine(name); }
  // Every serial test starts from the same scenario and changes only the serial the machine
  // reports.
  void startMachineWithSerial(const std::string& serial) {
    fakes::DoubleMachine machine = scenario("mirta-torve");
    machine.serial = serial;
    startController(machine);
  }

  /// The connect screen's sequence with the double's port and seed, as typed.
  bool connectTyped(ScriptedPrompts& prompts, const wxString& seed = "1234567") {
    return ConnectSequence(prompts, true).ConnectTyped({"127.0.0.1", wxString::Format("%u", controller->port()), seed});
  }
  /// The finder's sequence to the double, the built-in port pointed at it.
  bool connectFound(ScriptedPrompts& prompts) {
    // ConnectFound takes its port from settings, so the setting is pointed at the controller
    // first; the seed also comes from settings, as the refused-login test overrides it.
    overrideSetting(settings::controllerPort, std::to_string(controller->port()));
    return ConnectSequence(prompts, true).ConnectFound("127.0.0.1");
  }

  // Keeps the frames received after login, in their order, whose text starts with the prefix; the
  // match is on text only, so "1|1" would also match a "1|18" frame.
  std::vector<std::string> framesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& frame : framesAfterLogin()) {
      if (frame.starts_with(prefix)) found.push_back(frame);
    }
    return found;
  }
  // Reads a key from the pnlConnectar section of the credentials file; "(none)" comes back when
  // nothing was saved, which the failure tests rely on.
  std::string credential(const char* key) const {
    return platform::readProfileString(folders.programFolder() / "OBXCredentials.ini", "pnlConnectar", key, "(none)");
  }
  // Exactly one screen request is allowed, and both its target and the screen it comes from are
  // checked.
  static void expectScreen(const ScriptedPrompts& prompts, ScreenId target, ScreenId from) {
    ASSERT_EQ(prompts.screens.size(), 1u);
    EXPECT_EQ(prompts.screens[0].target, target);
    EXPECT_EQ(prompts.screens[0].from, from);
  }
};

}  // namespace

// Dotted addresses come back unchanged, names are resolved, and an empty text or a name that
// cannot be resolved gives nullopt.
TEST(ConnectSequenceSteps, AHostResolvesToItsDottedAddress) {
  EXPECT_EQ(resolvedAddress("127.0.0.9"), "127.0.0.9");
  EXPECT_EQ(resolvedAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(resolvedAddress(""), std::nullopt);
  EXPECT_EQ(resolvedAddress(kRefusedHostName), std::nullopt) << "a label of 64 characters";
}

// Opening the link clears all three pending flags whether or not the login is accepted; seed 1 is
// not the machine's seed, so the first pass is refused.
TEST_F(ConnectSequenceTest, ANewConnectionForgetsWhatTheLastOneLeftPending) {
  startController();
  for (bool loggedIn : {false, true}) {
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = true;
    EXPECT_EQ(openControllerLink({"127.0.0.1", controller->port(), loggedIn ? controller->machine().seed : 1}),
              loggedIn);
    EXPECT_FALSE(machineState.networkDirty) << loggedIn;
    EXPECT_FALSE(machineState.restartPending) << loggedIn;
    EXPECT_FALSE(machineState.settingsChanged) << loggedIn;
    EXPECT_EQ(machineState.connected, loggedIn) << "a refused login leaves no connection";
  }
}

// A default machine with a pending restart reports it on command 40; readRestartState copies that
// into machineState and clears settingsChanged.
TEST_F(ConnectSequenceTest, TheRestartStateComesFromCommand40) {
  fakes::DoubleMachine machine;
  machine.restartPending = true;
  startController(machine);
  ASSERT_TRUE(openControllerLink({"127.0.0.1", controller->port(), machine.seed}));
  machineState.settingsChanged = true;
  EXPECT_TRUE(readRestartState());
  EXPECT_TRUE(machineState.restartPending);
  EXPECT_FALSE(machineState.settingsChanged) << "nothing was written in this connection yet";

  // With the scripted command 40 reply, restartPending becomes false.
  controller->script({.command = 40, .reply = "$40|1#"});
  EXPECT_TRUE(readRestartState());
  EXPECT_FALSE(machineState.restartPending);

  // The short timeout lets the unanswered command fail quickly, and readRestartState then returns
  // false.
  useReplyTimeout(100ms);
  controller->script({.command = 40, .noReply = true});
  EXPECT_FALSE(readRestartState());
}

// On a DHCP record whose gateway differs from the PC adapter's address, the gateway is replaced
// and networkDirty set; a second call, with the two now equal, leaves networkDirty false.
TEST_F(ConnectSequenceTest, AnAdoptedGatewayMarksTheRecordForWritingBack) {
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"eth0", true, "10.0.0.1"}});
  machineState.network.dhcp = true;
  machineState.network.gateway = "192.168.1.1";
  AdoptPcGatewayIntoMachine();
  EXPECT_TRUE(machineState.networkDirty);
  EXPECT_EQ(machineState.network.gateway, "10.0.0.1");

  machineState.networkDirty = false;
  AdoptPcGatewayIntoMachine();
  EXPECT_FALSE(machineState.networkDirty) << "the machine has the PC's gateway now";
}

TEST_F(ConnectSequenceTest, EachSequenceTakesItsStepsInItsOrderToTheMainMenuAndKeepsTheConnection) {
  const struct {
    bool found;
    const char* keptAddress;
    std::vector<std::string> frames;
  } rows[] = {
      {false, "localhost", {"1|8", "82", "40", "88", "90", "92|0", "92|1"}},  // serial, network, restart, devices
      {true, "127.0.0.1", {"82", "1|8", "40", "88", "90", "92|0", "92|1"}},   // network first
  };
  for (const auto& row : rows) {
    startController(scenario("mirta-torve"));
    ScriptedPrompts prompts;
    EXPECT_TRUE(row.found ? connectFound(prompts)
                          : ConnectSequence(prompts, true)
                                .ConnectTyped({"localhost", wxString::Format("%u", controller->port()), "1234567"}));
    EXPECT_TRUE(prompts.told.empty()) << row.found;
    expectScreen(prompts, ScreenId::Principal, ScreenId::Connectar);
    EXPECT_TRUE(machineState.connected);
    EXPECT_EQ(machineState.modelId, 5);
    EXPECT_EQ(framesAfterLogin(), row.frames) << row.found;
    EXPECT_EQ(credential("ip"), row.keptAddress) << "a host name stays a host name";
    EXPECT_EQ(credential("port"), std::to_string(controller->port()));
    EXPECT_EQ(credential("seed"), "1234567");
  }
  // The credentials file must be readable and writable by its owner alone: its permission bits,
  // masked with 0777, equal 0600.
  struct stat status {};
  ASSERT_EQ(stat((folders.programFolder() / "OBXCredentials.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the file holds the seed";
}

// With no devices the sequence asks for the model screen and reports it as coming from the main
// menu, although the connect screen started it.
TEST_F(ConnectSequenceTest, AMachineWithoutDevicesLeadsToTheModelScreenAsFromTheMainMenu) {
  startController(scenario("empty"));
  ScriptedPrompts prompts;
  EXPECT_TRUE(connectTyped(prompts));
  expectScreen(prompts, ScreenId::Maquines, ScreenId::Principal);
  EXPECT_TRUE(machineState.connected);
}

// Each row fails with one box titled for the connection, holding the row's text and a VOLVER
// button, asking for no screen and leaving no connection.
TEST_F(ConnectSequenceTest, TypedSettingsThatCannotConnectTellTheirMessage) {
  startController();
  const wxString port = wxString::Format("%u", controller->port());
  struct Row {
    const char* name;
    wxString host, port, seed;
    const char* text;
  };
  // The port is checked before the seed (the row with both wrong gets the port text); 65537 fails
  // instead of wrapping to 1, a trailing blank fails, and 4294967296 fails as one past the 32-bit
  // range.
  const std::vector<Row> rows = {
      {"port with a letter", "127.0.0.1", "80a1", "1234567", "El puerto no es número válido."},
      {"port 0", "127.0.0.1", "0", "1234567", "El puerto no es número válido."},
      {"port above 65535 is not wrapped", "127.0.0.1", "65537", "1234567", "El puerto no es número válido."},
      {"port with a trailing blank", "127.0.0.1", port + " ", "1234567", "El puerto no es número válido."},
      {"seed with a letter", "127.0.0.1", port, "12x", "La clave seed no es número válido."},
      {"seed beyond 32 bits", "127.0.0.1", port, "4294967296", "La clave seed no es número válido."},
      {"port checked first", "127.0.0.1", "x", "y", "El puerto no es número válido."},
      {"empty address", "", port, "1234567", "La dirección de red es errónea."},
      {"unknown host", kRefusedHostName, port, "1234567", "La dirección de red es errónea."},
      {"login refused", "127.0.0.1", port, "7654321", "Tiempo de conexión con el Morvantile excedido."},
  };
  for (const Row& row : rows) {
    ScriptedPrompts prompts;
    EXPECT_FALSE(ConnectSequence(prompts, true).ConnectTyped({row.host, row.port, row.seed})) << row.name;
    ASSERT_EQ(prompts.told.size(), 1u) << row.name;
    EXPECT_EQ(prompts.told[0].title, "CONEXIÓN CON EL MORVANTILE") << row.name;
    EXPECT_NE(prompts.told[0].text.find(row.text), std::string::npos) << row.name << ": " << prompts.told[0].text;
    EXPECT_EQ(prompts.told[0].button, "VOLVER") << row.name;
    EXPECT_TRUE(prompts.screens.empty()) << row.name;
    EXPECT_FALSE(machineState.connected) << row.name;
  }
  EXPECT_EQ(credential("ip"), "(none)") << "nothing is saved before a login";
  EXPECT_EQ(controller->connectionsAccepted(), 1) << "only the refused login reached the controller";
}

// The controller goes on answering after a refused login, so the status-0 reply alone has to fail
// it; both sequences show the same text as a login that times out.
TEST_F(ConnectSequenceTest, ALoginRefusedWithStatus0FailsThoughTheControllerGoesOnAnswering) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.answersAfterRefusedLogin = true;
  startController(machine);
  for (bool found : {false, true}) {
    ScriptedPrompts prompts;
    if (found) {
      overrideSetting(settings::controllerSeed, "7654321");
      EXPECT_FALSE(connectFound(prompts));
    } else {
      EXPECT_FALSE(connectTyped(prompts, "7654321"));
    }
    ASSERT_EQ(prompts.told.size(), 1u) << found;
    EXPECT_EQ(prompts.told[0].text, "Tiempo de conexión con el Morvantile excedido.") << found;
    EXPECT_TRUE(prompts.screens.empty()) << "no main menu";
    EXPECT_FALSE(machineState.connected);
    EXPECT_EQ(credential("ip"), "(none)");
  }
  // After a refused login, in either sequence, any frame the controller received starts with 47 or
  // 57.
  for (const std::string& frame : controller->frames()) {
    EXPECT_TRUE(frame.starts_with("47") || frame.starts_with("57")) << frame << " was sent after a refused login";
  }
}

// The machine is set up so a DHCP gateway and a pending restart would be written back; old
// firmware is refused before that, so the start screen is asked for, the flags stay clear, and no
// 40, 83 or 1|1 frame is sent.
TEST_F(ConnectSequenceTest, OldFirmwareTellsItsMessageLeadsToTheStartScreenAndWritesNothingBack) {
  fakes::DoubleMachine machine = scenario("firmware-2.69.9");
  machine.network[1] = "1";  // DHCP: the PC's gateway would be adopted
  machine.restartPending = true;
  startController(machine);
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"eth0", true, "10.0.0.1"}});
  for (bool found : {false, true}) {
    ScriptedPrompts prompts;
    EXPECT_FALSE(found ? connectFound(prompts) : connectTyped(prompts));
    ASSERT_EQ(prompts.told.size(), 1u) << "the version message alone, no restart notice";
    EXPECT_EQ(prompts.told[0].title, "VERSIÓN ANTIGUA DE LA NODRIX");
    EXPECT_EQ(prompts.told[0].text, "Esta versión de la Nodrix no es compatible con la Orbanex");
    expectScreen(prompts, ScreenId::Inicial, ScreenId::Connectar);
    EXPECT_FALSE(machineState.connected);
    EXPECT_FALSE(machineState.networkDirty);
    EXPECT_FALSE(machineState.restartPending);
  }
  ASSERT_TRUE(controller->waitForConnectionsToEnd());
  EXPECT_TRUE(framesStartingWith("40").empty());
  EXPECT_TRUE(framesStartingWith("83").empty()) << "the adopted gateway is not written to a refused controller";
  EXPECT_TRUE(framesStartingWith("1|1").empty()) << "nor is it restarted";
}

// On this firmware each sequence reads setting 18 once, so the two connects give two frames.
TEST_F(ConnectSequenceTest, Firmware3AlsoReadsSetting18InBothSequences) {
  startController(scenario("firmware-3.1.0"));
  ScriptedPrompts typed;
  EXPECT_TRUE(connectTyped(typed));
  ScriptedPrompts found;
  EXPECT_TRUE(connectFound(found));
  EXPECT_EQ(framesStartingWith("1|18").size(), 2u);
}

// An empty serial leads to one prompt; the typed value is refused, told, and the link closed
// without a 1|7 frame.
TEST_F(ConnectSequenceTest, AMalformedSerialEntryIsRefusedOnceAndDisconnects) {
  startMachineWithSerial("");
  ScriptedPrompts prompts({"ZZZZ"});
  EXPECT_FALSE(connectTyped(prompts));
  EXPECT_EQ(prompts.serialQuestions, std::vector<std::string>{"ASIGNAR Nº QZSERIAL"});
  ASSERT_EQ(prompts.told.size(), 1u);
  EXPECT_EQ(prompts.told[0].text, "El QZSerial introducido no es correcto");
  EXPECT_TRUE(prompts.screens.empty());
  EXPECT_FALSE(machineState.connected);
  EXPECT_TRUE(framesStartingWith("1|7").empty());
}

// With this reported serial the sequence asks for a new one, writes it unchanged in lower case
// with 1|7, and sends a datagram carrying the old and new serials.
TEST_F(ConnectSequenceTest, AnAcceptedSerialIsWrittenAsTyped) {
  startMachineWithSerial("ACK00001");
  ScriptedPrompts prompts({"m0a1b2c3"});
  EXPECT_TRUE(connectTyped(prompts));
  EXPECT_EQ(framesStartingWith("1|7"), std::vector<std::string>{"1|7|m0a1b2c3"});
  EXPECT_EQ(controller->machine().serial, "m0a1b2c3");
  EXPECT_EQ(receiveDatagram(), "G|ACK00001|m0a1b2c3");
}

// A cancelled prompt (nullopt answer) goes on only for the row whose computer name is
// TALLER-QZ-01; the other row fails with no message of the sequence's own.
TEST_F(ConnectSequenceTest, ACancelledPromptWithoutSerialGoesOnOnlyOnAWorkshopPc) {
  struct Row {
    const char* computer;
    bool goesOn;
  };
  const Row rows[] = {{"TALLER-QZ-01", true}, {"OFICINA-01", false}};
  for (const Row& row : rows) {
    setPcComputerName(row.computer);
    startMachineWithSerial("");
    ScriptedPrompts prompts({std::nullopt});
    EXPECT_EQ(connectTyped(prompts), row.goesOn) << row.computer;
    EXPECT_EQ(machineState.connected, row.goesOn) << row.computer;
    EXPECT_TRUE(prompts.told.empty()) << row.computer << ": no message of its own";
  }
}

// The login succeeded before command 82 went unanswered, so the credentials were already saved
// while the link's timeout error is told and the link closed.
TEST_F(ConnectSequenceTest, ACommandTimeOutTellsTheLinksErrorAndDisconnects) {
  startController();
  controller->script({.command = 82, .noReply = true});
  useReplyTimeout(300ms);
  ScriptedPrompts prompts;
  EXPECT_FALSE(connectTyped(prompts));
  ASSERT_EQ(prompts.told.size(), 1u);
  EXPECT_EQ(prompts.told[0].title, "ERROR DE COMUNICACIÓN");
  EXPECT_EQ(prompts.told[0].text, "9998: Error de timeout");
  EXPECT_TRUE(prompts.screens.empty());
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(credential("ip"), "127.0.0.1") << "the login succeeded, so the settings were kept";
}

// Flags set before connecting must be cleared at login, so when command 88 is refused neither 83
// nor 1|1 reaches this machine, even though it reports a pending restart.
TEST_F(ConnectSequenceTest, WhatAnEarlierConnectionLeftPendingNeverReachesANewMachine) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.restartPending = true;
  startController(machine);
  controller->script({.command = 88, .refuse = "Sin tabla"});
  machineState.restartPending = machineState.settingsChanged = machineState.networkDirty = true;
  ScriptedPrompts prompts;
  EXPECT_FALSE(connectTyped(prompts));
  ASSERT_EQ(prompts.told.size(), 1u) << "the failure, and no restart notice";
  EXPECT_EQ(prompts.told[0].text, "0: Sin tabla");
  ASSERT_TRUE(controller->waitForConnectionsToEnd());
  EXPECT_TRUE(framesStartingWith("83").empty());
  EXPECT_TRUE(framesStartingWith("1|1").empty());
  EXPECT_FALSE(machineState.connected);
}
