/*
 * Drives the model screen inside the full window against a controller double. It checks the grid
 * shown for each firmware and serial, the confirmation before a save, what reaches the controller,
 * and where each choice leads. NoteScreenTest supplies connectTo, openModelScreen, the saved
 * frames and the stored records. Scripted message boxes stand in for the user's answers.
 */
#include "suite/screens/pnlMaquines.h"

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/links/machine/MachineState.h"
#include "tests/screens/NoteScreenFixture.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

class ModelScreenTest : public NoteScreenTest {
 protected:
  QZOption* option(ModelPlace place) const { return modelScreen()->Option(place); }
  /// The place whose option is selected; nothing when none is.
  std::optional<ModelPlace> selected() const {
    // Scans the places in order and returns the first selected one.
    for (std::size_t place = 0; place < kModelPlaces; ++place) {
      if (option(static_cast<ModelPlace>(place))->IsSelected()) return static_cast<ModelPlace>(place);
    }
    return std::nullopt;
  }
};

}  // namespace

TEST_F(ModelScreenTest, AConfirmedModelIsSavedAndTheMainMenuFollows) {
  connectTo(scenario("qzr52"));
  openModelScreen();
  EXPECT_EQ(selected(), ModelPlace::TopLeft) << "QZR52, the machine's model";
  EXPECT_EQ(utf8(modelScreen()->SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  // This single Ok answers the confirmation, whose buttons are CANCELAR and GUARDAR.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(option(ModelPlace::TopMiddle));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN DE MÁQUINA");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "Se va a configurar la màquina como modelo QZR31T.\nEsta seguro que quiere continuar ? ");
  EXPECT_EQ(boxes.seen()[0].buttons, (std::vector<wxString>{"CANCELAR", "GUARDAR"}));
  // The frames are listed in the order they reached the double.
  EXPECT_EQ(savedFrames(), (std::vector<std::string>{"89|0", "91|2", "93|0|0|2|0|1", "93|1|1|1|3"}));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Maquines));
  EXPECT_EQ(machineState.modelId, 2);
  // The machine state, the double's setting and its stored record all change, so the save went all
  // the way through.
  EXPECT_EQ(controller->machine().modelSetting, 0);
  EXPECT_EQ(storedRecord(1), "1|1|1|3");
  ASSERT_FALSE(cloud.requests().empty()) << "the save asked the cloud double, on loopback";
  EXPECT_EQ(cloud.requests()[0].method, "GET");
}

TEST_F(ModelScreenTest, ACancelledConfirmationSendsNothingAndSelectsThePresentModelAgain) {
  connectTo(scenario("qzr52"));
  openModelScreen();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
  sendClick(option(ModelPlace::BottomRight));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].text), "Se va a configurar la màquina como modelo QZPetit.\nEsta seguro que quiere continuar ? ");
  EXPECT_TRUE(savedFrames().empty());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Maquines));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Principal)) << "its back target is kept";
  EXPECT_EQ(selected(), ModelPlace::TopLeft);
  // Type 10 is what template 4, the QZPetit, writes into record 1 in ModelChoiceTest. Cancelling
  // leaves it in the edited table while the selection returns to the present model.
  EXPECT_EQ(machineState.editedDevices.devices[1].type, 10) << "the template stays in the edited table";

  sendClick(modelScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
}

TEST_F(ModelScreenTest, ASaveThatFailsIsToldAndTheChoiceOfferedAgain) {
  connectTo(scenario("qzr52"));
  openModelScreen();
  // The double closes when a frame with command 89 arrives, the first frame a save sends.
  controller->script({.command = 89, .close = true});
  // The first Ok confirms the model; the second acknowledges the failure box.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
  sendClick(option(ModelPlace::TopMiddle));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(utf8(boxes.seen()[1].title), "CONFIGURACIÓN DE MÁQUINA");
  EXPECT_EQ(utf8(boxes.seen()[1].text), "La configuración de la máquina no se ha efectuado con éxito.");
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Maquines));
  EXPECT_EQ(machineState.modelId, 1) << "the machine is still what it was";
}

TEST_F(ModelScreenTest, TheGridFollowsTheControllerAndTheSerial) {
  struct Row {
    const char* firmware;
    const char* serial;
    const char* scenario;
    std::array<int, kModelPlaces> ids;  // 0: hidden
    std::optional<ModelPlace> selected;
    bool petitLocked;
  };
  const Row rows[] = {
      {"2.109.3", "M0A1B2C3", "karn-vosk", {1, 2, 3, 4, 5, 6}, ModelPlace::BottomMiddle, false},
      {"2.109.0", "M0A1B2C3", "qzpetit", {1, 2, 3, 4, 5, 6}, ModelPlace::BottomRight, true},
      {"3.1.0", "M0A1B2C3", "qzr52max", {1, 7, 0, 4, 5, 6}, ModelPlace::TopMiddle, false},
      {"3.1.0", "W0A1B2C3", "plek-p", {10, 8, 9, 0, 0, 0}, ModelPlace::TopRight, false},
  };
  // Each row overrides the scenario's firmware and serial. It disconnects at the end, back to the
  // Inicial screen, before the next row connects.
  for (const Row& row : rows) {
    fakes::DoubleMachine machine = scenario(row.scenario);
    machine.firmware = row.firmware;
    machine.serial = row.serial;
    connectTo(machine);
    openModelScreen();
    for (std::size_t place = 0; place < kModelPlaces; ++place) {
      QZOption* shown = option(static_cast<ModelPlace>(place));
      // A hidden option counts as 0, as idsOf does in ModelChoiceTest.
      EXPECT_EQ(shown->IsShown() ? shown->GetId() : 0, row.ids[place]) << row.firmware << row.serial << " place " << place;
    }
    EXPECT_EQ(selected(), row.selected) << row.scenario;
    // Only 2.109.0 locks the QZPetit option, since isPetitUnlocked needs a version above 2.109.0.
    EXPECT_EQ(option(ModelPlace::BottomRight)->IsLocked(), row.petitLocked) << row.firmware;
    if (row.ids[2] != 0) {
      // The top-right option is 282 wide for the QZR740 and 202 for the QZPLEK Premium.
      EXPECT_EQ(option(ModelPlace::TopRight)->GetSize().x, row.ids[2] == 3 ? 282 : 202) << row.firmware;
    }
    sendClick(modelScreen()->DisconnectButton());
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  }
}

// Models 6 and 3 have device screens, so choosing them opens that screen with nothing saved yet.
TEST_F(ModelScreenTest, ModelsWithNoteDevicesGoOnToTheirScreenWithTheTemplate) {
  connectTo(scenario("mirta"));
  const std::pair<ModelPlace, ScreenId> rows[] = {{ModelPlace::BottomMiddle, ScreenId::QZPlus},
                                                  {ModelPlace::TopRight, ScreenId::QZR740}};
  for (const auto& [place, screen] : rows) {
    openModelScreen();
    sendClick(option(place));
    EXPECT_EQ(shownScreen(), static_cast<int>(screen));
    EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Maquines));
    EXPECT_TRUE(savedFrames().empty());
    // Returns to the main menu so the next openModelScreen starts from there.
    window->ShowPanel(ScreenId::Principal, screen);
  }
}
