#include "suite/screens/pnlConnectar.h"

#include <sys/stat.h>

#include <wx/textctrl.h>

#include "platform/ComputerName.h"
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectSteps.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/screens/ScreenFixture.h"

using namespace std::chrono_literals;

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

constexpr int kConnect = static_cast<int>(ScreenId::Connectar);
constexpr int kMainMenu = static_cast<int>(ScreenId::Principal);
constexpr int kStart = static_cast<int>(ScreenId::Inicial);

class ConnectScreenTest : public ScreenTest {
 protected:
  void type(const wxString& host, const wxString& port, const wxString& seed) {
    connectScreen()->AddressField()->ChangeValue(host);
    connectScreen()->PortField()->ChangeValue(port);
    connectScreen()->SeedField()->ChangeValue(seed);
  }
  /// Clicks DESCONECTAR on the main menu.
  void disconnectFromMainMenu() { sendClick(mainMenu()->DisconnectButton()); }
};

}  // namespace

TEST_F(ConnectScreenTest, FieldsShowTheBuiltInDefaultsUntilAConnectionIsSaved) {
  forgetSetting(settings::controllerHost);
  showConnectScreen();
  EXPECT_EQ(connectScreen()->AddressField()->GetValue(), "MORVANTILE");
  EXPECT_EQ(connectScreen()->PortField()->GetValue(), "8001");
  EXPECT_EQ(connectScreen()->SeedField()->GetValue(), "1234567");
  EXPECT_TRUE(connectScreen()->SeedField()->HasFlag(wxTE_PASSWORD)) << "the seed is a secret";

  writeFile(folders.programFolder() / "OBXCredentials.ini", "[pnlConnectar]\nip=caja-2.local\nport=9001\nseed=42\n");
  type("typed", "1", "2");
  showConnectScreen();
  EXPECT_EQ(connectScreen()->AddressField()->GetValue(), "caja-2.local") << "typed values are replaced";
  EXPECT_EQ(connectScreen()->PortField()->GetValue(), "9001");
  EXPECT_EQ(connectScreen()->SeedField()->GetValue(), "42");
}

TEST_F(ConnectScreenTest, ConnectsToTheMainMenuAndKeepsTheSettingsAsTyped) {
  useMachine(scenario("mirta-torve"));
  showConnectScreen();
  type("localhost", wxString::Format("%u", controller->port()), "1234567");
  connectToMainMenu();
  EXPECT_EQ(window->previousScreen, kConnect);
  EXPECT_EQ(credential("ip"), "localhost") << "a host name stays a host name";
  EXPECT_EQ(credential("port"), std::to_string(controller->port()));
  EXPECT_EQ(credential("seed"), "1234567");
  struct stat status {};
  ASSERT_EQ(stat((folders.programFolder() / "OBXCredentials.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the file holds the seed";
  EXPECT_EQ(utf8(mainMenu()->StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
  EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE M0A1B2C3");
  EXPECT_EQ(machineState.modelId, 5);
  EXPECT_EQ(framesStartingWith("40").size(), 1u);
}

TEST_F(ConnectScreenTest, AMachineWithoutDevicesOpensTheModelScreenFromTheMainMenu) {
  useMachine(scenario("empty"));
  showConnectScreen();
  clickConnect();
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Maquines));
  EXPECT_EQ(window->previousScreen, kMainMenu);
  EXPECT_TRUE(machineState.connected);
}

TEST_F(ConnectScreenTest, SettingsThatCannotConnectShowTheirMessageAndStay) {
  useMachine();
  const wxString port = wxString::Format("%u", controller->port());
  const wxString noName = wxString(63, 'a') + "b.invalid";  // a label DNS refuses without asking anyone
  struct Row {
    const char* name;
    wxString host, port, seed;
    const char* text;
  };
  const std::vector<Row> rows = {
      {"port with a letter", "127.0.0.1", "80a1", "1234567", "El puerto no es número válido."},
      {"port 0", "127.0.0.1", "0", "1234567", "El puerto no es número válido."},
      {"port above 65535 is not wrapped", "127.0.0.1", "65537", "1234567", "El puerto no es número válido."},
      {"port with a trailing blank", "127.0.0.1", port + " ", "1234567", "El puerto no es número válido."},
      {"seed with a letter", "127.0.0.1", port, "12x", "La clave seed no es número válido."},
      {"seed beyond 32 bits", "127.0.0.1", port, "4294967296", "La clave seed no es número válido."},
      {"port checked first", "127.0.0.1", "x", "y", "El puerto no es número válido."},
      {"empty address", "", port, "1234567", "La dirección de red es errónea."},
      {"unknown host", noName, port, "1234567", "La dirección de red es errónea."},
      {"login refused", "127.0.0.1", port, "7654321", "Tiempo de conexión con el Morvantile excedido."},
  };
  showConnectScreen();
  for (const Row& row : rows) {
    type(row.host, row.port, row.seed);
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    clickConnect();
    ASSERT_EQ(boxes.seen().size(), 1u) << row.name;
    EXPECT_EQ(utf8(boxes.seen()[0].title), "CONEXIÓN CON EL MORVANTILE") << row.name;
    EXPECT_NE(utf8(boxes.seen()[0].text).find(row.text), std::string::npos) << row.name << ": " << utf8(boxes.seen()[0].text);
    EXPECT_EQ(boxes.seen()[0].buttons, std::vector<wxString>{"VOLVER"}) << row.name;
    EXPECT_EQ(shownScreen(), kConnect) << row.name;
    EXPECT_FALSE(machineState.connected) << row.name;
  }
  EXPECT_EQ(credential("ip"), "(none)") << "nothing is saved before a login";
  EXPECT_EQ(controller->connectionsAccepted(), 1) << "only the refused login reached the controller";
}

TEST_F(ConnectScreenTest, OldFirmwareShowsItsMessageThenTheStartScreenAndDisconnects) {
  useMachine(scenario("firmware-2.69.9"));
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  clickConnect();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "VERSIÓN ANTIGUA DE LA NODRIX");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "Esta versión de la Nodrix no es compatible con la Orbanex");
  EXPECT_EQ(shownScreen(), kStart);
  EXPECT_EQ(window->previousScreen, kConnect);
  EXPECT_FALSE(machineState.connected);
  EXPECT_TRUE(framesStartingWith("40").empty());
}

TEST_F(ConnectScreenTest, Firmware3AlsoReadsSetting18) {
  useMachine(scenario("firmware-3.1.0"));
  showConnectScreen();
  connectToMainMenu();
  EXPECT_EQ(framesStartingWith("1|18").size(), 1u);
}

TEST_F(ConnectScreenTest, AMalformedSerialEntryIsRefusedOnceAndDisconnects) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.serial = "";
  useMachine(machine);
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("ZZZZ"), MessageBoxAnswer::Ok()});
  clickConnect();
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::SerialField);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ASIGNAR Nº QZSERIAL");
  EXPECT_EQ(utf8(boxes.seen()[1].text), "El QZSerial introducido no es correcto");
  EXPECT_EQ(shownScreen(), kConnect);
  EXPECT_FALSE(machineState.connected);
  EXPECT_TRUE(framesStartingWith("1|7").empty());
}

TEST_F(ConnectScreenTest, AnAcceptedSerialIsWrittenAsTyped) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.serial = "ACK00001";
  useMachine(machine);
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("m0a1b2c3")});
  connectToMainMenu();
  EXPECT_EQ(framesStartingWith("1|7"), std::vector<std::string>{"1|7|m0a1b2c3"});
  EXPECT_EQ(controller->machine().serial, "m0a1b2c3");
  EXPECT_EQ(receiveDatagram(), "G|ACK00001|m0a1b2c3");
}

TEST_F(ConnectScreenTest, ACancelledPromptWithoutSerialGoesOnOnlyOnAWorkshopPc) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.serial = "";
  useMachine(machine);
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
  clickConnect();
  const std::optional<std::string> name = platform::computerName();
  const bool workshop = name && name->find("QZ") != std::string::npos;
  EXPECT_EQ(shownScreen(), workshop ? kMainMenu : kConnect) << name.value_or("(no name)");
  EXPECT_EQ(machineState.connected, workshop);
  EXPECT_EQ(boxes.seen().size(), 1u) << "no message of its own";
}

TEST_F(ConnectScreenTest, ACommandTimeOutShowsTheLinksErrorAndDisconnects) {
  useMachine();
  controller->script({.command = 82, .noReply = true});
  useReplyTimeout(300ms);
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  clickConnect();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ERROR DE COMUNICACIÓN");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "9998: Error de timeout");
  EXPECT_EQ(shownScreen(), kConnect);
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(credential("ip"), "127.0.0.1") << "the login succeeded, so the settings were kept";
}

TEST_F(ConnectScreenTest, AnAdoptedGatewayIsWrittenBackWithCommand83AtDisconnect) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.network[1] = "1";  // DHCP
  useMachine(machine);
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"wlan0", false, "10.9.9.9"}, {"eth0", true, "10.0.0.1"}});
  showConnectScreen();
  connectToMainMenu();
  EXPECT_TRUE(framesStartingWith("83").empty()) << "nothing is sent before the disconnect";
  disconnectFromMainMenu();
  EXPECT_EQ(framesStartingWith("83"),
            std::vector<std::string>{"83|MORVANTILE|1|127.0.0.1|10.0.0.1|255.255.255.0|8.8.8.8|8.8.4.4|8001|8002|1234567|7"});
  EXPECT_EQ(controller->machine().network[3], "10.0.0.1");
  EXPECT_TRUE(framesStartingWith("1|1").empty()) << "no restart for a gateway alone";
  EXPECT_EQ(shownScreen(), kStart);
  EXPECT_EQ(window->previousScreen, kMainMenu);
}

TEST_F(ConnectScreenTest, TheRestartFrameIsSentExactlyWhenBothFlagsAreSet) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.restartPending = true;
  useMachine(machine);
  for (bool settingsWritten : {false, true}) {
    showConnectScreen();
    connectToMainMenu();
    EXPECT_TRUE(machineState.restartPending);
    machineState.settingsChanged = settingsWritten;  // as a save of the settings would
    std::vector<MessageBoxAnswer> answers;
    if (settingsWritten) answers.push_back(MessageBoxAnswer::Ok());
    ScriptedMessageBoxes boxes(answers);
    const std::size_t framesBefore = controller->frames().size();
    disconnectFromMainMenu();
    controller->waitForFrames(framesBefore + 1, settingsWritten ? 2s : 100ms);
    EXPECT_EQ(framesStartingWith("1|1").size(), settingsWritten ? 1u : 0u) << settingsWritten;
    if (settingsWritten) {
      ASSERT_EQ(boxes.seen().size(), 1u);
      EXPECT_EQ(utf8(boxes.seen()[0].title), "REINICIO MORVANTILE");
      EXPECT_EQ(utf8(boxes.seen()[0].text), "El Morvantile se va a reiniciar para aplicar los cambios.");
      EXPECT_EQ(boxes.seen()[0].buttons, std::vector<wxString>{"ACEPTAR"});
    }
    EXPECT_EQ(shownScreen(), kStart);
    EXPECT_FALSE(machineState.connected);
  }
  EXPECT_EQ(framesStartingWith("1|1"), std::vector<std::string>{"1|1"});
}

TEST_F(ConnectScreenTest, WhatAnEarlierConnectionLeftPendingNeverReachesANewMachine) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.restartPending = true;
  useMachine(machine);
  controller->script({.command = 88, .refuse = "Sin tabla"});
  machineState.restartPending = machineState.settingsChanged = machineState.networkDirty = true;
  showConnectScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  clickConnect();
  ASSERT_EQ(boxes.seen().size(), 1u) << "the failure, and no restart notice";
  EXPECT_EQ(utf8(boxes.seen()[0].text), "0: Sin tabla");
  EXPECT_TRUE(framesStartingWith("83").empty());
  EXPECT_TRUE(framesStartingWith("1|1").empty());
  EXPECT_FALSE(machineState.connected);
}

TEST_F(ConnectScreenTest, ARestartThatCannotBeSentIsReportedNotShownAsDone) {
  useMachine(scenario("mirta-torve"));
  showConnectScreen();
  connectToMainMenu();
  machineState.restartPending = machineState.settingsChanged = true;
  controller.reset();  // the machine goes away
  ASSERT_TRUE(waitFor([] { return !machineState.connected; }));
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
  disconnectFromMainMenu();
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "REINICIO MORVANTILE");
  EXPECT_EQ(utf8(boxes.seen()[1].title), "ERROR DE COMUNICACIÓN");
  EXPECT_EQ(utf8(boxes.seen()[1].text), "9999: Error de connxió del QZ");
  EXPECT_TRUE(machineState.restartPending) << "the restart is still owed";
  EXPECT_EQ(shownScreen(), kStart);
}

TEST_F(ConnectScreenTest, SearchAndCancelLeadToTheFinderAndTheStartScreen) {
  overrideSetting(settings::finderBroadcastAddress, "not an address");  // the search fails at once
  showConnectScreen();
  sendClick(connectScreen()->SearchButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Buscador));
  EXPECT_EQ(window->previousScreen, kConnect);
  forgetSetting(settings::finderBroadcastAddress);
  showConnectScreen();
  writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // no legal notice
  sendClick(connectScreen()->BackButton());
  EXPECT_EQ(shownScreen(), kStart);
}
