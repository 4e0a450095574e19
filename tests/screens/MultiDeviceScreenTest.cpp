/*
 * Drives the QZPlus screen, where note devices are added, wired to connectors and given
 * denominations, against a controller double. The helpers click connectors, type a slot's first
 * two denominations, and read the cable colours as one digit per connector. save() presses GUARDAR
 * and returns the text of the single message shown. Each test starts from a scenario, edits the
 * screen, then checks the frames sent, the double's stored records and the edited table in
 * MachineState.
 */
#include "suite/screens/pnlQZPlus.h"

#include <wx/textctrl.h>

#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/NoteDeviceSlots.h"
#include "suite/screens/pnlMaquines.h"
#include "tests/screens/NoteScreenFixture.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

const std::string kFailed = "La configuración del billetero no se ha efectuado con éxito.";

class MultiDeviceScreenTest : public NoteScreenTest {
 protected:
  pnlQZPlus* screen() const { return multiDeviceScreen(); }
  void click(std::initializer_list<int> connectors) {
    for (const int id : connectors) sendClick(screen()->Connector(id));
  }
  void type(int slot, const char* first, const char* second) {
    screen()->DenominationField(slot, 1)->SetValue(first);
    screen()->DenominationField(slot, 2)->SetValue(second);
  }
  std::string colours() const {
    std::string digits;
    // Adds one digit per connector from 1 to kConnectors, so a string such as "0601146666" lists
    // connectors 1 to 10 in order.
    for (int id = 1; id <= CableBoard::kConnectors; ++id) digits += static_cast<char>('0' + screen()->Cables().ColourOf(id));
    return digits;
  }
  /// GUARDAR with the message acknowledged; the message's text.
  std::string save() {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(screen()->SaveButton());
    EXPECT_EQ(boxes.seen().size(), 1u);
    // With no message seen this returns an empty text instead of indexing an empty list, so the
    // check above reports the failure and the test goes on.
    return boxes.seen().empty() ? "" : utf8(boxes.seen()[0].text);
  }
};

}  // namespace

TEST_F(MultiDeviceScreenTest, AKarnComposedOnTheScreenIsSavedAndShownAgainAsSaved) {
  connectTo(scenario("mirta"));
  openModelScreen();
  sendClick(modelScreen()->Option(ModelPlace::BottomMiddle));
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus));
  EXPECT_FALSE(screen()->DevicePicture(1)->IsShown()) << "KARN's template has no devices";
  sendClick(screen()->AddButton(kSCR));
  sendClick(screen()->AddButton(kSCR));
  EXPECT_TRUE(screen()->DevicePicture(2)->IsShown());
  // After two SCRs the BNF add button is disabled.
  EXPECT_FALSE(screen()->AddButton(kBNF)->IsButtonEnabled());
  click({1, 3, 4, 5});
  EXPECT_EQ(colours(), "0601146666");
  type(1, "5", "10");
  type(2, "20", "50");
  EXPECT_EQ(save(), "La configuración del billetero se ha efectuado con éxito.");
  // The currency goes out in one frame of its own, apart from the table frames.
  EXPECT_EQ(framesStartingWith("86|"), std::vector<std::string>{"86|EUR"});
  // The typed 5 and 10 are stored as 500 and 1000 with the currency, so values are scaled by the
  // scenario's currency factor before they are sent.
  EXPECT_EQ(savedFrames(), (std::vector<std::string>{"89|1", "91|3", "93|0|5|0", "93|1|4|1|3|500,EUR|1000,EUR",
                                                     "93|2|4|1|4|2000,EUR|5000,EUR"}));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(storedRecord(2), "2|4|1|4|2000,EUR|5000,EUR") << "the double holds the table";
  EXPECT_EQ(machineState.modelId, 6);

  openNoteScreen();
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus));
  EXPECT_TRUE(screen()->DevicePicture(1)->IsShown());
  EXPECT_TRUE(screen()->DevicePicture(2)->IsShown());
  EXPECT_FALSE(screen()->DevicePicture(3)->IsShown());
  EXPECT_EQ(screen()->MachinePicture()->GetPosition(), wxPoint(30, 206)) << "the KARN cabinet";
  // Reopening reads the saved table back, so the same wiring gives the same colours.
  EXPECT_EQ(colours(), "0601146666") << "the same cables";
  EXPECT_EQ(utf8(screen()->DenominationField(2, 2)->GetValue()), "50");
}

TEST_F(MultiDeviceScreenTest, RefusedEntriesSendNothingAndLeaveTheEditedTable) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  // With factor 65535, the typed 20 and 50 become 1310700 and 3276750 in the record checked at the
  // end.
  machine.currencyFactor = "65535";
  connectTo(machine);
  openNoteScreen();
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus));
  sendClick(screen()->AddButton(kSCR));
  click({4, 5});
  type(1, "5", "10");
  type(2, "20", "50");
  // The edited table before any refused save; each refused save must leave it equal to this.
  const std::string before = describeTable(machineState.editedDevices);
  struct Row {
    const char* name;
    std::function<void()> change;
    std::function<void()> undo;
    std::string message;
  };
  wxTextCtrl* currency = screen()->CurrencyField();
  wxTextCtrl* slot2First = screen()->DenominationField(2, 1);
  // Each row breaks one entry and expects the failure text, with its reason after a newline. It
  // then restores the entry so the next row starts from a valid screen. "duplicate" repeats slot
  // 1's second value, 10.
  const Row rows[] = {
      {"currency", [&] { currency->SetValue("EU"); }, [&] { currency->SetValue("EUR"); }, kFailed},
      {"zero", [&] { slot2First->SetValue("0"); }, [&] { slot2First->SetValue("20"); },
       kFailed + "\n La primera denominación del billetero Nº2 es incorrecta."},
      {"overflow", [&] { slot2First->SetValue("999999"); }, [&] { slot2First->SetValue("20"); },
       kFailed + "\n La primera denominación del billetero Nº2 es incorrecta."},
      {"duplicate", [&] { slot2First->SetValue("10"); }, [&] { slot2First->SetValue("20"); },
       kFailed + "\n Revise las denominaciones introducidas."},
      {"port", [&] { click({5}); }, [&] { click({4, 5}); },
       kFailed + "\n La conexión de los puertos no es correcta."},
  };
  for (const Row& row : rows) {
    row.change();
    EXPECT_EQ(save(), row.message) << row.name;
    EXPECT_TRUE(savedFrames().empty()) << row.name;
    EXPECT_EQ(describeTable(machineState.editedDevices), before) << row.name;
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus)) << row.name;
    row.undo();
  }
  EXPECT_EQ(save(), "La configuración del billetero se ha efectuado con éxito.") << "the entries, mended";
  EXPECT_EQ(storedRecord(2), "2|4|1|4|1310700,EUR|3276750,EUR");
}

TEST_F(MultiDeviceScreenTest, AMajor3ControllerNeedsNoCablesAndTakesTwoSCRs) {
  connectTo(scenario("firmware-3.1.0"));
  openNoteScreen();
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus));
  // This firmware shows no port boxes, so no connector clicks come before the save.
  EXPECT_FALSE(screen()->PortBox(0)->IsShown());
  EXPECT_FALSE(screen()->PortBox(1)->IsShown());
  sendClick(screen()->AddButton(kSCR));
  EXPECT_FALSE(screen()->AddButton(kSCR)->IsButtonEnabled()) << "two SCRs are the limit";
  type(2, "20", "200");
  EXPECT_EQ(save(), "La configuración del billetero se ha efectuado con éxito.");
  // The two records are stored with types 7 and 8.
  EXPECT_EQ(storedRecord(1), "1|4|1|7|5000,EUR|10000,EUR");
  EXPECT_EQ(storedRecord(2), "2|4|1|8|2000,EUR|20000,EUR");
}

TEST_F(MultiDeviceScreenTest, DevicesComeAndGoFromTheRight) {
  fakes::DoubleMachine machine = scenario("karn-vosk");
  // Record 1 is left with the single text "5", which the screen reads as the UBA on cable 2.
  machine.devices[1].texts = {"5"};  // on cable 2, from head 2
  connectTo(machine);
  openNoteScreen();
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPlus));
  EXPECT_TRUE(screen()->DenominationBox(1, 4)->IsShown()) << "a UBA shows four denominations";
  EXPECT_EQ(utf8(screen()->DenominationField(1, 4)->GetValue()), "50");
  EXPECT_EQ(colours(), "6224666666") << "the UBA on cable 2 ends bus B";
  sendClick(screen()->DenominationBox(1, 1));
  EXPECT_TRUE(screen()->DevicePicture(1)->IsShown()) << "a denomination box's click removes nothing";
  // Only a click on the device's picture removes it, and its cables go back to colour 6.
  sendClick(screen()->DevicePicture(1));
  EXPECT_FALSE(screen()->DevicePicture(1)->IsShown());
  EXPECT_EQ(colours(), "6666666666");
  EXPECT_TRUE(screen()->AddButton(kBNF)->IsButtonEnabled());
  sendClick(screen()->AddButton(kBNF));
  EXPECT_EQ(screen()->DevicePicture(1)->GetPosition(), wxPoint(198, 204)) << "a BNF stands lower";
  EXPECT_FALSE(screen()->AddButton(kSCR)->IsButtonEnabled());

  sendClick(screen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  openNoteScreen();
  // Cancel drops the edit, so reopening reads the machine's UBA again.
  EXPECT_EQ(machineState.editedDevices.devices[1].type, kUBA) << "a cancelled edit is not kept";
}
