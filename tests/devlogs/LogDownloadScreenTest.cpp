/*
 * Drives the day-log download screen end to end against a fake controller. Each test connects to a
 * recorded scenario, clicks buttons, and answers the message boxes in order through
 * ScriptedMessageBoxes. It then checks the weekday toggles, the shared machineState, the files in
 * the chosen folder, the frames sent and the screen shown. Day logs are named LOG0.LOG to
 * LOG6.LOG, Sunday to Saturday, and only the days the controller lists unlock. A failure shows an
 * error and leads to the main menu, or to the start screen when the link is lost.
 */
#include "suite/devlogs/pnlLogsSeleccio.h"

#include "platform/Cp1252.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/devlogs/LogScreenFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMainMenu = static_cast<int>(ScreenId::Principal);
constexpr int kLogsMenu = static_cast<int>(ScreenId::Logs);
// Texts expected when the day list holds no day log, or none whose weekday can be read.
constexpr const char* kNoDayLogs = "El Morvantile no tiene logs diarios.\nNo se ha descargado ni borrado ningún log.";
constexpr const char* kUnreadableList =
    "No se puede leer la lista de logs diarios del Morvantile.\nNo se ha descargado ni borrado ningún log.";

// Adds to the shared screen fixture helpers that read the download screen's state in a compact
// form.
class LogDownloadTest : public LogScreenTest {
 protected:
  // Leaves the download screen shown for the given scenario; the assertion stops a test that
  // cannot reach it.
  void openDownload(const char* scenarioName = "day-logs") {
    connectTo(scenario(scenarioName));
    sendClick(mainMenu()->LogsButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsSeleccio));
  }

  // The toggles, Sunday first: '-' locked, 'L' locked and chosen, 'o' open, 'x' open and chosen.
  std::string toggles() const {
    std::string text;
    for (int day = 0; day < 7; ++day) {
      const QZOption* toggle = downloadScreen()->DayToggle(day);
      // Checks on the way that each toggle is enabled exactly when it is not locked.
      EXPECT_EQ(toggle->IsEnabled(), !toggle->IsLocked()) << day;
      text += toggle->IsLocked() ? (toggle->IsSelected() ? 'L' : '-') : (toggle->IsSelected() ? 'x' : 'o');
    }
    return text;
  }

  static std::string chosenDays() {
    std::string text;
    // Reads the day flags kept in machineState, Sunday first, as digits: "0111110" means Monday to
    // Friday are chosen.
    for (std::uint8_t flag : machineState.LogDaySelection) text += static_cast<char>('0' + flag);
    return text;
  }

  // DESCARGAR: on and green, or off and dark grey.
  bool downloadOn() const {
    const QZButton* button = downloadScreen()->DownloadButton();
    const Theme& theme = window->theme;
    // The face and pressed colours are checked on every call, so each call also asserts that the
    // button looks as its state says.
    const bool on = button->IsButtonEnabled();
    EXPECT_EQ(button->GetFaceColour(), theme.colour(on ? Colour::Green : Colour::GreyDeep));
    EXPECT_EQ(button->GetPressedColour(), theme.colour(on ? Colour::GreenDark : Colour::GreyDeep));
    return on;
  }

  // Builds the field text from the path's bytes read as UTF-8.
  static wxString folderText(const fs::path& folder) { return wxString::FromUTF8(folder.string()); }
};

}  // namespace

TEST_F(LogDownloadTest, TheDaysTheControllerListsUnlockWhetherByNameOrByDigit) {
  for (const char* scenarioName : {"day-logs", "day-logs-by-digit"}) {
    // machineState outlives each visit, so its day choice is cleared before each scenario opens
    // the screen.
    machineState.LogDaySelection = {};
    openDownload(scenarioName);
    // Either way Monday to Friday are unlocked and chosen, and the weekend stays locked.
    EXPECT_EQ(toggles(), "-xxxxx-") << scenarioName;
    EXPECT_EQ(chosenDays(), "0111110") << scenarioName;
    EXPECT_TRUE(downloadOn()) << scenarioName;
    EXPECT_EQ(utf8(downloadScreen()->StatusLine().StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
    EXPECT_EQ(utf8(downloadScreen()->StatusLine().SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
    // Disconnecting lets the next scenario connect afresh.
    sendClick(mainMenu()->DisconnectButton());
  }
}

TEST_F(LogDownloadTest, TogglesAllAndNoneFollowTheLockedDays) {
  openDownload();
  sendClick(downloadScreen()->DayToggle(1));
  sendClick(downloadScreen()->DayToggle(0));  // locked: no change
  // Monday is now open and not chosen, while Sunday, locked, kept its state.
  EXPECT_EQ(toggles(), "-oxxxx-");
  EXPECT_EQ(chosenDays(), "0011110");
  EXPECT_TRUE(downloadOn());
  sendClick(downloadScreen()->NoneButton());
  EXPECT_EQ(toggles(), "-ooooo-");
  EXPECT_FALSE(downloadOn());
  sendClick(downloadScreen()->DownloadButton());  // off: nothing is asked (an unexpected box fails)
  sendClick(downloadScreen()->DayToggle(4));
  // NINGUNO cleared every open day, so only Thursday is chosen.
  EXPECT_EQ(chosenDays(), "0000100");
  EXPECT_TRUE(downloadOn());
  sendClick(downloadScreen()->DayToggle(4));
  // Unchoosing Thursday leaves nothing chosen, so the button goes off.
  EXPECT_FALSE(downloadOn());
  sendClick(downloadScreen()->AllButton());
  EXPECT_EQ(toggles(), "-xxxxx-");
  EXPECT_TRUE(downloadOn());

  // Tuesday is gone on the next visit: locked, still chosen, and NINGUNO leaves it.
  controller->script({.command = 84, .times = fakes::Reaction::kEveryTime, .reply = "$84|1|LOG1.LOG,LOG3.LOG#"});
  window->ShowPanel(ScreenId::Principal, ScreenId::LogsSeleccio);
  sendClick(mainMenu()->LogsButton());
  // Tuesday, Thursday and Friday were chosen, so once locked they show as 'L'; Monday and
  // Wednesday are open and chosen.
  EXPECT_EQ(toggles(), "-xLxLL-");
  sendClick(downloadScreen()->NoneButton());
  // NINGUNO clears only the open days; the locked ones keep their flag, giving "0010110".
  EXPECT_EQ(toggles(), "-oLoLL-");
  EXPECT_EQ(chosenDays(), "0010110");
  EXPECT_FALSE(downloadOn());
  // Right after NINGUNO the button is off, yet clicking Monday on and off again leaves it on while
  // locked days stay chosen.
  sendClick(downloadScreen()->DayToggle(1));
  sendClick(downloadScreen()->DayToggle(1));
  EXPECT_TRUE(downloadOn()) << "locked days still chosen";
}

TEST_F(LogDownloadTest, DownloadEmptiesTheFoldersOwnDayLogsAndFetchesTheChosenDays) {
  openDownload();
  const fs::path folder = folders.root() / "logs";
  // Day logs of every weekday, one of them in lowercase, plus files that are not day logs or that
  // lie in a subfolder.
  for (const char* name : {"LOG0.LOG", "LOG1.LOG", "LOG2.LOG", "LOG3.LOG", "LOG4.LOG", "LOG5.LOG", "LOG6.LOG",
                           "log3.log", "trace.log", "Hopper03.log", "sub/a.log"}) {
    writeFile(folder / name, "old");
  }
  sendClick(downloadScreen()->DayToggle(2));  // Tuesday is not fetched
  wxString preset;
  // Answers in order: the folder prompt, whose preset is recorded before the folder is typed; the
  // removal question; and the progress box, left to finish.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([&](pnlMessageBox& prompt) {
                                preset = prompt.Field()->GetValue();
                                answer(prompt, MessageBoxAnswer::Typing(folderText(folder)));
                              }),
                              MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait()});
  sendClick(downloadScreen()->DownloadButton());

  ASSERT_EQ(boxes.seen().size(), 3u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::FolderField);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "GUARDAR LOGS");
  // The preset is the Logs folder under the Morvantile folder, with a trailing slash.
  EXPECT_EQ(utf8(preset), (folders.morvantileFolder() / "Logs").string() + "/");
  EXPECT_EQ(utf8(boxes.seen()[1].text),
            "Se van a eliminar los archivos con extensión .LOG. Quiere seguir con la operación?");
  EXPECT_EQ(boxes.seen()[2].mode, MessageBoxMode::Progress);
  EXPECT_EQ(utf8(boxes.seen()[2].title), "DESCARGANDO LOGS");
  EXPECT_EQ(machineState.logsFolder, folder.string() + "/");

  for (const char* day : {"LOG1.LOG", "LOG3.LOG", "LOG4.LOG", "LOG5.LOG"}) {
    // Starts at -1 so a status that is never set fails; cmp exits with 0 only for identical files.
    int status = -1;
    const fs::path served = folders.root() / (std::string("served-") + day);
    writeFile(served, fakes::recordDayLogs().at(day));
    runCommand("cmp '" + served.string() + "' '" + (folder / day).string() + "'", &status);
    EXPECT_EQ(status, 0) << day;
  }
  // Every top-level day log is removed whatever its case, and even when its day was not fetched,
  // as with Tuesday's. Other .log files and subfolders stay.
  for (const char* gone : {"LOG0.LOG", "LOG2.LOG", "LOG6.LOG", "log3.log"}) EXPECT_FALSE(fs::exists(folder / gone)) << gone;
  for (const char* kept : {"trace.log", "Hopper03.log", "sub/a.log"}) EXPECT_EQ(readFile(folder / kept), "old") << kept;
  // Once done, the screen moves to the logs menu with the main menu recorded as the one before.
  EXPECT_EQ(shownScreen(), kLogsMenu);
  EXPECT_EQ(window->previousScreen, kMainMenu);
}

// A name that holds a byte no text reads, whatever the locale ("raíz-" and 0xE9), is the
// folder's all the same: chosen with the folder button, or the preset of a Morvantile folder
// so named, it is the folder the day logs go to.
TEST_F(LogDownloadTest, TheDayLogsGoToTheChosenFolderByTheBytesOfItsName) {
  const std::string oddName = "ra\xC3\xADz-\xE9";
  const fs::path oddRoot = folders.root() / oddName;
  struct Row {
    const char* what;
    fs::path folder;
    bool chosen;
  };
  const Row rows[] = {{"chosen with the folder button", folders.root() / "chosen" / oddName, true},
                      {"the preset in a Morvantile folder so named", oddRoot / "Logs", false}};
  // Only the chosen folder is made beforehand; the preset folder does not exist yet.
  fs::create_directories(rows[0].folder);
  // The preset follows MORVANTILE_ROOT, so pointing it at the odd root makes that root's Logs
  // folder the preset; the last line restores it for the tests that follow.
  setenv("MORVANTILE_ROOT", oddRoot.c_str(), 1);
  for (const Row& row : rows) {
    openDownload();
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([&row](pnlMessageBox& prompt) {
                                  if (row.chosen) sendClick(prompt.ChooseButton());
                                  answer(prompt, MessageBoxAnswer::Ok());
                                }),
                                MessageBoxAnswer::Wait()});
    // The chooser answers with the path as the field shows it; the prompt's handler clicks the
    // chooser button and then confirms.
    if (row.chosen) boxes.answerChooser(platform::pathFieldText(row.folder.native()));
    sendClick(downloadScreen()->DownloadButton());
    // Only two boxes, because neither folder holds day logs, so nothing is asked about removing
    // them.
    ASSERT_EQ(boxes.seen().size(), 2u) << row.what;
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress) << row.what;
    // The folder kept is the name's raw bytes plus a slash.
    EXPECT_EQ(machineState.logsFolder, row.folder.native() + "/") << row.what;
    EXPECT_TRUE(readFile(row.folder / "LOG3.LOG") == fakes::recordDayLogs().at("LOG3.LOG")) << row.what;
    EXPECT_EQ(shownScreen(), kLogsMenu) << row.what;
  }
  setenv("MORVANTILE_ROOT", folders.morvantileFolder().c_str(), 1);
}

// The preset folder of a fresh account, whose Morvantile folder does not exist yet: made with
// its parents, it takes the day logs without a question; the next download into it asks.
TEST_F(LogDownloadTest, TheFirstDownloadOfAFreshAccountMakesThePresetFolder) {
  openDownload();
  // With the Morvantile folder removed, the preset folder and its parents are missing.
  fs::remove_all(folders.morvantileFolder());
  const fs::path logs = folders.morvantileFolder() / "Logs";
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait()});
    sendClick(downloadScreen()->DownloadButton());
    ASSERT_EQ(boxes.seen().size(), 2u) << "no question about a folder just made";
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
    EXPECT_EQ(machineState.logsFolder, logs.string() + "/");
    // Each of the five listed days requests its block at offset 0 once, giving five frames that
    // begin with "117|0".
    EXPECT_EQ(framesStartingWith("117|0").size(), 5u) << "every listed day fetched";
    EXPECT_EQ(readFile(logs / "LOG3.LOG"), fakes::recordDayLogs().at("LOG3.LOG"));
    EXPECT_EQ(shownScreen(), kLogsMenu);
  }
  // A second visit: the folder now holds day logs, so after the preset is accepted the removal
  // question comes, and here it is cancelled.
  window->ShowPanel(ScreenId::Principal, ScreenId::Logs);
  sendClick(mainMenu()->LogsButton());
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Cancel()});
  sendClick(downloadScreen()->DownloadButton());
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(utf8(boxes.seen()[1].text),
            "Se van a eliminar los archivos con extensión .LOG. Quiere seguir con la operación?");
}

TEST_F(LogDownloadTest, ANewFolderIsNotConfirmedAndACancelKeepsEverything) {
  openDownload();
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
    sendClick(downloadScreen()->DownloadButton());
    // Cancelling the folder prompt keeps the screen shown and no folder recorded.
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsSeleccio));
    EXPECT_TRUE(machineState.logsFolder.empty());
  }
  const fs::path existing = folders.root() / "existing";
  // A folder that already holds a day log asks before removing it. Cancelling keeps the file and
  // fetches nothing, but the folder stays chosen.
  writeFile(existing / "LOG1.LOG", "old");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(folderText(existing)), MessageBoxAnswer::Cancel()});
    sendClick(downloadScreen()->DownloadButton());
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(readFile(existing / "LOG1.LOG"), "old");
    EXPECT_EQ(machineState.logsFolder, existing.string() + "/") << "the folder chosen stays in force";
    EXPECT_TRUE(framesStartingWith("116").empty());
  }
  const fs::path withoutDayLogs = folders.root() / "without";
  // Other files, and day logs inside a subfolder, are not removed, so no question comes and the
  // download runs.
  writeFile(withoutDayLogs / "notes.txt", "kept");
  writeFile(withoutDayLogs / "sub" / "LOG1.LOG", "kept");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(folderText(withoutDayLogs)), MessageBoxAnswer::Wait()});
    sendClick(downloadScreen()->DownloadButton());
    ASSERT_EQ(boxes.seen().size(), 2u) << "nothing to remove: no confirmation";
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
    EXPECT_EQ(readFile(withoutDayLogs / "sub" / "LOG1.LOG"), "kept");
    EXPECT_TRUE(fs::exists(withoutDayLogs / "LOG5.LOG"));
    window->ShowPanel(ScreenId::Principal, ScreenId::Logs);
    sendClick(mainMenu()->LogsButton());
  }
  const fs::path fresh = folders.root() / "fresh" / "new";
  {
    // A path that does not exist yet, typed with a trailing slash, is created with its parents and
    // takes the logs without a question.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(folderText(fresh) + "/"), MessageBoxAnswer::Wait()});
    sendClick(downloadScreen()->DownloadButton());
    ASSERT_EQ(boxes.seen().size(), 2u) << "no confirmation";
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
    EXPECT_TRUE(fs::exists(fresh / "LOG5.LOG"));
    EXPECT_EQ(shownScreen(), kLogsMenu);
  }
}

TEST_F(LogDownloadTest, AFailedDownloadOrAFolderThatCannotTakeTheLogsShowsTheErrorThenTheMainMenu) {
  openDownload();
  // Every failure ends the same way: the last box is the error, and the main menu is shown.
  const auto expectError = [&](const ScriptedMessageBoxes& boxes) {
    ASSERT_FALSE(boxes.seen().empty());
    EXPECT_EQ(utf8(boxes.seen().back().title), "DESCARGA DE LOGS");
    EXPECT_EQ(utf8(boxes.seen().back().text), "Error en la descarga de los logs.");
    EXPECT_EQ(shownScreen(), kMainMenu);
  };
  // A plain file where a parent folder would have to go makes any path under it unusable.
  writeFile(folders.root() / "file", "a file where a folder would go");
  // Both a relative path and a path under a file fail before the controller is asked for anything;
  // each error leaves the main menu shown, so LOGS there reopens the screen.
  for (const wxString& unusable : {wxString("relative/logs"), folderText(folders.root() / "file" / "logs")}) {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(unusable), MessageBoxAnswer::Ok()});
    sendClick(mainMenu()->LogsButton());
    sendClick(downloadScreen()->DownloadButton());
    EXPECT_EQ(boxes.seen().size(), 2u) << unusable;
    expectError(boxes);
    EXPECT_TRUE(framesStartingWith("116").empty()) << "nothing fetched";
  }
  useReplyTimeout(std::chrono::milliseconds(300));
  // With a short timeout and no reply to any size request, the download fails after the progress
  // box, giving three boxes.
  controller->script({.command = 116, .times = fakes::Reaction::kEveryTime, .noReply = true});
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing(folderText(folders.root() / "silent")),
                              MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(mainMenu()->LogsButton());
  sendClick(downloadScreen()->DownloadButton());
  EXPECT_EQ(boxes.seen().size(), 3u);
  expectError(boxes);
}

// Whatever ends the download early leaves no part of the day it was fetching (Monday, the
// first, here). A fault that ends the link (data the stream cannot be read past, or a drop) is
// told as a lost connection, and the technician goes where a lost connection leads: the start
// screen. A block that does not come leaves the link, and the main menu, as they were.
TEST_F(LogDownloadTest, AFailedDownloadLeavesNoPartialDayAndADeadLinkLeadsToTheStartScreen) {
  struct Row {
    const char* what;
    const char* scenario;
    std::optional<fakes::Reaction> reaction;  // to the block request at 5120
    const char* reason;                       // nothing: the link stands
  };
  // "z" followed by 1024 bytes of Monday's recording from offset 5120; the rows lengthen it or cut
  // it.
  const std::string block = "z" + fakes::recordDayLogs().at("LOG1.LOG").substr(5120, 1024);
  const char* const kUnaskedData = "9995: Datos no solicitados del QZ";
  // Rows with a reason end the link and expect that reason in the lost-connection text; rows
  // without one leave the link up.
  const Row rows[] = {
      {"a block sent twice", "day-logs-repeated-block", std::nullopt, kUnaskedData},
      {"a block longer than asked", "day-logs", fakes::Reaction{.reply = block + "xx"}, kUnaskedData},
      {"garbage", "day-logs", fakes::Reaction{.reply = "garbage"}, kUnaskedData},
      {"a dropped link", "day-logs", fakes::Reaction{.close = true}, "9999: Error de connxió del QZ"},
      {"half a block", "day-logs", fakes::Reaction{.reply = block.substr(0, 500)}, nullptr},
      {"no block at all", "day-logs", fakes::Reaction{.noReply = true}, nullptr},
  };
  for (const Row& row : rows) {
    openDownload(row.scenario);
    // A short reply timeout makes the rows with no reply or half a block fail quickly; it goes
    // back to 5000 ms after each row.
    useReplyTimeout(std::chrono::milliseconds(300));
    if (row.reaction) {
      fakes::Reaction reaction = *row.reaction;
      // The reaction answers only the block request at offset 5120, so Monday's earlier blocks
      // arrive normally before the fault.
      reaction.command = 117;
      reaction.data = "5120";
      controller->script(reaction);
    }
    // Each row gets its own folder, which must be empty afterwards.
    const fs::path folder = folders.root() / "logs" / row.what;
    ScriptedMessageBoxes boxes(
        {MessageBoxAnswer::Typing(folderText(folder)), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    sendClick(downloadScreen()->DownloadButton());
    // Three boxes: the prompt, the progress box and the error.
    ASSERT_EQ(boxes.seen().size(), 3u) << row.what;
    EXPECT_EQ(utf8(boxes.seen()[2].title), "DESCARGA DE LOGS") << row.what;
    EXPECT_TRUE(fs::is_empty(folder)) << row.what << ": nothing of Monday";
    EXPECT_TRUE(framesStartingWith("116|LOG2.LOG").empty()) << row.what << ": nothing fetched after the fault";
    if (row.reason) {
      EXPECT_EQ(utf8(boxes.seen()[2].text), std::string("Error en la descarga de los logs.\nSe ha perdido la conexión "
                                                        "con la máquina (") +
                                                row.reason + ").\nVuelva a conectar con la máquina.")
          << row.what;
      EXPECT_FALSE(machineState.connected) << row.what;
      EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial)) << row.what;
    } else {
      EXPECT_EQ(utf8(boxes.seen()[2].text), "Error en la descarga de los logs.") << row.what;
      EXPECT_TRUE(machineState.connected) << row.what;
      EXPECT_EQ(shownScreen(), kMainMenu) << row.what;
      // The link still stands here, so it is closed before the next row.
      sendClick(mainMenu()->DisconnectButton());
    }
    useReplyTimeout(std::chrono::milliseconds(5000));
  }
}

// The controller closes the link as the screen asks for its day list: DESCARGAR then asks for
// no folder and removes no day log, since nothing can be fetched; it says why and leads to
// the start screen.
TEST_F(LogDownloadTest, ADownloadThatCannotStartAsksNothingAndRemovesNothing) {
  connectTo(scenario("day-logs"));
  const fs::path preset = folders.morvantileFolder() / "Logs";
  writeFile(preset / "LOG1.LOG", "the day logs of before");
  // The controller closes the link at the request for the day list, so the screen opens already
  // disconnected.
  controller->script({.command = 84, .close = true});
  sendClick(mainMenu()->LogsButton());
  ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsSeleccio));
  ASSERT_FALSE(machineState.connected);
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(downloadScreen()->DownloadButton());
  ASSERT_EQ(boxes.seen().size(), 1u) << "no folder asked for, no question of removing day logs";
  EXPECT_EQ(utf8(boxes.seen()[0].title), "DESCARGA DE LOGS");
  EXPECT_EQ(utf8(boxes.seen()[0].text),
            "Error en la descarga de los logs.\nSe ha perdido la conexión con la máquina.\nVuelva a conectar con la "
            "máquina.");
  // The preset's old day log is untouched, and no size request was sent.
  EXPECT_EQ(readFile(preset / "LOG1.LOG"), "the day logs of before");
  EXPECT_TRUE(framesStartingWith("116").empty());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
}

// The controller ends while the technician is at the folder prompt: nothing can be fetched,
// so the folder's day logs are neither asked about nor removed. When it ends during the
// download instead, a day log of before goes only when a whole new one takes its place:
// Monday's is fetched, the later days' stay as they were. Either way the lost link is told and
// leads to the start screen.
TEST_F(LogDownloadTest, DayLogsOfBeforeGoOnlyForWholeNewOnes) {
  struct Row {
    const char* what;
    bool endsAtThePrompt;                   // else at Tuesday's size request
    std::size_t boxes;                      // the prompt, the question and the download, the error
    std::vector<const char*> stillOfBefore;
  };
  const Row rows[] = {
      {"at the folder prompt", true, 2, {"LOG1.LOG", "LOG2.LOG", "log3.log"}},
      {"during the download", false, 4, {"LOG2.LOG", "log3.log"}},
  };
  for (const Row& row : rows) {
    openDownload();
    const fs::path folder = folders.root() / row.what;
    for (const char* name : {"LOG1.LOG", "LOG2.LOG", "log3.log"}) writeFile(folder / name, "of before");
    // The prompt's handler may first drop the controller and wait until machineState shows the
    // link gone, and only then types the folder.
    std::vector<MessageBoxAnswer> answers = {MessageBoxAnswer::Doing([&](pnlMessageBox& prompt) {
      if (row.endsAtThePrompt) {
        controller.reset();
        ASSERT_TRUE(waitFor([] { return !machineState.connected; }));
      }
      answer(prompt, MessageBoxAnswer::Typing(folderText(folder)));
    })};
    if (!row.endsAtThePrompt) {
      // Closing the link at Tuesday's size request lets Monday finish; the removal question and
      // the progress box are answered as well.
      controller->script({.command = 116, .data = "LOG2.LOG", .close = true});
      answers.push_back(MessageBoxAnswer::Ok());
      answers.push_back(MessageBoxAnswer::Wait());
    }
    answers.push_back(MessageBoxAnswer::Ok());
    ScriptedMessageBoxes boxes(answers);
    sendClick(downloadScreen()->DownloadButton());
    ASSERT_EQ(boxes.seen().size(), row.boxes) << row.what;
    EXPECT_EQ(utf8(boxes.seen().back().title), "DESCARGA DE LOGS") << row.what;
    EXPECT_NE(utf8(boxes.seen().back().text).find("Se ha perdido la conexión con la máquina"), std::string::npos)
        << row.what << ": " << utf8(boxes.seen().back().text);
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial)) << row.what;
    // Only a day log replaced by a whole new one is gone: Monday's in the download row, and none
    // in the prompt row.
    for (const char* name : row.stillOfBefore) EXPECT_EQ(readFile(folder / name), "of before") << row.what << name;
    if (!row.endsAtThePrompt) {
      EXPECT_EQ(readFile(folder / "LOG1.LOG"), fakes::recordDayLogs().at("LOG1.LOG")) << row.what;
    }
    // No partial file of Tuesday is left beside the old one.
    EXPECT_FALSE(fs::exists(folder / "LOG2.LOG.part")) << row.what;
  }
}

// A machine that keeps no day log, or a list of day logs no weekday can be read from, has
// nothing to fetch: DESCARGAR says so at once and asks for no folder, so the folder's day
// logs of before stay.
TEST_F(LogDownloadTest, NothingToFetchIsToldAndTheDayLogsOfBeforeStay) {
  struct Row {
    const char* what;
    const char* reply;
    const char* text;
  };
  const Row rows[] = {
      {"no list", "$84|1#", kNoDayLogs},
      {"an empty list", "$84|1|#", kNoDayLogs},
      {"a garbled list", "$84|1|@@,LOG9.LOG,x#", kUnreadableList},
  };
  const fs::path preset = folders.morvantileFolder() / "Logs";
  for (const Row& row : rows) {
    writeFile(preset / "LOG1.LOG", "of before");
    connectTo(scenario("day-logs"));
    controller->script({.command = 84, .times = fakes::Reaction::kEveryTime, .reply = row.reply});
    sendClick(mainMenu()->LogsButton());
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    sendClick(downloadScreen()->DownloadButton());
    ASSERT_EQ(boxes.seen().size(), 1u) << row.what;
    EXPECT_EQ(utf8(boxes.seen()[0].title), "DESCARGA DE LOGS") << row.what;
    EXPECT_EQ(utf8(boxes.seen()[0].text), row.text) << row.what;
    // No folder is ever asked for, so the old day log stays and the download screen remains shown.
    EXPECT_EQ(readFile(preset / "LOG1.LOG"), "of before") << row.what;
    EXPECT_TRUE(framesStartingWith("116").empty()) << row.what;
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsSeleccio)) << row.what;
    // Disconnects so that each row connects anew.
    sendClick(downloadScreen()->StatusLine().DisconnectButton());
  }
}

TEST_F(LogDownloadTest, CancelAndDisconnectLeaveTheScreen) {
  openDownload();
  // CANCELAR goes back to the main menu and records the download screen as the one before.
  sendClick(downloadScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), kMainMenu);
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::LogsSeleccio));
  sendClick(mainMenu()->LogsButton());
  // Disconnecting from the status line leads to the start screen.
  sendClick(downloadScreen()->StatusLine().DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_EQ(window->previousScreen, kLogsMenu);
  EXPECT_FALSE(machineState.connected);
  // Shown again while disconnected, the screen asks the controller nothing and keeps the toggles
  // of the last visit.
  window->ShowPanel(ScreenId::LogsSeleccio, ScreenId::Inicial);
  EXPECT_EQ(utf8(downloadScreen()->StatusLine().StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  EXPECT_EQ(toggles(), "-xxxxx-") << "nothing asked while not connected";
  // CANCELAR now returns to the start screen, the one passed to ShowPanel as the screen before.
  sendClick(downloadScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
}
