/*
 * Tests the firmware screens from end to end. A firmware server double answers version and image
 * requests, a controller double receives pushed images, and ScriptedMessageBoxes answers each
 * dialog in order while recording what it showed. The main menu checks for a newer version once
 * per connection and shows an update bar. ACTUALIZAR downloads the image into the Firmwares folder
 * or reuses a kept one, asks, pushes it with frame 55 and ends the connection, while CARGAR
 * FIRMWARE does the same with a chosen file. The start screen's button downloads the newest image
 * into a chosen folder, and GaugeWatch shows the gauge repainting during a slow download.
 */
#include <algorithm>
#include <set>

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZGauge.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectSequenceForTests.h"
#include "suite/screens/pnlInicial.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/fakes/FirmwareServerDouble.h"
#include "tests/screens/ScreenFixture.h"

namespace {

constexpr int kMainMenu = static_cast<int>(ScreenId::Principal);
// The path of the image request for version 2.110.0. The tests expect the image to be kept in the
// Firmwares folder under the last component of this path.
const std::string kImagePath = "/FW/ndxV2.110.0.bin";

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Repeatable bytes: each is (i × 7919) >> 5 truncated to a char, so i = 1 gives 247. Two images of
// one size are therefore equal, and the bytes vary along the image.
std::string imageBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
  return bytes;
}

// Writes the bytes to the scratch file and hashes it with the shell's sha256sum. A mismatch then
// prints two digests rather than the image bytes.
std::string sha256Of(const std::string& bytes, const std::filesystem::path& scratch) {
  writeFile(scratch, bytes);
  return runCommand("sha256sum '" + scratch.string() + "' | cut -d' ' -f1");
}

// Reads the field of the box, then answers it as `then` says.
MessageBoxAnswer readingField(std::string& text, MessageBoxAnswer then) {
  // The text is captured by reference, so the caller's string must outlive the scripted boxes. The
  // field is read before the box is answered.
  return MessageBoxAnswer::Doing([&text, then](pnlMessageBox& dialog) {
    text = utf8(dialog.Field()->GetValue());
    answer(dialog, then);
  });
}

// Watches the gauge of a progress dialog from the GUI thread, from before the dialog exists:
// at each tick of a timer, and at each paint of the gauge, the part of the gauge shown (in
// hundredths) while the job has not ended.
class GaugeWatch {
 public:
  // The 20 ms timer starts at construction, so a watch made before the click sees the modal
  // progress dialog while it runs.
  GaugeWatch() {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    timer.Start(20);
  }

  std::set<int> ticked;
  std::set<int> painted;

 private:
  void Tick() {
    // Scans the top-level windows at each tick for a modal progress dialog.
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<pnlMessageBox*>(window);
      if (dialog && dialog->GetMode() == MessageBoxMode::Progress && dialog->IsModal()) Watch(dialog->Gauge());
    }
  }
  void Watch(QZGauge* shown) {
    // Binds the paint handler only once for each new gauge. wxWeakRef becomes null when the gauge
    // is destroyed, so Record then adds nothing.
    if (shown != gauge) {
      gauge = shown;
      gauge->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        Record(painted);
        // Skip lets the gauge's own paint handler still draw after the reading is recorded.
        event.Skip();
      });
    }
    Record(ticked);
  }
  void Record(std::set<int>& parts) const {
    // The fill in hundredths, truncated by integer division: value 3 of range 4 gives 75.
    if (gauge) parts.insert(gauge->GetValue() * 100 / gauge->GetRange());
  }

  wxTimer timer;
  wxWeakRef<QZGauge> gauge;
};

/// How many of the parts lie strictly between an empty and a full gauge.
std::size_t partsBetween(const std::set<int>& parts) {
  // Only readings strictly between 0 and 100 count, so the empty and full states do not count as
  // movement.
  const auto between = [](int part) { return part > 0 && part < 100; };
  return static_cast<std::size_t>(std::count_if(parts.begin(), parts.end(), between));
}

class FirmwareScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Setup stops early if the server double could not start. TearDown clears its program settings
    // before the base fixture's teardown runs.
    ASSERT_TRUE(server.started()) << "the firmware double did not start";
    server.applyProgramSettings();
  }
  void TearDown() override {
    FirmwareServerDouble::clearProgramSettings();
    ScreenTest::TearDown();
  }

  /// Connects from the connect screen to a machine with that firmware; the main menu's
  /// check has run when it returns.
  void connectTo(const char* firmware) {
    fakes::DoubleMachine machine = scenario("mirta-torve");
    machine.firmware = firmware;
    useMachine(machine);
    // Removes the credentials file so that each connection starts without the credentials an
    // earlier one saved.
    std::filesystem::remove(folders.programFolder() / "OBXCredentials.ini");
    showConnectScreen();
    connectToMainMenu();
  }
  void disconnect() { sendClick(mainMenu()->DisconnectButton()); }
  /// CARGAR FIRMWARE with `image` chosen and the question accepted; what the boxes showed.
  std::vector<SeenMessageBox> installFile(const std::filesystem::path& image) {
    // The four answers, in order: type the image path into the chooser, accept the question, wait
    // out the progress dialog, and accept the final notice.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(image.string()), MessageBoxAnswer::Ok(),
                                MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->FirmwareFileButton());
    return boxes.seen();
  }

  bool barShown() const { return mainMenu()->UpdateBar()->IsShown(); }
  std::filesystem::path firmwareFolder() const { return folders.morvantileFolder() / "Firmwares"; }
  std::vector<std::string> firmwareFolderEntries() const {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload yields no entries when the folder does not exist, so a folder that
    // is missing counts as empty.
    for (const auto& entry : std::filesystem::directory_iterator(firmwareFolder(), error)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The double serves its files from a folder under the test root.
  FirmwareServerDouble server{folders.root() / "firmware"};
};

}  // namespace

TEST_F(FirmwareScreensTest, TheBarAnnouncesOnlyANewerVersionThanTheControllers) {
  struct Row {
    const char* controller;
    const char* path;
    const char* newest;
    bool bar;
  };
  // The controller's major version picks the endpoint: 3.x asks lastVersion2.php and 2.x asks
  // lastVersion.php. The bar shows only for a strictly newer answer, as 3.2.6 or 3.3.0 are over
  // 3.2.5. It never shows for an answer that is not a plain version.
  const Row rows[] = {
      {"3.2.5", "/FW/lastVersion2.php", "3.2.6", true},   {"3.2.5", "/FW/lastVersion2.php", "3.2.5", false},
      {"3.2.5", "/FW/lastVersion2.php", "3.3.0", true},   {"3.2.5", "/FW/lastVersion2.php", "3.2.4", false},
      {"2.109.5", "/FW/lastVersion.php", "2.110.0", true},
      {"2.109.5", "/FW/lastVersion.php", "<html>9.9.9</html>", false},
  };
  for (const Row& row : rows) {
    server.answerText(row.path, row.newest);
    // The request count taken before connecting shows that each connection asks exactly once.
    const std::size_t asked = server.requestsFor(row.path).size();
    connectTo(row.controller);
    EXPECT_EQ(server.requestsFor(row.path).size(), asked + 1) << row.controller << " asks " << row.path;
    EXPECT_EQ(barShown(), row.bar) << row.controller << " offered " << row.newest;
    if (row.bar) {
      EXPECT_EQ(utf8(mainMenu()->UpdateButton()->GetLabelText()), "ACTUALIZAR");
    }
    disconnect();
  }
}

TEST_F(FirmwareScreensTest, TheCheckRunsOncePerConnection) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  connectTo("2.109.5");
  EXPECT_TRUE(barShown());
  // Leaving the main menu and coming back within one connection must not ask again.
  window->ShowPanel(ScreenId::Network, ScreenId::Principal);
  window->ShowPanel(ScreenId::Principal, ScreenId::Network);
  EXPECT_EQ(server.requests().size(), 1u) << "not again in the same connection";
  disconnect();

  // A 500 on the next connection's check both hides the bar and clears LatestFirmware.
  server.answerStatus("/FW/lastVersion.php", 500);
  connectTo("2.109.5");
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_FALSE(barShown()) << "a failed check hides the bar another connection left";
  EXPECT_FALSE(mainMenu()->LatestFirmware());
}

TEST_F(FirmwareScreensTest, AFailedCheckStaysSilentAndOffersNothing) {
  // For each failure in kFailures, the check shows no box and no bar, and the main menu stays.
  for (const FirmwareServerDouble::Failure failure : FirmwareServerDouble::kFailures) {
    const char* what = FirmwareServerDouble::describe(failure);
    server.serve("/FW/lastVersion.php", "2.110.0");
    server.answerWith("/FW/lastVersion.php", failure);
    ScriptedMessageBoxes boxes;
    connectTo("2.109.5");
    EXPECT_TRUE(boxes.seen().empty()) << what;
    EXPECT_FALSE(barShown()) << what;
    EXPECT_EQ(shownScreen(), kMainMenu) << what;
    disconnect();
  }
}

TEST_F(FirmwareScreensTest, ActualizarDownloadsTheImageAndTheControllerReceivesIt) {
  const std::string image = imageBytes(300000);
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, image);
  // A leftover partial download must be gone afterwards, because the folder must end with the new
  // image alone.
  writeFile(firmwareFolder() / "ndxV2.109.0.bin.partQ1w2E3", "left by a download that never ended");
  connectTo("2.109.5");
  ASSERT_TRUE(barShown());
  // The boxes, in order: progress of the download, the question, progress of the push, then the
  // final notice.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(),
                              MessageBoxAnswer::Ok()});
  sendClick(mainMenu()->UpdateButton());
  ASSERT_EQ(boxes.seen().size(), 4u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Progress) << "the download";
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ACTUALIZAR FIRMWARE");
  EXPECT_EQ(utf8(boxes.seen()[1].title), "ACTUALIZAR FIRMWARE");
  EXPECT_EQ(utf8(boxes.seen()[1].text), "Se va a actualizar el firmware de la Nodrix.\n Desea continuar?");
  EXPECT_EQ(boxes.seen()[2].mode, MessageBoxMode::Progress);
  EXPECT_NE(utf8(boxes.seen()[3].text).find("El firmware se esta actualizando."), std::string::npos);
  EXPECT_EQ(firmwareFolderEntries(), std::vector<std::string>{"ndxV2.110.0.bin"});
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
  EXPECT_FALSE(machineState.connected);

  // Compares the digests of what the controller received and what the server served.
  EXPECT_EQ(sha256Of(controller->machine().firmwareImage, folders.root() / "received.bin"),
            sha256Of(readFile(server.servedFile(kImagePath)), folders.root() / "served.bin"));
  EXPECT_EQ(readFile(firmwareFolder() / "ndxV2.110.0.bin"), image);
  const std::string installed = (firmwareFolder() / "ndxV2.110.0.bin").string();
  // Frame 55 carries the full path of the kept image in the Firmwares folder.
  EXPECT_EQ(framesStartingWith("55|"), std::vector<std::string>{"55|" + installed});
  // Once the connections have ended, no "1|1" frame may appear among them.
  ASSERT_TRUE(controller->waitForConnectionsToEnd());
  const std::vector<std::string> frames = controller->frames();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "1|1"), 0)
      << "no restart is asked of a controller that restarts by itself";
}

// The controller restarts on the image it took, so the next connection finds the new version:
// "CONECTADO [v.2.110.0]", and no newer version to announce. A chosen image whose name
// carries no version says nothing of what runs after it.
TEST_F(FirmwareScreensTest, AfterAnInstallationTheNextConnectionFindsTheImagesVersion) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, imageBytes(5000));
  connectTo("2.109.5");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(),
                                MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->UpdateButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
  }
  // The double now reports the installed version, so the state label shows it and the bar stays
  // hidden.
  connectToMainMenu();
  EXPECT_EQ(utf8(mainMenu()->StateLabel()->GetLabelText()), "CONECTADO [v.2.110.0]");
  EXPECT_FALSE(barShown()) << "nothing newer than what runs";

  // A chosen image whose name has no version leaves the reported version at 2.110.0.
  const std::filesystem::path custom = folders.root() / "fw" / "custom.bin";
  writeFile(custom, imageBytes(5000));
  ASSERT_EQ(installFile(custom).size(), 4u);
  connectToMainMenu();
  EXPECT_EQ(utf8(mainMenu()->StateLabel()->GetLabelText()), "CONECTADO [v.2.110.0]");
}

TEST_F(FirmwareScreensTest, AnImageAlreadyInTheFolderIsInstalledWithoutAnImageRequest) {
  const std::string kept = imageBytes(5000);
  server.serve("/FW/lastVersion2.php", "3.1.7");
  // A 3.x image is kept as FWNDXV followed by the version and .bin. With it already in the folder,
  // the dialogs are the question, the progress and the notice, and no image request is made.
  writeFile(firmwareFolder() / "FWNDXV3.1.7.bin", kept);
  connectTo("3.1.6");
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(mainMenu()->UpdateButton());
  EXPECT_EQ(boxes.seen().size(), 3u);
  EXPECT_TRUE(server.requestsFor("/FW/FWNDXV3.1.7.bin").empty());
  EXPECT_TRUE(controller->machine().firmwareImage == kept);
}

// The image's path is the program's own: the technician mends it by MORVANTILE_ROOT, not by
// moving a file.
TEST_F(FirmwareScreensTest, ActualizarRefusesAFirmwareFolderTheControllerCannotBeSent) {
  struct Row {
    std::filesystem::path root;
    const char* text;
  };
  // Pads the root with "r" up to 250 characters, which makes the Firmwares path too long to send.
  // The second row puts "#" in the root instead.
  const std::filesystem::path deep = folders.root() / std::string(250 - folders.root().string().size(), 'r');
  const Row rows[] = {
      {deep,
       "La ruta de la carpeta Firmwares es demasiado larga para enviarla al Morvantile.\n"
       "Use un MORVANTILE_ROOT de ruta más corta."},
      {folders.root() / "mor#vantile",
       "La ruta de la carpeta Firmwares contiene #, |, $ o caracteres de control, que no se pueden enviar al "
       "Morvantile.\nUse un MORVANTILE_ROOT sin ellos."},
  };
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, imageBytes(5000));
  connectTo("2.109.5");
  ASSERT_TRUE(barShown());
  for (const Row& row : rows) {
    // The root environment variable moves the Firmwares folder for each row. It is restored after
    // the loop so that later tests use the fixture's folder.
    setenv("MORVANTILE_ROOT", row.root.c_str(), 1);
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->UpdateButton());
    ASSERT_EQ(boxes.seen().size(), 1u) << row.root;
    EXPECT_EQ(utf8(boxes.seen()[0].title), "ACTUALIZAR FIRMWARE") << row.root;
    EXPECT_EQ(utf8(boxes.seen()[0].text), row.text) << row.root;
  }
  setenv("MORVANTILE_ROOT", folders.morvantileFolder().c_str(), 1);
  // Neither row downloads the image or sends frame 55, and the main menu remains.
  EXPECT_TRUE(server.requestsFor(kImagePath).empty());
  EXPECT_TRUE(framesStartingWith("55").empty());
  EXPECT_EQ(shownScreen(), kMainMenu);
}

// What the server sent in place of the image is kept nowhere, so once the server is mended
// the next ACTUALIZAR fetches the image, and the controller receives that.
TEST_F(FirmwareScreensTest, AFailedImageDownloadIsReportedAndNothingIsInstalled) {
  const std::string image = imageBytes(100000);
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, image);
  // For each failure: a progress box then an error box, no question, no push and no file left
  // behind. After mend, a second ACTUALIZAR in the same connection downloads the image again and
  // installs it.
  for (const FirmwareServerDouble::Failure failure : FirmwareServerDouble::kFailures) {
    const char* what = FirmwareServerDouble::describe(failure);
    server.answerWith(kImagePath, failure);
    connectTo("2.109.5");
    {
      ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
      sendClick(mainMenu()->UpdateButton());
      ASSERT_EQ(boxes.seen().size(), 2u) << what << ": never the question";
      EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Progress) << what;
      EXPECT_EQ(utf8(boxes.seen()[1].title), "ACTUALIZAR FIRMWARE") << what;
      EXPECT_EQ(utf8(boxes.seen()[1].text), "Ha ocurrido un problema al descargar el firmware del servidor.") << what;
    }
    EXPECT_TRUE(framesStartingWith("55|").empty()) << what;
    EXPECT_TRUE(firmwareFolderEntries().empty()) << what << ": no file left behind";
    EXPECT_EQ(shownScreen(), kMainMenu) << what;

    server.mend(kImagePath);
    const std::size_t fetchedBefore = server.requestsFor(kImagePath).size();
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(),
                                MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->UpdateButton());
    ASSERT_EQ(boxes.seen().size(), 4u) << what << ": once mended";
    EXPECT_EQ(server.requestsFor(kImagePath).size(), fetchedBefore + 1) << what << ": the image fetched again";
    EXPECT_TRUE(controller->machine().firmwareImage == image) << what << ": the controller received the image";
    // Clears the folder so the next failure's pass does not find the image this pass kept.
    std::filesystem::remove_all(firmwareFolder());
  }
}

// A kept image the controller refused, or did not take whole, may be what is wrong with it:
// the next ACTUALIZAR fetches it again rather than sending the same file for good.
TEST_F(FirmwareScreensTest, AnImageTheControllerDidNotInstallIsFetchedAgain) {
  struct Row {
    const char* what;
    std::optional<std::string> verdict;
    bool closesOnPush;
  };
  // Verdict "0" has the double refuse the image. Verdict "1", with a close scripted on command 56,
  // drops the link during the push. Either way no image is kept, so the next ACTUALIZAR downloads
  // it again.
  const Row rows[] = {
      {"a refused image", "0", false},
      {"a link the controller closed during the push", "1", true},
  };
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, imageBytes(5000));
  for (const Row& row : rows) {
    fakes::DoubleMachine machine = scenario("mirta-torve");
    machine.firmware = "2.109.5";
    machine.firmwareVerdict = row.verdict;
    // The base fixture's connectTo takes a whole machine, while this fixture's connectTo takes
    // only a version.
    ScreenTest::connectTo(machine);
    if (row.closesOnPush) controller->script({.command = 56, .close = true});
    const std::size_t fetchedBefore = server.requestsFor(kImagePath).size();
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(),
                                MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->UpdateButton());
    ASSERT_EQ(boxes.seen().size(), 4u) << row.what;
    EXPECT_EQ(utf8(boxes.seen()[3].text), "Ha ocurrido un problema al actualizar el firmware") << row.what;
    EXPECT_EQ(server.requestsFor(kImagePath).size(), fetchedBefore + 1) << row.what;
    EXPECT_TRUE(firmwareFolderEntries().empty()) << row.what << ": nothing kept to send again";
  }
}

// An error page an earlier version kept under the image's name is no image: the start screen's
// download and ACTUALIZAR fetch the image again, and the controller receives that.
TEST_F(FirmwareScreensTest, AKeptPageIsFetchedAgainAndNeverSent) {
  const std::string image = imageBytes(5000);
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, image);
  const std::filesystem::path chosen = folders.root() / "chosen";
  // The start screen's download into a chosen folder must overwrite a page kept under the image's
  // name.
  writeFile(chosen / "ndxV2.110.0.bin", FirmwareServerDouble::imageLikeErrorPage());
  {
    ScriptedMessageBoxes boxes(
        {MessageBoxAnswer::Typing(chosen.string()), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    sendClick(startScreen()->FirmwaresButton());
    ASSERT_EQ(boxes.seen().size(), 3u);
    EXPECT_EQ(utf8(boxes.seen()[2].text), "Se ha descargado el firmware correctamente.");
    EXPECT_EQ(readFile(chosen / "ndxV2.110.0.bin"), image);
  }

  // Each kept page is HTML with leading whitespace, JSON or plain text. Each one is downloaded
  // over, and only the real image is pushed.
  const std::string keptPages[] = {FirmwareServerDouble::imageLikeErrorPage(),
                                   "\r\n \t<!doctype html><html><body>Bad Gateway</body></html>",
                                   R"({"error":"not_found","message":"no file"})", "File not found\n"};
  for (const std::string& page : keptPages) {
    writeFile(firmwareFolder() / "ndxV2.110.0.bin", page);
    connectTo("2.109.5");
    const std::size_t fetchedBefore = server.requestsFor(kImagePath).size();
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait(),
                                MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->UpdateButton());
    ASSERT_EQ(boxes.seen().size(), 4u) << page;
    EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Progress) << page << ": the download";
    EXPECT_EQ(server.requestsFor(kImagePath).size(), fetchedBefore + 1) << page;
    EXPECT_EQ(controller->machine().firmwareImage, image) << page;
    EXPECT_EQ(readFile(firmwareFolder() / "ndxV2.110.0.bin"), image) << page;
  }
}

TEST_F(FirmwareScreensTest, CargarFirmwareRefusesWhatIsNoImageAndAsksWithTheDuration) {
  const std::filesystem::path upper = folders.root() / "fw" / "ndxV2.114.0.BIN";
  const std::filesystem::path image = folders.root() / "fw" / "ndxV2.114.0.bin";
  writeFile(upper, "image");
  writeFile(image, imageBytes(463200));
  connectTo("2.109.5");
  // The trailing separator is the form the chooser is expected to be preset with.
  machineState.firmwareFolder = (folders.root() / "fw").string() + "/";
  std::string preset;
  // An uppercase .BIN and a missing file are each refused, and the chooser then opens again. The
  // question for the 463200-byte image announces 2min, and Cancel there sends nothing.
  ScriptedMessageBoxes boxes({readingField(preset, MessageBoxAnswer::Typing(upper.string())), MessageBoxAnswer::Ok(),
                              MessageBoxAnswer::Typing((folders.root() / "fw" / "missing.bin").string()),
                              MessageBoxAnswer::Ok(), MessageBoxAnswer::Typing(image.string()),
                              MessageBoxAnswer::Cancel()});
  sendClick(mainMenu()->FirmwareFileButton());
  ASSERT_EQ(boxes.seen().size(), 6u);
  EXPECT_EQ(preset, machineState.firmwareFolder);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::FirmwareFileField);
  EXPECT_EQ(utf8(boxes.seen()[1].text), "No ha seleccionado un firmware y/o un formato valido");
  EXPECT_EQ(boxes.seen()[2].mode, MessageBoxMode::FirmwareFileField) << "the chooser again";
  EXPECT_EQ(utf8(boxes.seen()[3].text), "No ha seleccionado un firmware y/o un formato valido");
  EXPECT_EQ(utf8(boxes.seen()[5].text),
            "Se va a actualizar el firmware.\nEl Morvantile no estara disponible durante 2min.\n¿Desea continuar?");
  EXPECT_TRUE(framesStartingWith("55|").empty()) << "a cancel sends nothing";
  EXPECT_EQ(shownScreen(), kMainMenu);
}

TEST_F(FirmwareScreensTest, CargarFirmwareRefusesAPathTheControllerCannotBeSent) {
  struct Row {
    std::filesystem::path image;
    const char* text;
  };
  const std::filesystem::path folder = folders.root() / "fw";
  // Leaves one character for the separator, so the full path of the ".bin" file is exactly 250
  // characters, as checked after the loop. That length is refused.
  const std::size_t nameLength = 250 - folder.string().size() - 1;
  const Row rows[] = {
      {folder / (std::string(nameLength - 4, 'f') + ".bin"),
       "La ruta del firmware es demasiado larga para enviarla al Morvantile.\n"
       "Copie el archivo a una carpeta de ruta más corta."},
      {folders.root() / "fw#2" / "ndxV2.114.0.bin",
       "La ruta del firmware contiene #, |, $ o caracteres de control, que no se pueden enviar al Morvantile.\n"
       "Cambie el nombre del archivo o de su carpeta."},
  };
  connectTo("2.109.5");
  for (const Row& row : rows) {
    writeFile(row.image, imageBytes(5000));
    ScriptedMessageBoxes boxes(
        {MessageBoxAnswer::Typing(row.image.string()), MessageBoxAnswer::Ok(), MessageBoxAnswer::Cancel()});
    sendClick(mainMenu()->FirmwareFileButton());
    ASSERT_EQ(boxes.seen().size(), 3u) << row.image;
    EXPECT_EQ(utf8(boxes.seen()[1].title), "ACTUALIZAR FIRMWARE") << row.image;
    EXPECT_EQ(utf8(boxes.seen()[1].text), row.text) << row.image.string().size() << " " << row.image;
    // After each refusal the chooser opens again, and cancelling it leaves the link up.
    EXPECT_EQ(boxes.seen()[2].mode, MessageBoxMode::FirmwareFileField) << "the chooser again";
  }
  EXPECT_EQ(rows[0].image.string().size(), 250u);
  EXPECT_TRUE(framesStartingWith("55").empty());
  EXPECT_TRUE(framesStartingWith("56").empty());
  EXPECT_EQ(shownScreen(), kMainMenu);
  EXPECT_TRUE(machineState.connected);
}

TEST_F(FirmwareScreensTest, CargarFirmwareInstallsTheChosenFile) {
  // An image with a .cf1 extension is accepted, and its 5000 bytes are announced as 1min.
  const std::filesystem::path image = folders.root() / "fw" / "custom.cf1";
  writeFile(image, imageBytes(5000));
  connectTo("2.109.5");
  const std::vector<SeenMessageBox> seen = installFile(image);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(utf8(seen[1].text).find(" 1min.\n"), std::string::npos);
  EXPECT_EQ(controller->machine().firmwareImage, readFile(image));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
}

TEST_F(FirmwareScreensTest, AnInstallationEndsTheConnectionWithoutWritingToOrRestartingTheController) {
  const std::filesystem::path image = folders.root() / "fw" / "custom.bin";
  writeFile(image, imageBytes(5000));
  // One adapter with a gateway lets the DHCP machine adopt that gateway, which marks the network
  // dirty. The model save then leaves a restart pending.
  setPcNetworkAdapters(std::vector<platform::NetworkAdapter>{{"eth0", true, "10.0.0.1"}});
  fakes::DoubleMachine machine = scenario("mirta-torve");
  machine.network[1] = "1";  // by DHCP, so it takes over the PC's gateway
  useMachine(machine);
  showConnectScreen();
  connectToMainMenu();
  ASSERT_TRUE(machineState.networkDirty) << "the gateway was adopted";
  machineState.editedDevices.modelSetting = machineState.currentDevices.modelSetting + 1;
  ASSERT_TRUE(machineState.saveDeviceConfig());
  ASSERT_TRUE(machineState.restartPending && machineState.settingsChanged) << "the model save waits for a restart";

  // Despite those pending changes, the installation sends no frame 83 and no "1|1", and shows no
  // restart notice.
  ASSERT_EQ(installFile(image).size(), 4u) << "the installation's notice alone, no restart notice";
  EXPECT_EQ(controller->machine().firmwareImage, readFile(image));
  ASSERT_TRUE(controller->waitForConnectionsToEnd());
  EXPECT_TRUE(framesStartingWith("83|").empty());
  const std::vector<std::string> frames = controller->frames();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "1|1"), 0);
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
}

TEST_F(FirmwareScreensTest, AFailedInstallationKeepsTheMenuWhoseStatusLineShowsTheLinkAsItIs) {
  struct Row {
    const char* what;
    std::optional<std::string> verdict;
    bool closesOnPush;
    bool connected;
    const char* state;
  };
  // A refused image keeps the link and the version label. A close during the push leaves the label
  // showing no connection, and waitFor gives the label time to follow the closed link.
  const Row rows[] = {
      {"a refused image", "0", false, true, "CONECTADO [v.2.109.3]"},
      {"a link the controller closed during the push", "1", true, false, "SIN CONEXIÓN"},
  };
  const std::filesystem::path image = folders.root() / "fw" / "custom.bin";
  writeFile(image, imageBytes(5000));
  for (const Row& row : rows) {
    fakes::DoubleMachine machine = scenario("mirta-torve");
    machine.firmwareVerdict = row.verdict;
    ScreenTest::connectTo(machine);
    if (row.closesOnPush) controller->script({.command = 56, .close = true});
    const std::vector<SeenMessageBox> seen = installFile(image);
    ASSERT_EQ(seen.size(), 4u) << row.what;
    EXPECT_EQ(utf8(seen[3].text), "Ha ocurrido un problema al actualizar el firmware.") << row.what;
    EXPECT_EQ(shownScreen(), kMainMenu) << row.what;
    EXPECT_EQ(machineState.connected, row.connected) << row.what;
    EXPECT_TRUE(waitFor([&] { return utf8(mainMenu()->StateLabel()->GetLabelText()) == row.state; }))
        << row.what << ": " << utf8(mainMenu()->StateLabel()->GetLabelText());
  }
}

// Four quarters a second apart: the gauge is a quarter, a half and three quarters full in
// turn, each for a second, while the window goes on serving its events; a watch that misses
// one on a busy machine still sees two.
TEST_F(FirmwareScreensTest, AnImageSentAQuarterASecondKeepsTheWindowPaintingAndTheGaugeMoving) {
  // A 4096-byte image trickled a quarter at a time. The stall timeout of 5000 keeps the slow
  // transfer from counting as stalled.
  const std::string image = imageBytes(4096);
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, image);
  server.answerTrickle(kImagePath);
  overrideSetting(settings::firmwareStallTimeout, "5000");  // slow, not stalled
  ScriptedMessageBoxes boxes(
      {MessageBoxAnswer::Typing(firmwareFolder().string()), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  // The watch is made before the click, so its timer already runs when the modal progress dialog
  // opens.
  GaugeWatch watch;
  sendClick(startScreen()->FirmwaresButton());
  ASSERT_EQ(boxes.seen().size(), 3u);
  EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
  EXPECT_EQ(utf8(boxes.seen()[2].text), "Se ha descargado el firmware correctamente.");
  EXPECT_GE(partsBetween(watch.ticked), 2u) << "the gauge moved with the bytes while the window served its events";
  EXPECT_GE(partsBetween(watch.painted), 2u) << "and was painted as it moved";
  EXPECT_TRUE(readFile(firmwareFolder() / "ndxV2.110.0.bin") == image);
}

TEST_F(FirmwareScreensTest, TheStartScreenSaysWhenThereIsNoInternet) {
  // Clears the double's settings and points the server URL at nothing that answers. The button
  // then fails before any folder is asked for.
  FirmwareServerDouble::clearProgramSettings();
  overrideSetting(settings::firmwareServerUrl, noFirmwareServer.httpUrl());
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(startScreen()->FirmwaresButton());
  ASSERT_EQ(boxes.seen().size(), 1u) << "before any folder is asked for";
  EXPECT_EQ(utf8(boxes.seen()[0].title), "DESCARGAR FIRMWARE");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "No dispone de conexión a internet.");
}

TEST_F(FirmwareScreensTest, TheStartScreenDownloadsTheNewestImageIntoTheChosenFolder) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, imageBytes(200000));
  const std::filesystem::path chosen = folders.root() / "chosen";
  std::filesystem::create_directories(chosen);
  std::string preset;
  ScriptedMessageBoxes boxes({readingField(preset, MessageBoxAnswer::Typing(chosen.string())), MessageBoxAnswer::Wait(),
                              MessageBoxAnswer::Ok()});
  sendClick(startScreen()->FirmwaresButton());
  ASSERT_EQ(boxes.seen().size(), 3u);
  // The chooser is preset with the Firmwares folder plus a separator. The folder the user chose is
  // stored with a separator added.
  EXPECT_EQ(preset, firmwareFolder().string() + "/");
  EXPECT_EQ(boxes.seen()[0].buttons.back(), "DESCARGAR");
  EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
  EXPECT_EQ(utf8(boxes.seen()[1].title), "DESCARGAR FIRMWARE");
  EXPECT_EQ(utf8(boxes.seen()[2].text), "Se ha descargado el firmware correctamente.");
  EXPECT_EQ(machineState.firmwareFolder, chosen.string() + "/") << "with a separator added";
  int status = -1;
  // cmp exits with status 0 only when the files are identical.
  runCommand("cmp '" + (chosen / "ndxV2.110.0.bin").string() + "' '" + server.servedFile(kImagePath).string() + "'",
             &status);
  EXPECT_EQ(status, 0);

  // A second run finds the same version already in the chosen folder and makes no further image
  // request.
  ScriptedMessageBoxes again({MessageBoxAnswer::Typing(chosen.string()), MessageBoxAnswer::Ok()});
  sendClick(startScreen()->FirmwaresButton());
  ASSERT_EQ(again.seen().size(), 2u);
  EXPECT_EQ(utf8(again.seen()[1].text), "Ya dispone del último firmware disponible.");
  EXPECT_EQ(server.requestsFor(kImagePath).size(), 1u);
}

TEST_F(FirmwareScreensTest, TheStartScreenReportsAFailedVersionOrImage) {
  // A version answer that looks like a path is refused before any folder is asked for.
  server.answerText("/FW/lastVersion.php", "../../x");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(startScreen()->FirmwaresButton());
    ASSERT_EQ(boxes.seen().size(), 1u) << "no folder is asked for";
    EXPECT_EQ(utf8(boxes.seen()[0].text), "Ha ocurrido un problema al descargar el firmware del servidor.");
  }
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.answerText("/FW/lastVersion.php", "2.110.0");
  server.serve(kImagePath, imageBytes(100000));
  for (const FirmwareServerDouble::Failure failure : FirmwareServerDouble::kFailures) {
    const char* what = FirmwareServerDouble::describe(failure);
    server.answerWith(kImagePath, failure);
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(firmwareFolder().string()), MessageBoxAnswer::Wait(),
                                MessageBoxAnswer::Ok()});
    sendClick(startScreen()->FirmwaresButton());
    ASSERT_EQ(boxes.seen().size(), 3u) << what;
    EXPECT_EQ(utf8(boxes.seen()[2].text), "Ha ocurrido un problema al descargar el firmware del servidor.") << what;
    EXPECT_TRUE(firmwareFolderEntries().empty()) << what << ": no file left behind";
  }
  {
    // Cancelling the folder chooser ends the action with no further box.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
    sendClick(startScreen()->FirmwaresButton());
    EXPECT_EQ(boxes.seen().size(), 1u) << "a cancelled folder ends it silently";
  }
}
