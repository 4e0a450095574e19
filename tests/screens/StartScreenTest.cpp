/*
 * Tests pnlInicial: the legal notice asked before any connection was saved, the tiles with and
 * without box mode, the tiles that open other screens, and the manual log load. The manual log
 * load takes a folder and opens the Logs screen only when that folder holds a day log.
 * showStartScreen shows the panel the way the window does, and haveConnectedBefore writes the
 * credentials file whose presence skips the notice. ScriptedMessageBoxes answers boxes in the
 * order given; a test that scripts none expects none.
 */
#include "suite/screens/pnlInicial.h"

#include "platform/Cp1252.h"
#include "suite/app/ScreenCatalogue.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "tests/screens/ScreenFixture.h"

namespace {

constexpr int kStart = static_cast<int>(ScreenId::Inicial);

class StartScreenTest : public ScreenTest {
 protected:
  void showStartScreen() { window->ShowPanel(ScreenId::Inicial, ScreenId::Inicial); }
  // The file goes in the folder from morvantileFolder(), not in the program folder that connectTo
  // clears; only its presence is needed, not its content.
  void haveConnectedBefore() { writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "[pnlConnectar]\n"); }
};

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

TEST_F(StartScreenTest, TheLegalNoticeIsAskedOncePerRunWhileNoConnectionWasSaved) {
  // One Ok for each of the notice's three pages.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
  showStartScreen();
  ASSERT_EQ(boxes.seen().size(), 3u);
  const char* buttons[] = {"SIGUIENTE", "SIGUIENTE", "ACEPTAR"};
  for (std::size_t page = 0; page < 3; ++page) {
    EXPECT_EQ(boxes.seen()[page].mode, MessageBoxMode::LongText) << page;
    EXPECT_EQ(utf8(boxes.seen()[page].title), "AVISO LEGAL") << page;
    // Each page offers CANCELAR, with SIGUIENTE on the first two and ACEPTAR on the last.
    EXPECT_EQ(boxes.seen()[page].buttons, (std::vector<wxString>{"CANCELAR", buttons[page]})) << page;
  }
  EXPECT_NE(utf8(boxes.seen()[1].text).find("Uso de nuestros productos\r\n\r\n"), std::string::npos);
  EXPECT_NE(utf8(boxes.seen()[2].text).find("Ley e interpretación"), std::string::npos);
  EXPECT_EQ(shownScreen(), kStart);

  // Still no credentials file, yet the second show asks nothing: the notice is once per run.
  showStartScreen();
  EXPECT_EQ(boxes.seen().size(), 3u) << "not again in the same run";
}

TEST_F(StartScreenTest, NoNoticeOnceTheMorvantileFolderHoldsTheCredentialsFile) {
  haveConnectedBefore();
  showStartScreen();  // an unexpected message box fails the test
  EXPECT_EQ(shownScreen(), kStart);
}

TEST_F(StartScreenTest, DecliningAPageClosesTheProgramWithoutTheNextPage) {
  // The second page is declined, so the third never appears.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Cancel()});
  showStartScreen();
  EXPECT_EQ(boxes.seen().size(), 2u);
  // Declining queues the main window for deletion, which mainWindowClosed detects.
  EXPECT_TRUE(mainWindowClosed());
}

TEST_F(StartScreenTest, WithoutBoxModeTheConnectTileTakesTheKitTilesPlace) {
  haveConnectedBefore();
  showStartScreen();
  EXPECT_FALSE(startScreen()->KitButton()->IsShown());
  // Without box mode, the connect tile grows to 250x335 to fill the kit tile's place; in box mode
  // it is 250x250.
  EXPECT_EQ(startScreen()->ConnectButton()->GetSize(), wxSize(250, 335));
  EXPECT_TRUE(startScreen()->LogsButton()->IsShown());
  EXPECT_TRUE(startScreen()->FirmwaresButton()->IsShown());

  // A second window that the fixture does not own, so it is destroyed at the end of the test.
  auto* boxWindow = new Plantilla(createScreen);
  boxWindow->boxMode = true;
  boxWindow->ShowPanel(ScreenId::Inicial, ScreenId::Inicial);
  auto* boxStart = static_cast<pnlInicial*>(boxWindow->screen(ScreenId::Inicial));
  EXPECT_TRUE(boxStart->KitButton()->IsShown());
  EXPECT_EQ(boxStart->ConnectButton()->GetSize(), wxSize(250, 250));
  boxWindow->Destroy();
}

TEST_F(StartScreenTest, ConnectAndKitTilesOpenTheirScreens) {
  haveConnectedBefore();
  showStartScreen();
  sendClick(startScreen()->ConnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
  EXPECT_EQ(window->previousScreen, kStart);
  // The kit tile is clicked even though it is hidden in this mode, and it still opens NDXV3.
  sendClick(startScreen()->KitButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::NDXV3));
}

TEST_F(StartScreenTest, ManualLogLoadOpensTheLogsScreenWhenADayLogIsThere) {
  haveConnectedBefore();
  showStartScreen();
  const std::filesystem::path withLogs = folders.root() / "with logs";
  const std::filesystem::path withoutLogs = folders.root() / "without";
  writeFile(withLogs / "log5.LOG", "5 10:00:00 DOLM start\r\n");
  // This folder holds files, but none that the screen accepts as a day log.
  writeFile(withoutLogs / "LOG7.log", "");
  writeFile(withoutLogs / "notes.txt", "");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(wxString(withoutLogs.c_str(), *wxConvFileName)),
                                MessageBoxAnswer::Ok()});
    sendClick(startScreen()->LogsButton());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::FolderField);
    EXPECT_EQ(utf8(boxes.seen()[0].title), "CARGA MANUAL DE LOGS");
    EXPECT_EQ(utf8(boxes.seen()[1].title), "LOGS NO ENCONTRADOS");
    // The typed folder is kept even though no logs were found.
    EXPECT_EQ(machineState.logsFolder, withoutLogs.string() + "/") << "kept, with a separator added";
    EXPECT_EQ(shownScreen(), kStart);
  }
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(wxString((withLogs.string() + "/").c_str(), *wxConvFileName))});
    sendClick(startScreen()->LogsButton());
    EXPECT_EQ(machineState.logsFolder, withLogs.string() + "/") << "a separator is not doubled";
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
    EXPECT_EQ(window->previousScreen, kStart);
  }
  {
    // Cancelling the folder question leaves the folder from the previous load in place.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
    sendClick(startScreen()->LogsButton());
    EXPECT_EQ(machineState.logsFolder, withLogs.string() + "/") << "a cancelled choice changes nothing";
  }
  {
    // A relative name is not resolved against the test root, so the folder is not found and the
    // stored folder stays.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("with logs"), MessageBoxAnswer::Ok()});
    sendClick(startScreen()->LogsButton());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(utf8(boxes.seen()[1].title), "LOGS NO ENCONTRADOS") << "a relative folder is found nowhere";
    EXPECT_EQ(machineState.logsFolder, withLogs.string() + "/");
  }
}

// A name that holds a byte no text reads, whatever the locale ("raíz-" and 0xE9), is the
// folder's all the same: chosen with the folder button, or the preset of a Morvantile folder
// so named, it is the folder CARGAR opens.
TEST_F(StartScreenTest, ManualLogLoadOpensTheChosenFolderByTheBytesOfItsName) {
  haveConnectedBefore();
  // The name's bytes are used as they stand, never as text.
  const std::string oddName = "ra\xC3\xADz-\xE9";
  const std::filesystem::path oddRoot = folders.root() / oddName;
  struct Row {
    const char* what;
    std::filesystem::path folder;
    bool chosen;
  };
  const Row rows[] = {{"chosen with the folder button", folders.root() / "chosen" / oddName, true},
                      {"the preset in a Morvantile folder so named", oddRoot / "Logs", false}};
  // The credentials file in this root keeps the legal notice away once the root variable points
  // here.
  writeFile(oddRoot / "OBXCredentials.ini", "[pnlConnectar]\n");
  // The program takes its root folder from this variable.
  setenv("MORVANTILE_ROOT", oddRoot.c_str(), 1);
  for (const Row& row : rows) {
    writeFile(row.folder / "LOG1.LOG", "1 10:00:00 DOLM start\r\n");
    showStartScreen();
    // For the chosen row, the prompt's folder button is clicked before Ok; the preset row confirms
    // the field as it is.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([&row](pnlMessageBox& prompt) {
      if (row.chosen) sendClick(prompt.ChooseButton());
      answer(prompt, MessageBoxAnswer::Ok());
    })});
    // The chooser's answer is queued before the click that opens it.
    if (row.chosen) boxes.answerChooser(platform::pathFieldText(row.folder.native()));
    sendClick(startScreen()->LogsButton());
    EXPECT_EQ(boxes.seen().size(), 1u) << row.what << ": no LOGS NO ENCONTRADOS";
    // The stored folder is compared by native bytes plus the added separator.
    EXPECT_EQ(machineState.logsFolder, row.folder.native() + "/") << row.what;
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs)) << row.what;
  }
  // Restores the root to the fixture's own folder for later tests.
  setenv("MORVANTILE_ROOT", folders.morvantileFolder().c_str(), 1);
}
