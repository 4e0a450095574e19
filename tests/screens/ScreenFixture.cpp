/*
 * Builds a main window with its real screens for each screen test, and wraps the steps that tests
 * repeat. SetUp points the host and firmware settings at loopback, gives the PC an empty adapter
 * list and clears the shared machineState before the window is made, so no test inherits another's
 * state. TearDown destroys the window unless the program already closed it, then undoes each
 * override. The connect helpers chain: connectTo starts the double, forgets saved credentials,
 * shows the connect screen and clicks through to the main menu.
 */
#include "tests/screens/ScreenFixture.h"

#include <wx/app.h>
#include <wx/window.h>

#include "platform/PrivateProfile.h"
#include "suite/app/ScreenCatalogue.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectSequenceForTests.h"
#include "suite/screens/pnlBuscador.h"
#include "suite/screens/pnlConnectar.h"
#include "suite/screens/pnlInicial.h"
#include "suite/screens/pnlNetwork.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/shell/ScreenPanel.h"

void ScreenTest::SetUp() {
  overrideSetting(settings::controllerHost, "127.0.0.1");
  overrideSetting(settings::firmwareServerUrl, noFirmwareServer.httpUrl());
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{});
  controllerLink.reset();
  machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
  machineState.serial.clear();
  machineState.modelId = 0;
  window = new Plantilla(createScreen);
  window->Move(0, 0);
  window->Show();
}

void ScreenTest::TearDown() {
  // A window the program already queued for deletion must not be destroyed a second time.
  if (window && !mainWindowClosed()) window->Destroy();
  // Lets the queued destruction and events finish before the link and settings are reset.
  runPendingEvents();
  controllerLink.reset();
  setPcNetworkAdapters(std::nullopt);
  forgetSetting(settings::controllerHost);
  forgetSetting(settings::controllerPort);
  forgetSetting(settings::firmwareServerUrl);
}

fakes::ControllerDouble& ScreenTest::useMachine(fakes::DoubleMachine machine) {
  startController(std::move(machine));
  // The port is known only once the double has started, so the setting is written after the start.
  overrideSetting(settings::controllerPort, std::to_string(controller->port()));
  return *controller;
}

fakes::DoubleMachine ScreenTest::scenario(const char* name) {
  std::optional<fakes::DoubleMachine> machine = fakes::scenarioMachine(name);
  // A missing scenario is recorded as a failure naming it, but the test goes on with a default
  // machine.
  EXPECT_TRUE(machine) << name;
  return machine.value_or(fakes::DoubleMachine());
}

pnlInicial* ScreenTest::startScreen() const { return static_cast<pnlInicial*>(window->screen(ScreenId::Inicial)); }

pnlConnectar* ScreenTest::connectScreen() const {
  return static_cast<pnlConnectar*>(window->screen(ScreenId::Connectar));
}

pnlPrincipal* ScreenTest::mainMenu() const { return static_cast<pnlPrincipal*>(window->screen(ScreenId::Principal)); }

pnlNetwork* ScreenTest::networkScreen() const { return static_cast<pnlNetwork*>(window->screen(ScreenId::Network)); }

pnlBuscador* ScreenTest::finder() const { return static_cast<pnlBuscador*>(window->screen(ScreenId::Buscador)); }

int ScreenTest::shownScreen() const {
  // The first shown screen wins.
  for (int i = 0; i < kScreenCount; ++i) {
    if (window->screens[i]->IsShown()) return i;
  }
  return -1;
}

void ScreenTest::showConnectScreen() { window->ShowPanel(ScreenId::Connectar, ScreenId::Inicial); }

void ScreenTest::clickConnect() { sendClick(connectScreen()->ConnectButton()); }

void ScreenTest::connectToMainMenu() {
  clickConnect();
  // An ASSERT here returns only from this helper; the calling test keeps running after a failure.
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  ASSERT_TRUE(machineState.connected);
}

void ScreenTest::connectTo(const fakes::DoubleMachine& machine) {
  useMachine(machine);
  // With the saved credentials gone, the connect screen's fields start from their defaults.
  std::filesystem::remove(folders.programFolder() / "OBXCredentials.ini");
  showConnectScreen();
  connectToMainMenu();
}

bool ScreenTest::mainWindowClosed() {
  // Membership in wxPendingDelete means the window was Destroy()ed; the pointer is dropped so
  // nothing touches it again.
  if (window && wxPendingDelete.Member(window)) window = nullptr;
  return window == nullptr;
}

std::vector<std::string> ScreenTest::framesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& frame : framesAfterLogin()) {
    if (frame.starts_with(prefix)) found.push_back(frame);
  }
  return found;
}

std::string ScreenTest::credential(const char* key) const {
  // Reads from the pnlConnectar section; "(none)" comes back when the key or the file is absent.
  return platform::readProfileString(folders.programFolder() / "OBXCredentials.ini", "pnlConnectar", key, "(none)");
}
