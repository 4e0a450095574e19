/*
 * Tests the main window's phone-app screens against the HTTPS cloud double, with a machine
 * connected in SetUp. The main menu's App button sends a lookup. A known machine then opens the
 * App screen, a new one is registered and shown the QR screen, and a failure shows a message box
 * while the menu stays. From the App screen, the link button leads to the QR screen, whose painted
 * code is captured and read back with zbarimg. The remove button sends a DELETE, and the
 * disconnect button returns to the start screen. The cloud globals and the pairing clock are reset
 * around each test.
 */
#include <wx/image.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/cloud/CloudClient.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/PairingCode.h"
#include "suite/screens/PairingCodeForTests.h"
#include "suite/screens/pnlApp.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlQR.h"
#include "tests/fakes/CloudDouble.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/WindowCapture.h"

namespace {

constexpr const char* kKey = "Test-Key-0123456789ab";
constexpr const char* kKnown = R"({"qzSerial": "M0A1B2C3", "users": []})";
constexpr std::time_t kMarch5th140709 = 1709647629;

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The non-admin user is listed first. The screens must therefore pick the entry with isAdmin 1,
// not simply the first user.
std::string knownWithAdministrator(const std::string& email) {
  return R"({"qzSerial": "M0A1B2C3", "users": [{"isAdmin": 0, "email": "user@shop.invalid"}, {"isAdmin": 1, "email": ")" +
         email + R"("}]})";
}

/// The main window connected to a machine, and the cloud API played by the HTTPS double.
class PhoneAppScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(cloud.started()) << "the HTTPS double did not start";
    cloud.applyProgramSettings();
    lastCloudError.clear();
    // These globals keep their values between tests, so each test starts with the machine unknown
    // and no users or administrator.
    cloudMachineKnown = cloudMachineHasUsers = cloudAdminFound = false;
    // Connecting here means every test starts on the main menu.
    connectTo(scenario("mirta-torve"));
  }
  void TearDown() override {
    // An empty function restores the real clock that one test replaces.
    setPairingClock({});
    CloudDouble::clearProgramSettings();
    ScreenTest::TearDown();
  }

  pnlApp* appScreen() const { return static_cast<pnlApp*>(window->screen(ScreenId::App)); }
  pnlQR* qrScreen() const { return static_cast<pnlQR*>(window->screen(ScreenId::QR)); }

  /// The methods the cloud received, each of which it must have found correctly signed.
  std::vector<std::string> cloudMethods() const {
    std::vector<std::string> methods;
    for (const CloudDouble::Request& request : cloud.requests()) {
      EXPECT_EQ(request.verdict, "ok") << request.method;
      methods.push_back(request.method);
    }
    return methods;
  }

  // The reply must be scripted before the click, because the click is what sends the lookup.
  void openAppScreen(const std::string& lookup) {
    cloud.scriptReply(200, lookup);
    sendClick(mainMenu()->AppButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::App));
  }

  CloudDouble cloud{folders.root() / "cloud", kKey};
};

}  // namespace

TEST_F(PhoneAppScreensTest, AKnownMachineOpensTheAppScreenWithoutRegistering) {
  openAppScreen(kKnown);
  EXPECT_EQ(cloudMethods(), std::vector<std::string>{"GET"});
  // previousScreen records which screen the App screen was opened from.
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(utf8(appScreen()->StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
  EXPECT_EQ(utf8(appScreen()->SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  sendClick(appScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::App));
}

TEST_F(PhoneAppScreensTest, ANewMachineIsRegisteredOnceThenShowsItsCode) {
  cloud.scriptReply(200, "{}");
  cloud.scriptReply(200, kKnown);
  sendClick(mainMenu()->AppButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::QR));
  EXPECT_EQ(cloudMethods(), (std::vector<std::string>{"GET", "POST"}));
  EXPECT_EQ(utf8(qrScreen()->InstructionsLabel()->GetLabelText()),
            "Escanea el siguiente QR con la APP de\nMorvantile para vincular la màquina.");
  sendClick(qrScreen()->AcceptButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
}

TEST_F(PhoneAppScreensTest, FailedLinksAreToldUnderTheAppsTitleAndTheMenuStays) {
  const auto failedLink = [this] {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->AppButton());
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
    EXPECT_EQ(boxes.seen().size(), 1u);
    // This guard keeps the index in range when the size check above has already failed.
    const SeenMessageBox seen = boxes.seen().empty() ? SeenMessageBox{} : boxes.seen()[0];
    EXPECT_EQ(utf8(seen.title), "CONFIGURACIÓN REDAZ");
    return utf8(seen.text);
  };
  lastCloudError = "admin@shop.invalid";  // left by an earlier lookup
  cloud.scriptReply(200, "{}");            // the registrations get the double's own answer: {}
  EXPECT_EQ(failedLink(), "La nube no ha confirmado el registro de la máquina.");
  // Three unconfirmed POSTs follow the lookup before the link gives up.
  EXPECT_EQ(cloudMethods(), (std::vector<std::string>{"GET", "POST", "POST", "POST"}));
  cloud.scriptReply(200, "{}");
  cloud.scriptReply(500, "{}");
  EXPECT_EQ(failedLink(), "Error del servidor.");
  // 6 = the four requests above, plus this attempt's GET and a single POST refused with 500.
  EXPECT_EQ(cloudMethods().size(), 6u);
  cloud.scriptHang();
  // The hang leaves the lookup unanswered. The message gives the timeout in whole seconds, so 700
  // ms reads as "1 s".
  overrideSetting(settings::cloudTimeout, "700");
  EXPECT_EQ(failedLink(), "El servidor no ha respondido en 1 s.");
  const ClosedLoopbackPort unreachable;
  // substr(4) drops "http" from the closed port's URL, which turns it into an https URL on which
  // nothing listens.
  overrideSetting(settings::cloudApiUrl, "https" + unreachable.httpUrl().substr(4));
  EXPECT_EQ(failedLink(), "No se ha podido conectar con el servidor. Compruebe la conexión a internet.");
}

TEST_F(PhoneAppScreensTest, FromTheAppScreenTheCodeNamesTheAdministrator) {
  openAppScreen(knownWithAdministrator("admin@shop.invalid"));
  sendClick(appScreen()->LinkButton());
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QR));
  EXPECT_EQ(utf8(qrScreen()->InstructionsLabel()->GetLabelText()),
            "Escanea el siguiente QR con la APP de\nMorvantile para vincular la màquina.\n\n"
            "El admnistrador deberá aceptar la solicitud.\n\nadmin@shop.invalid");
  sendClick(qrScreen()->AcceptButton());
  // The QR screen returns to whichever screen opened it, here the App screen.
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::App)) << "back where it came from";
}

TEST_F(PhoneAppScreensTest, TheShownCodeReadsBackAsTheSerialAndTheTime) {
  // The address is long enough that the label must wrap it, yet it must still be shown in full.
  const std::string email = "la.administradora.de.la.tienda.principal@supermercados-del-norte.invalid";
  openAppScreen(knownWithAdministrator(email));
  // A fixed clock makes the encoded time, and so the expected text, known in advance.
  setPairingClock([] { return kMarch5th140709; });
  sendClick(appScreen()->LinkButton());
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::QR));
  qrScreen()->Refresh();
  // Pending events are processed so the refresh is painted before the capture.
  runPendingEvents(std::chrono::milliseconds(300));
  const wxImage screen = capturedWindow(qrScreen()).ConvertToImage();
  const std::filesystem::path file = folders.root() / "qr.png";
  ASSERT_TRUE(screen.SaveFile(file.string(), wxBITMAP_TYPE_PNG));
  int status = -1;
  const std::string read = runCommand("zbarimg --raw -q " + file.string() + " 2>/dev/null", &status);
  EXPECT_EQ(read, "M0A1B2C3|2024-03-05T14:07:09Z\n");

  const wxRect label = qrScreen()->InstructionsLabel()->GetRect();
  // The code's quiet zone starts at x = 450 in the layout, so the label must end at or before 440.
  EXPECT_LE(label.GetRight(), 440) << "the text keeps clear of the code";
  wxString shown = qrScreen()->InstructionsLabel()->GetLabelText();
  // Line breaks are dropped because wrapping may split the address across lines.
  shown.Replace("\n", "");
  EXPECT_NE(utf8(shown).find(email), std::string::npos) << "the address is shown whole";
  const qrcodegen::QrCode code = encodePairingCode(pairingText("M0A1B2C3", kMarch5th140709));
  const QrLayout layout(code.getSize());
  const auto isWhite = [&](int x, int y) {
    return screen.GetRed(x, y) == 255 && screen.GetGreen(x, y) == 255 && screen.GetBlue(x, y) == 255;
  };
  EXPECT_TRUE(isWhite(layout.quietZone().x, layout.quietZone().y));
  // The pixel diagonally before module (0,0) lies inside the quiet zone and must be white.
  EXPECT_TRUE(isWhite(layout.module(0, 0).x - 1, layout.module(0, 0).y - 1));
  for (int y = 0; y < code.getSize(); ++y) {
    for (int x = 0; x < code.getSize(); ++x) {
      if (code.getModule(x, y)) continue;
      const QrSquare light = layout.module(x, y);
      // A light module whose first and last corner pixels are both white has no outline drawn
      // around it.
      EXPECT_TRUE(isWhite(light.x, light.y) && isWhite(light.x + light.size - 1, light.y + light.size - 1))
          << "light module " << x << "," << y << " has no outline";
    }
  }
}

TEST_F(PhoneAppScreensTest, RemovalDeletesTheRecordThenShowsTheMainMenu) {
  openAppScreen(kKnown);
  cloud.scriptReply(200, "{}");
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(appScreen()->RemoveButton());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "CONFIGURACIÓN REDAZ");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "La máquina se ha eliminado de la App de Morvantile correctamente.");
  EXPECT_EQ(cloudMethods(), (std::vector<std::string>{"GET", "DELETE"}));
  EXPECT_EQ(cloud.requests().back().path, "/api/orbanex/machine/M0A1B2C3");
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::App));
}

TEST_F(PhoneAppScreensTest, AFailedRemovalShowsItsTextAndStays) {
  openAppScreen(kKnown);
  cloud.scriptReply(404, R"({"errorCode": 404, "errorMessage": "M\u00e1quina desconocida"})");
  // Scripted replies are used in order: the first removal gets the 404 and the second gets the
  // hang.
  cloud.scriptHang();
  overrideSetting(settings::cloudTimeout, "700");
  for (const char* expected : {"404: Máquina desconocida", "El servidor no ha respondido en 1 s."}) {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(appScreen()->RemoveButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(utf8(boxes.seen()[0].text), expected);
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::App));
  }
}

TEST_F(PhoneAppScreensTest, DisconnectingFromThePhoneAppScreensShowsTheStartScreen) {
  openAppScreen(kKnown);
  sendClick(appScreen()->DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  // After disconnecting, previousScreen reads Maquines, not App.
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Maquines));
  EXPECT_FALSE(machineState.connected);
}
