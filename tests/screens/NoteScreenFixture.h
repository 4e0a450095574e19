#pragma once

#include <string>
#include <vector>

#include "suite/links/machine/DeviceTable.h"
#include "tests/fakes/CloudDouble.h"
#include "tests/screens/ScreenFixture.h"

class pnlMaquines;
class pnlQZPlekP;
class pnlQZPlus;
class pnlQZR740;

/// The model and note-device screens against the controller double, with the cloud API that
/// a save consults played by the HTTPS cloud double on loopback.
class NoteScreenTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Connects from the connect screen to a machine with devices; the main menu is shown.
  void connectTo(const fakes::DoubleMachine& machine);
  /// The main menu's NUEVA CONFIGURACIÓN: the model screen.
  void openModelScreen();
  /// The main menu's note-device button: the note screen of the machine's model.
  void openNoteScreen();

  pnlMaquines* modelScreen() const;
  pnlQZPlus* multiDeviceScreen() const;
  pnlQZR740* qzr740Screen() const;
  pnlQZPlekP* plekScreen() const;

  /// The frames of the device save (89, 91 and 93) the double received, in order.
  std::vector<std::string> savedFrames() const;
  /// The double's record `index` as command 93 would send it back ("1|4|1|3|500,EUR|...").
  std::string storedRecord(std::size_t index) const;

  CloudDouble cloud{folders.root() / "cloud", "Test-Key-0123456789ab"};
};

/// A one-line picture of an edited table, to tell whether a refused save changed it.
std::string describeTable(const DeviceTable& table);
