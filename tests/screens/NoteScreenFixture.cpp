/*
 * Test fixture helpers for the model and note-device screens. SetUp requires the HTTPS cloud
 * double to be running and points the program settings at it, and TearDown clears those settings
 * again. connectTo deletes OBXCredentials.ini from the program folder before it walks from the
 * connect screen to the main menu. The screen getters cast the window's panel for a ScreenId to
 * its class. savedFrames, storedRecord and describeTable flatten frames, the double's device
 * records and an edited table into strings that tests can compare.
 */
#include "tests/screens/NoteScreenFixture.h"

#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlMaquines.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlQZPlekP.h"
#include "suite/screens/pnlQZPlus.h"
#include "suite/screens/pnlQZR740.h"

void NoteScreenTest::SetUp() {
  ScreenTest::SetUp();
  // ASSERT aborts SetUp here, so no test body runs against a double that never started.
  ASSERT_TRUE(cloud.started()) << "the HTTPS double did not start";
  cloud.applyProgramSettings();
}

void NoteScreenTest::TearDown() {
  ScreenTest::TearDown();
  // The base teardown runs first. The cloud settings are cleared last so that no later test
  // reaches this double's address.
  CloudDouble::clearProgramSettings();
}

void NoteScreenTest::connectTo(const fakes::DoubleMachine& machine) {
  useMachine(machine);
  std::filesystem::remove(folders.programFolder() / "OBXCredentials.ini");
  showConnectScreen();
  connectToMainMenu();
}

void NoteScreenTest::openModelScreen() {
  sendClick(mainMenu()->NewConfigurationButton());
  // ASSERT stops the calling test when the button lands anywhere other than the model screen.
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::Maquines));
}

void NoteScreenTest::openNoteScreen() { sendClick(mainMenu()->DeviceConfigButton()); }

// The cast is unchecked. It relies on the window registering ScreenId::Maquines with a
// pnlMaquines, and the getters below rely on the same for their own ids.
pnlMaquines* NoteScreenTest::modelScreen() const { return static_cast<pnlMaquines*>(window->screen(ScreenId::Maquines)); }

pnlQZPlus* NoteScreenTest::multiDeviceScreen() const { return static_cast<pnlQZPlus*>(window->screen(ScreenId::QZPlus)); }

pnlQZR740* NoteScreenTest::qzr740Screen() const { return static_cast<pnlQZR740*>(window->screen(ScreenId::QZR740)); }

pnlQZPlekP* NoteScreenTest::plekScreen() const { return static_cast<pnlQZPlekP*>(window->screen(ScreenId::QZPlekP)); }

std::vector<std::string> NoteScreenTest::savedFrames() const {
  std::vector<std::string> saved;
  for (const std::string& frame : framesAfterLogin()) {
    // Each prefix includes the "|" separator, so a frame such as "890|..." does not match.
    if (frame.starts_with("89|") || frame.starts_with("91|") || frame.starts_with("93|")) saved.push_back(frame);
  }
  return saved;
}

std::string NoteScreenTest::storedRecord(std::size_t index) const {
  const fakes::DoubleMachine machine = controller->machine();
  // An index past the double's device list returns "(none)" instead of throwing. Tests can
  // therefore compare against it directly.
  if (index >= machine.devices.size()) return "(none)";
  const fakes::DoubleDevice& device = machine.devices[index];
  // Example: device 1 of type 4 with one text "3" and a pair ("500","EUR") gives
  // "1|4|1|3|500,EUR". The count covers texts only, not pairs.
  std::string text = std::to_string(index) + "|" + std::to_string(device.type) + "|" + std::to_string(device.texts.size());
  for (const std::string& item : device.texts) text += "|" + item;
  for (const auto& [value, currency] : device.pairs) text += "|" + value + "," + currency;
  return text;
}

std::string describeTable(const DeviceTable& table) {
  // Example: modelSetting 2 with one record of type 4, item count 1, text "3" and pair 500/EUR
  // gives "2/1 [4|1|3|500,EUR]".
  std::string text = std::to_string(table.modelSetting) + "/" + std::to_string(table.deviceCount);
  for (const DeviceRecord& record : table.devices) {
    text += " [" + std::to_string(record.type) + "|" + std::to_string(record.itemCount);
    for (const std::string& item : record.texts) text += "|" + item;
    for (const TextPair& pair : record.pairs) text += "|" + pair.first + "," + pair.second;
    text += "]";
  }
  return text;
}
