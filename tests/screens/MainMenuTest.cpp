/*
 * Checks the main menu against a connected controller double: which buttons are enabled for each
 * model and serial, what the serial button sends and shows, and which screen each menu button
 * opens. ScreenTest's connectTo, sendClick and shownScreen drive the window. ScriptedMessageBoxes
 * answers, in order, the prompts a click raises for as long as it is in scope.
 */
#include "suite/screens/pnlPrincipal.h"

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "tests/screens/ScreenFixture.h"

namespace {

// shownScreen() returns an int, so screen ids are compared as ints.
constexpr int kMainMenu = static_cast<int>(ScreenId::Principal);

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

class MainMenuTest : public ScreenTest {
 protected:
  // Shows the menu as if reached from the Connectar screen, so every click starts from the same
  // state.
  void showMainMenu() { window->ShowPanel(ScreenId::Principal, ScreenId::Connectar); }
};

}  // namespace

TEST_F(MainMenuTest, ButtonsFollowTheModelAndTheSerialOfTheConnectedMachine) {
  struct Row {
    const char* scenario;
    const char* serial;
    int modelId;
    bool deviceConfig;
    bool serialButton;
  };
  // In these rows the device button is enabled for models 3, 5 and 6 with an upper-case 'M'
  // serial, and for model 9 only with a 'W' serial. A lower-case 'w' serial disables both buttons.
  const Row rows[] = {
      {"mirta-torve", "M0A1B2C3", 5, true, true},  {"karn-vosk", "M0A1B2C3", 6, true, true},
      {"qzr740", "M0A1B2C3", 3, true, true},       {"plek-p", "M0A1B2C3", 9, false, true},
      {"plek-p", "W0A1B2C3", 9, true, false},      {"mirta-torve", "w0a1b2c3", 5, false, false},
      {"qzr52", "M0A1B2C3", 1, false, true},
  };
  for (const Row& row : rows) {
    fakes::DoubleMachine machine = scenario(row.scenario);
    machine.serial = row.serial;
    connectTo(machine);
    EXPECT_EQ(machineState.modelId, row.modelId) << row.scenario;
    EXPECT_EQ(mainMenu()->DeviceConfigButton()->IsButtonEnabled(), row.deviceConfig) << row.scenario << row.serial;
    EXPECT_EQ(mainMenu()->SerialButton()->IsButtonEnabled(), row.serialButton) << row.scenario << row.serial;
    sendClick(mainMenu()->DeviceConfigButton());
    // A disabled button leaves the main menu shown. Otherwise model 9 opens QZPlekP, model 3 opens
    // QZR740 and the rest open QZPlus. Example: plek-p with "W0A1B2C3" is enabled and opens
    // QZPlekP.
    const int expected = !row.deviceConfig ? kMainMenu
                         : row.modelId == 9 ? static_cast<int>(ScreenId::QZPlekP)
                         : row.modelId == 3 ? static_cast<int>(ScreenId::QZR740)
                                            : static_cast<int>(ScreenId::QZPlus);
    EXPECT_EQ(shownScreen(), expected) << row.scenario << row.serial;
    // Each row disconnects, so the next row connects afresh.
    sendClick(mainMenu()->DisconnectButton());
  }
}

TEST_F(MainMenuTest, ShownWhileNotConnectedOnlyTheStatusChanges) {
  // Before any connection the serial reads as a dash.
  EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE: -");
  connectTo(scenario("mirta-torve"));
  sendClick(mainMenu()->DisconnectButton());
  showMainMenu();
  EXPECT_EQ(utf8(mainMenu()->StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  // After disconnecting, only the state label changes; the serial and the enabled button from the
  // last connection stay.
  EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE M0A1B2C3") << "kept from the connection";
  EXPECT_TRUE(mainMenu()->DeviceConfigButton()->IsButtonEnabled());
  EXPECT_FALSE(mainMenu()->UpdateBar()->IsShown());
}

TEST_F(MainMenuTest, TheSerialButtonAssignsAValidSerialAsTyped) {
  connectTo(scenario("mirta-torve"));
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("s7654321")});
    sendClick(mainMenu()->SerialButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(utf8(boxes.seen()[0].title), "CAMBIAR QZSERIAL");
    // The typed serial goes out unchanged in a single frame.
    EXPECT_EQ(framesStartingWith("1|7"), std::vector<std::string>{"1|7|s7654321"});
    EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE s7654321");
  }
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("ZZZZ"), MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->SerialButton());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(utf8(boxes.seen()[1].title), "ASIGNAR Nº QZSERIAL");
    EXPECT_EQ(utf8(boxes.seen()[1].text), "El QZSerial introducido no es correcto");
    // The invalid entry raises a second box, and the frame count stays at the one sent by the
    // first block.
    EXPECT_EQ(framesStartingWith("1|7").size(), 1u) << "nothing sent";
  }
  {
    controller->script({.command = 1, .refuse = "Serie bloqueado"});
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("W1234567")});
    sendClick(mainMenu()->SerialButton());
    EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE s7654321") << "refused: the old serial";
    EXPECT_TRUE(mainMenu()->SerialButton()->IsButtonEnabled());
  }
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
    // A cancelled prompt still re-reads the serial from machineState, and with this 'W' serial the
    // button turns disabled.
    machineState.serial = "W0000001";  // changed elsewhere: a cancelled prompt still refreshes
    sendClick(mainMenu()->SerialButton());
    EXPECT_EQ(utf8(mainMenu()->SerialButton()->GetLabelText()), "Nº SERIE W0000001");
    EXPECT_FALSE(mainMenu()->SerialButton()->IsButtonEnabled());
  }
}

TEST_F(MainMenuTest, MenuButtonsOpenTheirScreensFromTheMainMenu) {
  connectTo(scenario("mirta-torve"));
  const std::pair<QZButton*, ScreenId> targets[] = {{mainMenu()->NewConfigurationButton(), ScreenId::Maquines},
                                                    {mainMenu()->NetworkButton(), ScreenId::Network},
                                                    {mainMenu()->LogsButton(), ScreenId::LogsSeleccio},
                                                    {mainMenu()->ResetButton(), ScreenId::Reset}};
  for (const auto& [button, screen] : targets) {
    // The menu is shown again before each click, so each target records the main menu as its
    // previous screen.
    showMainMenu();
    sendClick(button);
    EXPECT_EQ(shownScreen(), static_cast<int>(screen));
    EXPECT_EQ(window->previousScreen, kMainMenu);
  }
}
