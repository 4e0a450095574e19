#pragma once

#include <string>

#include "suite/shell/Plantilla.h"
#include "tests/links/controller/ControllerFixture.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/MessageBoxAnswers.h"

class pnlBuscador;
class pnlConnectar;
class pnlInicial;
class pnlNetwork;
class pnlPrincipal;

/// Orbanex's main window with its real screens, shown, in a fresh program folder, with a
/// controller double on loopback that the connect screens' defaults point at. The PC has no
/// network adapters unless a test gives it some, so the PC this runs on changes nothing. The
/// firmware server is a loopback port that refuses connections, unless a test starts a
/// FirmwareServerDouble and applies its settings.
class ScreenTest : public ControllerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Starts the double playing the machine and points the built-in port at it.
  fakes::ControllerDouble& useMachine(fakes::DoubleMachine machine = {});
  static fakes::DoubleMachine scenario(const char* name);

  pnlInicial* startScreen() const;
  pnlConnectar* connectScreen() const;
  pnlPrincipal* mainMenu() const;
  pnlBuscador* finder() const;
  pnlNetwork* networkScreen() const;

  /// The index of the screen shown; -1 when none is.
  int shownScreen() const;
  /// Shows the connect screen as the start screen's CONECTAR does.
  void showConnectScreen();
  /// Clicks the connect screen's CONECTAR (the sequence runs inside the click).
  void clickConnect();
  /// The connect screen's sequence with the fields as they are, expected to reach the main menu.
  void connectToMainMenu();
  /// Starts a double playing the machine and connects to it from the connect screen, its
  /// fields on the double's defaults (a connection saved before is forgotten).
  void connectTo(const fakes::DoubleMachine& machine);
  /// True when the main window was closed (and is being destroyed); it is then not touched again.
  bool mainWindowClosed();
  /// The frames the double received, after the login, that begin with `prefix`.
  std::vector<std::string> framesStartingWith(const std::string& prefix) const;
  std::string credential(const char* key) const;

  Plantilla* window = nullptr;
  ClosedLoopbackPort noFirmwareServer;
};
