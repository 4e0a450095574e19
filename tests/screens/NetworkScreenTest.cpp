/*
 * Drives pnlNetwork through the ScreenTest fixture against a fake machine. Each test connects,
 * opens the screen from the main menu, types by setting fields and pumping events, then clicks
 * Save with scripted message-box answers. Results are read from the screen's controls, from the
 * frames the fake controller received and from machineState. Bad values are refused before
 * anything is sent, and a changed seed adds a warning box first. A save that gets through is
 * followed by a restart frame and a return to the initial screen.
 */
#include "suite/screens/pnlNetwork.h"

#include <wx/textctrl.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/screens/ScreenFixture.h"

using namespace std::chrono_literals;

namespace {

// shownScreen() reports an int, so the enum is converted once here.
constexpr int kNetworkScreen = static_cast<int>(ScreenId::Network);
// Command 83, then the form's fields in order from hostname to seed, with DHCP off as 0. The DNS
// and port values are ones typeNewSettings leaves alone, so they come from the scenario machine.
constexpr const char* kSavedFrame =
    "83|NEWHOST|0|192.168.1.50|192.168.1.1|255.255.255.0|8.8.8.8|8.8.4.4|8001|8002|7654321|7";

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// A machine with devices, so the connection ends at the main menu.
fakes::DoubleMachine machineWithNetwork(const char* hostname, const char* dhcp) {
  // value() throws if the scenario is missing. network[0] is the hostname and network[1] the DHCP
  // flag, where "1" opens the automatic view.
  fakes::DoubleMachine machine = fakes::scenarioMachine("mirta-torve").value();
  machine.network[0] = hostname;
  machine.network[1] = dhcp;
  return machine;
}

class NetworkScreenTest : public ScreenTest {
 protected:
  /// Connects to the machine and opens the network screen from the main menu.
  void openFor(const fakes::DoubleMachine& machine) {
    useMachine(machine);
    // The file is removed before every connection, so a second openFor in one test starts from the
    // same files as the first.
    std::filesystem::remove(folders.programFolder() / "OBXCredentials.ini");
    showConnectScreen();
    connectToMainMenu();
    sendClick(mainMenu()->NetworkButton());
    // An ASSERT inside this helper ends only the helper, and the calling test keeps running.
    ASSERT_EQ(shownScreen(), kNetworkScreen);
  }

  pnlNetwork& screen() const { return *networkScreen(); }
  // Save's lit state is the screen's answer to whether the form differs from the machine.
  bool saveLit() const { return screen().SaveButton()->IsButtonEnabled(); }

  /// Types the text into the field as a person would (the field's own change events run).
  static void type(wxTextCtrl* field, const wxString& text) {
    // SetValue, unlike ChangeValue, emits the text-changed event. Running pending events lets the
    // screen's handlers, such as the space filter and the Save check, act before the next line.
    field->SetValue(text);
    runPendingEvents();
  }

  /// The values of the saved frame, typed over a static machine's.
  void typeNewSettings() {
    // Only these five fields change; DHCP stays off and the rest keep the machine's values.
    type(screen().HostnameField(), "NEWHOST");
    type(screen().IpAddressField(), "192.168.1.50");
    type(screen().GatewayField(), "192.168.1.1");
    type(screen().NetmaskField(), "255.255.255.0");
    type(screen().SeedField(), "7654321");
  }

  void clickSave() { sendClick(screen().SaveButton()); }
};

}  // namespace

TEST_F(NetworkScreenTest, DhcpAndStaticMachinesOpenInTheirOwnViews) {
  // A DHCP flag of "1" opens the automatic view, which hides the address fields but keeps Save
  // visible.
  openFor(machineWithNetwork("SHOP", "1"));
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Automatic);
  EXPECT_TRUE(screen().AutomaticOption()->IsSelected());
  EXPECT_TRUE(screen().AutomaticOption()->IsLocked()) << "the chosen option ignores clicks";
  EXPECT_FALSE(screen().StaticOption()->IsSelected());
  EXPECT_FALSE(screen().IpAddressField()->IsShownOnScreen());
  EXPECT_TRUE(screen().SaveButton()->IsShownOnScreen());
  EXPECT_EQ(utf8(screen().HostnameField()->GetValue()), "SHOP");
  EXPECT_EQ(utf8(screen().SeedField()->GetValue()), "1234567") << "readable: the technician must see the seed";
  EXPECT_EQ(utf8(screen().SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  EXPECT_FALSE(saveLit());
  // Disconnecting returns to the initial screen, which is what lets the second openFor connect
  // again.
  sendClick(screen().DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));

  openFor(machineWithNetwork("SHOP", "0"));
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Static);
  EXPECT_TRUE(screen().StaticOption()->IsSelected());
  EXPECT_TRUE(screen().StaticOption()->IsLocked());
  EXPECT_FALSE(screen().AutomaticOption()->IsLocked());
  EXPECT_TRUE(screen().IpAddressField()->IsShownOnScreen());
  EXPECT_EQ(utf8(screen().IpAddressField()->GetValue()), "127.0.0.1");
  EXPECT_FALSE(saveLit());
}

TEST_F(NetworkScreenTest, AnUnfilledScreenShowsTheStaticViewOnly) {
  // Shown with no connection, so nothing has filled the fields: the static view appears, with an
  // empty seed.
  window->ShowPanel(ScreenId::Network, ScreenId::Principal);
  EXPECT_EQ(utf8(screen().StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  EXPECT_TRUE(screen().IpAddressField()->IsShownOnScreen());
  EXPECT_FALSE(screen().MasterPortField()->IsShownOnScreen()) << "the views never overlap";
  EXPECT_TRUE(screen().SeedField()->GetValue().empty()) << "the built-in seed is never shown";
}

TEST_F(NetworkScreenTest, SaveLightsOnlyWhileAValueDiffers) {
  openFor(machineWithNetwork("SHOP", "0"));
  type(screen().IpAddressField(), "127.0.0.2");
  EXPECT_TRUE(saveLit());
  type(screen().IpAddressField(), "127.0.0.1");
  EXPECT_FALSE(saveLit());

  // Choosing the other option changes DHCP and lights Save; choosing back clears the difference.
  sendClick(screen().AutomaticOption());
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Automatic);
  EXPECT_TRUE(saveLit());
  sendClick(screen().StaticOption());
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Static);
  EXPECT_FALSE(saveLit()) << "chosen and chosen back: nothing differs";

  type(screen().SeedField(), "12345678");
  EXPECT_TRUE(saveLit());
  type(screen().SeedField(), "1234567");
  EXPECT_FALSE(saveLit());

  // The filter takes the space out on the change event, which leaves the machine's own hostname,
  // so nothing differs.
  type(screen().HostnameField(), "SH OP");
  EXPECT_EQ(utf8(screen().HostnameField()->GetValue()), "SHOP") << "a space is taken out at once";
  EXPECT_FALSE(saveLit());
}

TEST_F(NetworkScreenTest, ALongMachineHostnameIsShownWholeAndNeverSavedCut) {
  openFor(machineWithNetwork("MORVANTILE-SHOP-0042", "0"));
  EXPECT_EQ(utf8(screen().HostnameField()->GetValue()), "MORVANTILE-SHOP-0042");
  EXPECT_FALSE(saveLit());
  // Any change lights Save, but the whole 20-character name then fails the hostname rule: one box
  // appears and no 83 frame is sent.
  type(screen().Dns1Field(), "1.1.1.1");
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  clickSave();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].text), "El Hostname especificado no es válido.");
  EXPECT_TRUE(framesStartingWith("83|").empty());
}

TEST_F(NetworkScreenTest, TheParametersViewHidesTheSaveAndVolverReturnsToTheChosenAddress) {
  openFor(machineWithNetwork("SHOP", "0"));
  // Choosing automatic first shows that Back returns to the chosen view, not to the machine's
  // static one.
  sendClick(screen().AutomaticOption());
  sendClick(screen().ParametersButton());
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Parameters);
  EXPECT_FALSE(screen().SaveButton()->IsShownOnScreen());
  EXPECT_FALSE(screen().CancelButton()->IsShownOnScreen());
  EXPECT_FALSE(screen().HostnameField()->IsShownOnScreen());
  EXPECT_TRUE(screen().SeedField()->IsShownOnScreen());
  sendClick(screen().BackButton());
  EXPECT_EQ(screen().CurrentView(), pnlNetwork::View::Automatic);
  sendClick(screen().CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
}

TEST_F(NetworkScreenTest, ASaveSendsTheValuesAfterTheSeedWarningThenRestartsTheMachine) {
  openFor(machineWithNetwork("SHOP", "0"));
  typeNewSettings();
  ASSERT_TRUE(saveLit());
  // Two answers are scripted: one for the seed warning and one for the saved notice.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
  clickSave();
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN DE RED");
  EXPECT_NE(utf8(boxes.seen()[0].text).find("Se va a modificar la Seed"), std::string::npos);
  EXPECT_EQ(utf8(boxes.seen()[1].title), "CONFIGURACIÓN DE RED");
  // The line break after the first sentence matches the seed-changed notice from
  // savedNotice(true).
  EXPECT_EQ(utf8(boxes.seen()[1].text),
            "La configuración de red se ha guardado correctamente.\nEl Morvantile se va a reiniciar para aplicar los "
            "cambios.");
  EXPECT_EQ(framesStartingWith("83|"), std::vector<std::string>{kSavedFrame});
  ASSERT_TRUE(controller->waitForFrame("1|1")) << "the restart awaits no reply, so it may come after the click";
  const std::vector<std::string> frames = controller->frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "1|1") << "the restart follows the save";
  // After the restart the link is dropped and the stored seed takes the new value.
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(machineState.seed, 7654321u);
}

TEST_F(NetworkScreenTest, ACancelledSeedWarningSendsNothing) {
  openFor(machineWithNetwork("SHOP", "0"));
  typeNewSettings();
  // The only box is the seed warning, so cancelling it stops the send and leaves the typed seed in
  // its field.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
  clickSave();
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(framesStartingWith("83|").empty());
  EXPECT_EQ(shownScreen(), kNetworkScreen);
  EXPECT_EQ(utf8(screen().SeedField()->GetValue()), "7654321");
}

TEST_F(NetworkScreenTest, ASaveWithoutReplyOrRefusedKeepsTheScreenItsValuesAndTheLink) {
  struct Row {
    fakes::Reaction reaction;
    const char* seed;
    const char* key;
  };
  // The no-reply row changes the seed, so it sees the warning before the failure box. The refused
  // row keeps the machine's 1234567 and sees one box. The key only labels the failures; both rows
  // check the same failure message.
  const Row rows[] = {
      {{.command = 83, .noReply = true}, "7654321", "configRed13"},
      {{.command = 83, .refuse = "Busy"}, "1234567", "configRed15"},
  };
  for (const Row& row : rows) {
    // Bounds how long the no-reply row waits for an answer to the save.
    useReplyTimeout(1000ms);
    openFor(machineWithNetwork("SHOP", "0"));
    controller->script(row.reaction);
    typeNewSettings();
    type(screen().SeedField(), row.seed);
    // The warning box appears only when the typed seed differs from the machine's 1234567.
    const bool seedChanged = std::string(row.seed) != "1234567";
    std::vector<MessageBoxAnswer> answers;
    if (seedChanged) answers.push_back(MessageBoxAnswer::Ok());
    answers.push_back(MessageBoxAnswer::Ok());
    ScriptedMessageBoxes boxes(answers);
    clickSave();
    ASSERT_EQ(boxes.seen().size(), answers.size()) << row.key;
    EXPECT_EQ(utf8(boxes.seen().back().text), "La configuración de red no se ha efectuado con éxito.") << row.key;
    EXPECT_EQ(utf8(boxes.seen().back().buttons.back()), "VOLVER");
    EXPECT_EQ(shownScreen(), kNetworkScreen) << row.key;
    // On failure the link, the typed values and the stored network stay as they were, and no
    // restart is pending.
    EXPECT_TRUE(machineState.connected) << row.key;
    EXPECT_EQ(utf8(screen().HostnameField()->GetValue()), "NEWHOST") << row.key;
    EXPECT_EQ(machineState.network.hostname, "SHOP") << row.key;
    EXPECT_FALSE(machineState.restartPending) << row.key;
    // Returns to the initial screen so the next row's openFor can connect again.
    sendClick(screen().DisconnectButton());
  }
}

TEST_F(NetworkScreenTest, AValueTheControllerCannotUseIsRefusedWithItsMessage) {
  openFor(machineWithNetwork("SHOP", "1"));
  // The netmask field is hidden in the DHCP view but is still typed into, checked and refused
  // before anything is sent.
  type(screen().NetmaskField(), "255.255");
  ASSERT_TRUE(saveLit());
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  clickSave();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN DE RED");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "La Mask no tiene un formato válido.")
      << "hidden in the DHCP view, still checked";
  EXPECT_TRUE(framesStartingWith("83|").empty());
  EXPECT_EQ(shownScreen(), kNetworkScreen);
}
