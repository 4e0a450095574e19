/*
 * Drives the kit screens through the main window: the kit address screen, the kit menu, the
 * polling settings screen and the touch terminal screen. SetUp and TearDown wrap those of
 * ScreenTest in the same way KitConnectTest does, aiming the kit port at a loopback kit double and
 * clearing g_ndxKitLink. The helpers show a screen, type into its fields and click its buttons.
 * ScriptedMessageBoxes collects each message box with a scripted answer. The tests then check
 * which screen is shown, the message texts, the requests the double received and the configuration
 * it ended up holding.
 */
#include <wx/textctrl.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/pnlNDXV3.h"
#include "suite/screens/pnlNDXV3Config.h"
#include "suite/screens/pnlQZPoll.h"
#include "suite/screens/pnlQZTactil.h"
#include "tests/fakes/KitDouble.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/RefusedHostName.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

/// The main window, no machine connected, and the add-on kit played by the kit double.
class KitScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    overrideSetting(settings::kitPort, std::to_string(kit->port()));
    overrideSetting(settings::kitReceiveTimeout, "300");
    g_ndxKitLink.reset();
  }
  void TearDown() override {
    g_ndxKitLink.reset();
    forgetSetting(settings::kitPort);
    forgetSetting(settings::kitReceiveTimeout);
    ScreenTest::TearDown();
  }

  // These casts assume that the screen registered under each id has the type it is cast to.
  pnlNDXV3* kitScreen() const { return static_cast<pnlNDXV3*>(window->screen(ScreenId::NDXV3)); }
  pnlNDXV3Config* kitMenu() const { return static_cast<pnlNDXV3Config*>(window->screen(ScreenId::NDXV3Config)); }
  pnlQZPoll* pollScreen() const { return static_cast<pnlQZPoll*>(window->screen(ScreenId::QZPoll)); }
  pnlQZTactil* touchScreen() const { return static_cast<pnlQZTactil*>(window->screen(ScreenId::QZTactil)); }

  /// The kit screen as the start screen shows it, ENTRAR clicked with `address` typed.
  void enter(const wxString& address) {
    window->ShowPanel(ScreenId::NDXV3, ScreenId::Inicial);
    kitScreen()->AddressField()->SetValue(address);
    sendClick(kitScreen()->EnterButton());
  }
  void openPollScreen() {
    enter("127.0.0.1");
    // A failed ASSERT here only returns from this helper; the calling test keeps running.
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
    sendClick(kitMenu()->PollButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPoll));
  }
  void typeIntoPollScreen(const char* ip, const char* master, const char* office) {
    pollScreen()->AddressField()->SetValue(ip);
    pollScreen()->PortField()->SetValue(master);
    pollScreen()->OfficePortField()->SetValue(office);
  }
  // Only save requests begin with "_S" (see the "_S|0|CONFIG|master|" script below), so probes and
  // reads are left out.
  std::vector<std::string> writes() const {
    std::vector<std::string> found;
    for (const std::string& request : kit->requests()) {
      if (request.starts_with("_S")) found.push_back(request);
    }
    return found;
  }

  // Created with the fixture, before SetUp reads its port.
  std::unique_ptr<fakes::KitDouble> kit = std::make_unique<fakes::KitDouble>();
};

}  // namespace

TEST_F(KitScreensTest, EnteringAnAnsweringKitOpensItsMenuNamedAfterIt) {
  enter("127.0.0.1");
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
  EXPECT_EQ(utf8(kitMenu()->TitleLabel()->GetLabelText()), "CONFIGURACIÓN KIT NDXV3 - 127.0.0.1");
  EXPECT_EQ(kit->requests(), std::vector<std::string>{"_E"});
  // On the kit menu, the network and touch terminal buttons are shown but disabled.
  EXPECT_FALSE(kitMenu()->NetworkButton()->IsButtonEnabled());
  EXPECT_FALSE(kitMenu()->TouchTerminalButton()->IsButtonEnabled());
  sendClick(kitMenu()->BackButton());
  // Back from the kit menu skips the address screen and returns to the start screen.
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial)) << "not back to the address screen";
}

TEST_F(KitScreensTest, TheSameTextKeepsTheKitLinkAndAnotherSpellingReplacesIt) {
  enter("localhost");
  const NdxKitLink* first = g_ndxKitLink.get();
  window->ShowPanel(ScreenId::NDXV3, ScreenId::Inicial);
  // Showing the kit screen again fills the field with the stored address.
  EXPECT_EQ(utf8(kitScreen()->AddressField()->GetValue()), "localhost") << "the stored address";
  sendClick(kitScreen()->EnterButton());
  EXPECT_EQ(g_ndxKitLink.get(), first);
  enter("LOCALHOST");
  EXPECT_NE(g_ndxKitLink.get(), first);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
  // Storing the kit address leaves the "ip" credential unset.
  EXPECT_EQ(credential("ip"), "(none)") << "the kit's address has a section of its own";
}

TEST_F(KitScreensTest, AnAddressThatDoesNotResolveIsRefusedAndNothingIsStored) {
  const std::filesystem::path credentials = folders.programFolder() / "OBXCredentials.ini";
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  // A 64-character label is longer than DNS allows, and the ".invalid" name is reserved, so the
  // name cannot resolve.
  enter(std::string(64, 'k') + ".invalid");
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN DEL KIT NDXV3");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "La conexión con el kit NDXV3 no es correcta.\n La dirección de red es incorrecta.");
  EXPECT_EQ(boxes.seen()[0].buttons, std::vector<wxString>{"VOLVER"});
  // Nothing is written, no link is created, and the address screen stays up.
  EXPECT_FALSE(std::filesystem::exists(credentials));
  EXPECT_FALSE(g_ndxKitLink);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3));
}

TEST_F(KitScreensTest, ASilentKitFailsTheProbeButItsAddressStays) {
  kit->script({.prefix = "_E", .noReply = true});
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  enter("127.0.0.1");
  ASSERT_EQ(boxes.seen().size(), 1u);
  // A probe timeout shows this QZPoll timeout text, and the address screen stays shown.
  EXPECT_EQ(utf8(boxes.seen()[0].text), "Tiempo de conexión con el QZPoll excedido.");
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3));
  sendClick(kitScreen()->CancelButton());
  window->ShowPanel(ScreenId::NDXV3, ScreenId::Inicial);
  // Cancelling does not undo the address stored by the failed probe.
  EXPECT_EQ(utf8(kitScreen()->AddressField()->GetValue()), "127.0.0.1");
}

TEST_F(KitScreensTest, ThePollingScreenShowsTheKitsSettingsAndSavesAHostAsItsAddress) {
  openPollScreen();
  // These values come from the kit double's configuration, read when the screen opens.
  EXPECT_EQ(utf8(pollScreen()->AddressField()->GetValue()), "192.168.1.50");
  EXPECT_EQ(utf8(pollScreen()->PortField()->GetValue()), "8001");
  EXPECT_EQ(utf8(pollScreen()->OfficePortField()->GetValue()), "8002");
  typeIntoPollScreen("localhost", "9001", "9002");
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(pollScreen()->SaveButton());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN QZPOLL - MORVANTILE");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "Se ha guardado la configuración correctamente.");
  // The typed host "localhost" is saved as the numeric address it resolves to.
  EXPECT_EQ(kit->config(),
            (std::map<std::string, std::string>{{"ip", "127.0.0.1"}, {"master", "9001"}, {"office", "9002"}}));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
}

TEST_F(KitScreensTest, ThePollingFormIsCheckedBeforeAnythingIsWritten) {
  struct Row {
    const char* ip;
    const char* master;
    const char* office;
    const char* message;
  };
  const char* badPort = "La configuración del QZPoll no es correcta.\n El puerto no es número válido.";
  // Ports 0, -1 and 65536 lie outside 1 to 65535. The fourth row has bad ports and a bad host but
  // gets the port message, so ports are checked before the address. Only the last row reaches the
  // address check.
  const Row rows[] = {
      {"127.0.0.1", "0", "8002", badPort},
      {"127.0.0.1", "-1", "8002", badPort},
      {"127.0.0.1", "8001", "65536", badPort},
      {kRefusedHostName.c_str(), "x", "y", badPort},
      {kRefusedHostName.c_str(), "8001", "8002",
       "La configuración del QZPoll no es correcta.\n La dirección de red es errónea."},
  };
  openPollScreen();
  for (const Row& row : rows) {
    typeIntoPollScreen(row.ip, row.master, row.office);
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(pollScreen()->SaveButton());
    ASSERT_EQ(boxes.seen().size(), 1u) << row.master;
    EXPECT_EQ(utf8(boxes.seen()[0].text), row.message) << row.ip << " " << row.master;
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPoll));
  }
  // No row led to any save request.
  EXPECT_TRUE(writes().empty());
}

TEST_F(KitScreensTest, ARefusedOrImpossibleSaveTellsWhyAndStays) {
  openPollScreen();
  // The double refuses the master port write. Only two save requests go out, and the office port,
  // which comes after the master, is never sent. The message shows the text between "$ERROR|" and
  // "#".
  kit->script({.prefix = "_S|0|CONFIG|master|", .reply = "$ERROR|Puerto ocupado#"});
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(pollScreen()->SaveButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(utf8(boxes.seen()[0].text), "Puerto ocupado");
    EXPECT_EQ(writes().size(), 2u) << "the office port is not sent";
  }
  // With no kit link, a save reports the timeout message.
  g_ndxKitLink.reset();
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(pollScreen()->SaveButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(utf8(boxes.seen()[0].text), "Tiempo de conexión con el QZPoll excedido.");
  }
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::QZPoll));
  sendClick(pollScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
}

TEST_F(KitScreensTest, AKitThatCannotBeReadLeavesTheFieldsAsTheyWere) {
  enter("127.0.0.1");
  // With the double gone, reading the kit's settings fails.
  kit.reset();
  window->ShowPanel(ScreenId::QZPoll, ScreenId::NDXV3Config);
  EXPECT_EQ(utf8(pollScreen()->AddressField()->GetValue()), "Morvantile");
  EXPECT_EQ(utf8(pollScreen()->PortField()->GetValue()), "8001");
  // The fields keep what they held before the screen was shown.
  EXPECT_EQ(utf8(pollScreen()->OfficePortField()->GetValue()), "8002") << "not the seed";
}

TEST_F(KitScreensTest, TheTouchTerminalScreenOnlyLeadsBack) {
  // The PIN buttons are disabled even before the screen is first shown.
  EXPECT_FALSE(touchScreen()->EditPinButton()->IsButtonEnabled());
  EXPECT_FALSE(touchScreen()->ClearPinButton()->IsButtonEnabled());
  window->ShowPanel(ScreenId::QZTactil, ScreenId::NDXV3Config);
  sendClick(touchScreen()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3Config));
  // Going back records the touch screen as the previous screen.
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::QZTactil));
}
