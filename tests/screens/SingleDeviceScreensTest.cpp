/*
 * Tests the QZR740 and Plek premium note screens, with pnlQZPlus in the table tests: what each
 * shows for the double's machine, what GUARDAR stores and which screen follows. Each test connects
 * through the fixture and opens a screen, either from the model screen or from the main menu. It
 * then edits fields and saves through saveWith, which answers the one message box a save shows.
 * The table tests reconnect for each row and disconnect from the main menu at its end, so no row
 * reuses another's connection.
 */
#include <wx/textctrl.h>

#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlMaquines.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlQZPlekP.h"
#include "suite/screens/pnlQZPlus.h"
#include "suite/screens/pnlQZR740.h"
#include "tests/screens/NoteScreenFixture.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The success text; a refused save shows the same sentence negated.
const std::string kSaved = "La configuración del billetero se ha efectuado con éxito.";

/// GUARDAR with the message acknowledged; the message's text.
std::string saveWith(QZButton* button) {
  // One Ok is scripted for the single box a save is expected to show.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(button);
  EXPECT_EQ(boxes.seen().size(), 1u);
  // If no box appeared, the failure is already recorded and an empty string is returned, so seen()
  // is never indexed when it is empty.
  return boxes.seen().empty() ? "" : utf8(boxes.seen()[0].text);
}

fakes::DoubleMachine plekMachine(const char* scenarioName) {
  // The optional is dereferenced unchecked, so the scenario name must exist.
  std::optional<fakes::DoubleMachine> machine = fakes::scenarioMachine(scenarioName);
  // Every Plek test runs with this firmware and serial, whatever the scenario holds.
  machine->firmware = "3.1.0";
  machine->serial = "W0A1B2C3";
  return *machine;
}

using SingleDeviceScreensTest = NoteScreenTest;

}  // namespace

TEST_F(SingleDeviceScreensTest, QZR740ChosenOnAnotherModelSavesTheBoxesSwitchedOn) {
  connectTo(scenario("mirta"));
  openModelScreen();
  // On a machine of another model, the top right option leads to QZR740.
  sendClick(modelScreen()->Option(ModelPlace::TopRight));
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZR740));
  pnlQZR740* screen = qzr740Screen();
  for (int box = 1; box <= 4; ++box) {
    EXPECT_TRUE(screen->IsBoxOn(box)) << "a new QZR740 offers every box";
    EXPECT_EQ(utf8(screen->DenominationField(box)->GetValue()), "0");
  }
  screen->DenominationField(1)->SetValue("5");
  screen->DenominationField(2)->SetValue("20");
  // Clicking boxes 3 and 4 toggles them; only box 4 is checked afterwards, and it is off.
  sendClick(screen->DenominationBox(3));
  sendClick(screen->DenominationBox(4));
  EXPECT_FALSE(screen->IsBoxOn(4));
  EXPECT_EQ(saveWith(screen->SaveButton()), kSaved);
  EXPECT_EQ(savedFrames(), (std::vector<std::string>{"89|0", "91|2", "93|0|0|2|0|1", "93|1|2|2|5|6|500,EUR|2000,EUR"}));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  // The save also records the chosen model in machineState.
  EXPECT_EQ(machineState.modelId, 3);
}

TEST_F(SingleDeviceScreensTest, QZR740FromTheMainMenuShowsTheBoxesItsRecordNames) {
  connectTo(scenario("qzr740"));
  openNoteScreen();
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZR740));
  pnlQZR740* screen = qzr740Screen();
  const std::pair<bool, const char*> expected[] = {{true, "10"}, {true, "20"}, {false, "0"}, {false, "0"}};
  for (int box = 1; box <= 4; ++box) {
    EXPECT_EQ(screen->IsBoxOn(box), expected[box - 1].first) << box;
    EXPECT_EQ(utf8(screen->DenominationField(box)->GetValue()), expected[box - 1].second) << box;
  }
  // The box is switched off, then cancelled, so the next connection has an unsaved edit to leak.
  sendClick(screen->DenominationBox(1));
  EXPECT_FALSE(screen->IsBoxOn(1));
  sendClick(screen->CancelButton());
  sendClick(mainMenu()->DisconnectButton());
  // A second connectTo in the same test reconnects to another machine without a teardown.
  connectTo(scenario("mirta-torve"));
  window->ShowPanel(ScreenId::QZR740, ScreenId::Principal);
  // The same panel object is checked again: neither the cancelled edit nor the first machine's
  // record survives.
  for (int box = 1; box <= 4; ++box) EXPECT_FALSE(screen->IsBoxOn(box)) << "nothing of the QZR740 carries over";
}

TEST_F(SingleDeviceScreensTest, PlekPremiumChosenOnThePlekModelScreenSavesItsTwoDenominations) {
  connectTo(plekMachine("plek"));
  openModelScreen();
  sendClick(modelScreen()->Option(ModelPlace::TopRight));
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlekP));
  pnlQZPlekP* screen = plekScreen();
  // A single show of the screen sends the same query frame twice.
  EXPECT_EQ(framesStartingWith("86|"), (std::vector<std::string>{"86|EUR", "86|EUR"})) << "twice per show";
  screen->DenominationField(1)->SetValue("10");
  screen->DenominationField(2)->SetValue("20");
  EXPECT_EQ(saveWith(screen->SaveButton()), kSaved);
  EXPECT_EQ(savedFrames(), (std::vector<std::string>{"89|1", "91|2", "93|0|6|1|0", "93|1|14|1|7|1000,EUR|2000,EUR"}));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  // After saving, previousScreen still names the note screen that was left.
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::QZPlekP));
}

TEST_F(SingleDeviceScreensTest, APlekTemplateCancelledIsNotSavedLater) {
  connectTo(plekMachine("plek-petit"));
  openModelScreen();
  sendClick(modelScreen()->Option(ModelPlace::TopRight));
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlekP));
  sendClick(plekScreen()->CancelButton());
  // Cancelling a template goes back to the model list, not to the main menu.
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Maquines));
  window->ShowPanel(ScreenId::QZPlekP, ScreenId::Principal);
  // Shown from the main menu, device 1 keeps the type from the machine's own table, not the
  // cancelled template's.
  EXPECT_EQ(machineState.editedDevices.devices[1].type, 10) << "shown from elsewhere: the machine's own table";
}

TEST_F(SingleDeviceScreensTest, FactorRepliesZeroAndOneShowAndStoreAlike) {
  struct Row {
    const char* screen;
    fakes::DoubleMachine machine;
    std::function<wxTextCtrl*()> firstField;
    std::function<QZButton*()> saveButton;
    // Worked example for QZR740's 1000: factor "0" divides by 100 and shows "10", and factor "1"
    // shows "1000".
    unsigned storedFirst;  // the first denomination stored, in minor units
    const char* record;    // record 1 as stored, saved back unchanged
  };
  const Row rows[] = {
      {"QZPlus", scenario("mirta-torve"), [this] { return multiDeviceScreen()->DenominationField(1, 1); },
       [this] { return multiDeviceScreen()->SaveButton(); }, 5000, "1|4|1|3|5000,EUR|10000,EUR"},
      {"QZR740", scenario("qzr740"), [this] { return qzr740Screen()->DenominationField(1); },
       [this] { return qzr740Screen()->SaveButton(); }, 1000, "1|2|2|5|6|1000,EUR|2000,EUR"},
      {"QZPlekP", plekMachine("plek-p"), [this] { return plekScreen()->DenominationField(1); },
       [this] { return plekScreen()->SaveButton(); }, 500, "1|14|1|1|500,EUR|1000,EUR"},
  };
  for (const Row& row : rows) {
    // Each row is run under both factors, so a screen that shows them alike passes twice with
    // different field text.
    for (const auto& [factor, shown] : {std::pair{"0", 100u}, {"1", 1u}}) {
      // A copy, so that the const row keeps its machine for the second factor.
      fakes::DoubleMachine machine = row.machine;
      machine.currencyFactor = factor;
      connectTo(machine);
      openNoteScreen();
      EXPECT_EQ(utf8(row.firstField()->GetValue()), std::to_string(row.storedFirst / shown))
          << row.screen << " factor " << factor;
      EXPECT_EQ(saveWith(row.saveButton()), kSaved) << row.screen;
      // The record is saved back unchanged whatever the factor, so display scaling never reaches
      // storage.
      EXPECT_EQ(storedRecord(1), row.record) << row.screen << " factor " << factor;
      sendClick(mainMenu()->DisconnectButton());
    }
  }
}

TEST_F(SingleDeviceScreensTest, ARecordTheControllerRefusesLeavesEachScreenOnItsFailure) {
  struct Row {
    const char* screen;
    fakes::DoubleMachine machine;
    ScreenId id;
    std::function<QZButton*()> saveButton;
  };
  const Row rows[] = {
      {"QZPlus", scenario("mirta-torve"), ScreenId::QZPlus, [this] { return multiDeviceScreen()->SaveButton(); }},
      {"QZR740", scenario("qzr740"), ScreenId::QZR740, [this] { return qzr740Screen()->SaveButton(); }},
      {"QZPlekP", plekMachine("plek-p"), ScreenId::QZPlekP, [this] { return plekScreen()->SaveButton(); }},
  };
  for (const Row& row : rows) {
    connectTo(row.machine);
    openNoteScreen();
    // Scripted only once the screen is open, so the refusal meets the save.
    controller->script({.command = 93, .refuse = "Registro rechazado"});
    EXPECT_EQ(saveWith(row.saveButton()), "La configuración del billetero no se ha efectuado con éxito.") << row.screen;
    // A refused save keeps the user on the note screen rather than returning to the main menu.
    EXPECT_EQ(shownScreen(), static_cast<int>(row.id)) << row.screen;
    sendClick(mainMenu()->DisconnectButton());
  }
}
