/*
 * Drives the connect screen through the shared screen fixture: it fills the three fields, clicks
 * the screen's buttons and the main menu's disconnect, then checks the screen shown next, the
 * screen it came from, the saved credentials, the frames the controller received and the message
 * boxes that appeared. Each test picks its own machine scenario before showing the screen, so what
 * the connect reads, and what the disconnect writes back, depends on that scenario's network
 * record and restart flag.
 */
#include "suite/screens/pnlConnectar.h"

#include <wx/textctrl.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectSequenceForTests.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/screens/ScreenFixture.h"

namespace {

// Converts to UTF-8 so labels and box texts holding accented letters compare equal to the
// std::string literals here.
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The screen ids are kept as ints because window->previousScreen and shownScreen() are compared as
// ints.
constexpr int kConnect = static_cast<int>(ScreenId::Connectar);
constexpr int kMainMenu = static_cast<int>(ScreenId::Principal);
constexpr int kStart = static_cast<int>(ScreenId::Inicial);

class ConnectScreenTest : public ScreenTest {
 protected:
  // ChangeValue sets the text without sending a text-change event, so nothing reacts until a
  // button reads the fields; the order is host, port, seed.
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
  // With the stored host forgotten, showing the screen fills every field from the built-in
  // settings.
  forgetSetting(settings::controllerHost);
  showConnectScreen();
  EXPECT_EQ(connectScreen()->AddressField()->GetValue(), "MORVANTILE");
  EXPECT_EQ(connectScreen()->PortField()->GetValue(), "8001");
  EXPECT_EQ(connectScreen()->SeedField()->GetValue(), "1234567");
  EXPECT_TRUE(connectScreen()->SeedField()->HasFlag(wxTE_PASSWORD)) << "the seed is a secret";

  // A credentials file in the program folder, section pnlConnectar, takes precedence over the
  // defaults; typing first shows that a later show reloads the fields instead of keeping what they
  // hold.
  writeFile(folders.programFolder() / "OBXCredentials.ini", "[pnlConnectar]\nip=caja-2.local\nport=9001\nseed=42\n");
  type("typed", "1", "2");
  showConnectScreen();
  EXPECT_EQ(connectScreen()->AddressField()->GetValue(), "caja-2.local") << "typed values are replaced";
  EXPECT_EQ(connectScreen()->PortField()->GetValue(), "9001");
  EXPECT_EQ(connectScreen()->SeedField()->GetValue(), "42");
}

// The sequence's own cases are in ConnectSequenceTest; here the screen hands it the fields.
TEST_F(ConnectScreenTest, ConnectsToTheMainMenuWithTheFieldsAsTyped) {
  useMachine(scenario("mirta-torve"));
  showConnectScreen();
  // The port is formatted from the controller's own listening port, so the typed text reaches the
  // running controller.
  type("localhost", wxString::Format("%u", controller->port()), "1234567");
  connectToMainMenu();
  EXPECT_EQ(window->previousScreen, kConnect);
  // The address is saved as typed: a host name is not replaced by its resolved address.
  EXPECT_EQ(credential("ip"), "localhost");
  EXPECT_EQ(utf8(mainMenu()->StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
  EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE M0A1B2C3");
  EXPECT_EQ(machineState.modelId, 5);
  // Exactly one command 40 frame after login, so the connect reads the restart state once.
  EXPECT_EQ(framesStartingWith("40").size(), 1u);
}

TEST_F(ConnectScreenTest, AnAdoptedGatewayIsWrittenBackWithCommand83AtDisconnect) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.network[1] = "1";  // DHCP
  useMachine(machine);
  // Only eth0 has true in its second field, and its address is the one expected in the command 83
  // frame and on the machine afterwards, not the wlan0 one.
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"wlan0", false, "10.9.9.9"}, {"eth0", true, "10.0.0.1"}});
  showConnectScreen();
  connectToMainMenu();
  EXPECT_TRUE(framesStartingWith("83").empty()) << "nothing is sent before the disconnect";
  disconnectFromMainMenu();
  // The record goes out once, at disconnect, with the adopted gateway in its fifth field.
  EXPECT_EQ(framesStartingWith("83"),
            std::vector<std::string>{"83|MORVANTILE|1|127.0.0.1|10.0.0.1|255.255.255.0|8.8.8.8|8.8.4.4|8001|8002|1234567|7"});
  EXPECT_EQ(controller->machine().network[3], "10.0.0.1");
  // Waits until the controller has closed its connections so no frame still in flight is missed by
  // the checks that follow.
  ASSERT_TRUE(controller->waitForConnectionsToEnd());
  EXPECT_TRUE(framesStartingWith("1|1").empty()) << "no restart for a gateway alone";
  // Disconnecting leads to the start screen, with the main menu as the previous screen.
  EXPECT_EQ(shownScreen(), kStart);
  EXPECT_EQ(window->previousScreen, kMainMenu);
}

// Two passes on one machine that reports a pending restart: with settingsChanged false no restart
// frame is sent and no box shown; with it true a notice box is answered OK and one 1|1 frame is
// sent.
TEST_F(ConnectScreenTest, TheRestartFrameIsSentExactlyWhenBothFlagsAreSet) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.restartPending = true;
  useMachine(machine);
  for (bool settingsWritten : {false, true}) {
    showConnectScreen();
    connectToMainMenu();
    // restartPending is read from the machine at each connect, so it is true in both passes.
    EXPECT_TRUE(machineState.restartPending);
    machineState.settingsChanged = settingsWritten;  // as a save of the settings would
    std::vector<MessageBoxAnswer> answers;
    // Answers are scripted only for the pass expected to show the notice box.
    if (settingsWritten) answers.push_back(MessageBoxAnswer::Ok());
    ScriptedMessageBoxes boxes(answers);
    disconnectFromMainMenu();
    ASSERT_TRUE(controller->waitForConnectionsToEnd()) << "every frame of the connection has come";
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
  // Across both passes exactly one restart frame reached the controller, which confirms the first
  // pass sent none.
  EXPECT_EQ(framesStartingWith("1|1"), std::vector<std::string>{"1|1"});
}

TEST_F(ConnectScreenTest, ARestartThatCannotBeSentIsReportedNotShownAsDone) {
  useMachine(scenario("mirta-torve"));
  showConnectScreen();
  connectToMainMenu();
  // Both flags are set by hand, so the disconnect has to try the restart.
  machineState.restartPending = machineState.settingsChanged = true;
  // Dropping the controller closes the link; the wait makes sure machineState has seen that before
  // the click.
  controller.reset();  // the machine goes away
  ASSERT_TRUE(waitFor([] { return !machineState.connected; }));
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
  disconnectFromMainMenu();
  // The restart notice comes first, then the communication error from the failed send.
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
  // The search button opens the finder screen even though the search fails at once.
  sendClick(connectScreen()->SearchButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Buscador));
  EXPECT_EQ(window->previousScreen, kConnect);
  // The override is dropped before the second half so it cannot affect the back button.
  forgetSetting(settings::finderBroadcastAddress);
  showConnectScreen();
  writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // no legal notice
  // The back button returns to the start screen.
  sendClick(connectScreen()->BackButton());
  EXPECT_EQ(shownScreen(), kStart);
}
