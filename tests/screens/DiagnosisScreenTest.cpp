/*
 * Tests the error-history screen and the day-log fetch behind its detail button, through the
 * shared screen fixture. machineWithHistory gives a scenario an error history of chosen length;
 * openHistory connects and clicks the main menu's diagnosis button; fetchInto answers the folder
 * prompt and then whatever boxes follow. The checks cover row layout and cell contents, which day
 * logs in the chosen folder are deleted before a fetch, what is told when there is nothing to
 * fetch or the link ends, and which screen follows. The log-day fields of machineState are cleared
 * before and after each test so one fetch's day list cannot carry into the next.
 */
#include <wx/textctrl.h>

#include "platform/Cp1252.h"
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlDiagnosis.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/screens/ScreenFixture.h"

namespace fs = std::filesystem;

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Each entry gets its day and device number from its index: entry 0 has day 10 and number "0",
// shown in the device cell as "SCR [0]".
fakes::DoubleMachine machineWithHistory(std::size_t entries) {
  fakes::DoubleMachine machine = fakes::scenarioMachine("mirta-torve").value();
  machine.errorHistory.clear();
  for (std::size_t i = 0; i < entries; ++i) {
    machine.errorHistory.push_back({"2024-03-" + std::to_string(10 + i), "10:15:00", "SCR", std::to_string(i), "E12",
                                    "Atasco de billete en la entrada del reciclador"});
  }
  return machine;
}

class DiagnosisScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    machineState.AvailableLogDays.reset();
    machineState.LogDaySelection = {};
  }
  void TearDown() override {
    machineState.AvailableLogDays.reset();
    machineState.LogDaySelection = {};
    ScreenTest::TearDown();
  }

  // Takes the diagnosis panel from the window and casts it; the window must hold a pnlDiagnosis
  // for that id.
  pnlDiagnosis* historyScreen() const { return static_cast<pnlDiagnosis*>(window->screen(ScreenId::Diagnosis)); }

  void openHistory(const fakes::DoubleMachine& machine) {
    connectTo(machine);
    sendClick(mainMenu()->DiagnosisButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::Diagnosis));
  }
  // Top y of each row's first cell, used to check the row spacing.
  std::vector<int> rowTops() const {
    std::vector<int> tops;
    for (const pnlDiagnosis::Row& row : historyScreen()->Rows()) tops.push_back(row[0]->GetBox().y);
    return tops;
  }
  // Texts of one row's cells; at() throws when the row does not exist.
  std::vector<std::string> cellsOfRow(std::size_t index) const {
    std::vector<std::string> cells;
    for (const FittedLabel* cell : historyScreen()->Rows().at(index)) cells.push_back(utf8(cell->GetLabelText()));
    return cells;
  }
  /// VER DETALLE with `folder` typed into the folder prompt, then `more` answers.
  std::vector<SeenMessageBox> fetchInto(const fs::path& folder, std::vector<MessageBoxAnswer> more) {
    // Put first because the folder prompt is the first box the button opens: it records the
    // prompt's preset text, then types the folder; the caller's answers follow in order.
    more.insert(more.begin(), MessageBoxAnswer::Doing([this, folder](pnlMessageBox& prompt) {
      preset = utf8(prompt.Field()->GetValue());
      answer(prompt, MessageBoxAnswer::Typing(folder.string()));
    }));
    ScriptedMessageBoxes boxes(std::move(more));
    sendClick(historyScreen()->DetailButton());
    return boxes.seen();
  }

  // The folder prompt's preset text, set by fetchInto or by a test's own first answer.
  std::string preset;
};

}  // namespace

TEST_F(DiagnosisScreenTest, AtMostFiveEntriesAreShownSixtyPixelsApart) {
  openHistory(machineWithHistory(12));
  // Twelve entries, five rows: the tops start at 110 and step by 60.
  EXPECT_EQ(rowTops(), (std::vector<int>{110, 170, 230, 290, 350}));
  EXPECT_EQ(cellsOfRow(0), (std::vector<std::string>{"2024-03-10", "10:15:00", "SCR [0]", "E12",
                                                     "Atasco de billete en la entrada del reciclador"}));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(utf8(historyScreen()->SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  // Cells 2 and 3 hold the device and the error code, and the device's right edge must lie left of
  // the code's.
  const wxRect device = historyScreen()->Rows()[0][2]->GetRect();
  const wxRect code = historyScreen()->Rows()[0][3]->GetRect();
  EXPECT_LT(device.GetRight(), code.GetLeft()) << "the device never covers the error code";
  sendClick(historyScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
}

TEST_F(DiagnosisScreenTest, EveryShowReplacesTheRowsOfTheLast) {
  openHistory(machineWithHistory(4));
  EXPECT_EQ(historyScreen()->Rows().size(), 4u);
  // After the scripted command 49 reply, showing the screen again leaves two rows, so none from
  // the previous show stays.
  controller->script({.command = 49, .reply = "$49|1|2#"});
  window->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal);
  EXPECT_EQ(rowTops(), (std::vector<int>{110, 170}));
}

TEST_F(DiagnosisScreenTest, MissingFieldsShowEmptyCellsAndAFailedReadNoRows) {
  fakes::DoubleMachine machine = machineWithHistory(1);
  machine.errorHistory[0] = {"2024-03-01", "", "", "", "", ""};
  openHistory(machine);
  controller->script({.command = 50, .reply = "$50|1|2024-03-01|10:00#"});
  window->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal);
  // An entry holding only a date shows empty cells and " []" for the device; the time comes from
  // the scripted command 50 reply.
  EXPECT_EQ(cellsOfRow(0), (std::vector<std::string>{"2024-03-01", "10:00", " []", "", ""}));
  controller->script({.command = 49, .refuse = "Sin historial"});
  window->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal);  // no message: the guard fails any
  EXPECT_TRUE(historyScreen()->Rows().empty());
}

TEST_F(DiagnosisScreenTest, ANewFolderGetsTheDayLogsWithoutAQuestion) {
  const fakes::DoubleMachine machine = machineWithHistory(1);
  openHistory(machine);
  const fs::path folder = folders.root() / "fetched";
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Wait()});
  // The preset is the Logs folder under the fixture's root folder, with a trailing slash.
  EXPECT_EQ(preset, (folders.morvantileFolder() / "Logs").string() + "/");
  // The folder does not exist yet, so no delete question is asked: only the folder prompt and the
  // progress box appear.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].mode, MessageBoxMode::Progress);
  EXPECT_EQ(machineState.logsFolder, folder.string() + "/");
  for (const auto& [name, bytes] : machine.dayLogs) {
    int status = -1;
    writeFile(folders.root() / ("served-" + name), bytes);
    // Each served day log is written out and compared byte for byte with the fetched file by cmp;
    // status 0 means identical.
    runCommand("cmp " + (folder / name).string() + " " + (folders.root() / ("served-" + name)).string(), &status);
    EXPECT_EQ(status, 0) << name;
  }
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Principal));
}

// A Morvantile folder whose name holds a byte no text reads ("raíz-" and 0xE9) is the preset's
// all the same, and the day logs go there.
TEST_F(DiagnosisScreenTest, ThePresetInAnOddlyNamedMorvantileFolderGetsTheDayLogs) {
  const fakes::DoubleMachine machine = machineWithHistory(1);
  openHistory(machine);
  const fs::path logs = folders.root() / "ra\xC3\xADz-\xE9" / "Logs";
  // The environment variable points the program at the oddly named root for this block only and is
  // restored before the checks.
  setenv("MORVANTILE_ROOT", logs.parent_path().c_str(), 1);
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([this](pnlMessageBox& prompt) {
                                  // pathOfFieldText turns the field text back into a path, so its
                                  // raw bytes can be compared with native().
                                  preset = platform::pathOfFieldText(prompt.Field()->GetValue());
                                  answer(prompt, MessageBoxAnswer::Ok());
                                }),
                                MessageBoxAnswer::Wait()});
    sendClick(historyScreen()->DetailButton());
    EXPECT_EQ(boxes.seen().size(), 2u);
  }
  setenv("MORVANTILE_ROOT", folders.morvantileFolder().c_str(), 1);
  EXPECT_EQ(preset, logs.native() + "/");
  EXPECT_EQ(machineState.logsFolder, logs.native() + "/");
  EXPECT_TRUE(readFile(logs / "LOG1.LOG") == machine.dayLogs.at("LOG1.LOG"));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
}

// Nothing is asked of a folder with no day logs to remove: the preset one of a fresh account,
// made with its parents, nor one that holds other files only.
TEST_F(DiagnosisScreenTest, AFolderWithoutDayLogsGetsThemWithoutAQuestion) {
  const fakes::DoubleMachine machine = machineWithHistory(1);
  openHistory(machine);
  // With the whole root gone, the preset Logs folder is missing and the fetch has to create it
  // with its parents.
  fs::remove_all(folders.morvantileFolder());
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait()});
    sendClick(historyScreen()->DetailButton());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
  }
  EXPECT_EQ(machineState.logsFolder, (folders.morvantileFolder() / "Logs").string() + "/");
  EXPECT_EQ(readFile(folders.morvantileFolder() / "Logs" / "LOG1.LOG"), machine.dayLogs.at("LOG1.LOG"));
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));

  window->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal);
  const fs::path folder = folders.root() / "others";
  // The folder has a nested LOG2.LOG and a text file but no day log at its top level, so no
  // question is asked and the nested file is kept.
  for (const char* name : {"notes.txt", "sub/LOG2.LOG"}) writeFile(folder / name, "kept");
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Wait()});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].mode, MessageBoxMode::Progress);
  EXPECT_EQ(readFile(folder / "LOG3.LOG"), machine.dayLogs.at("LOG3.LOG"));
  EXPECT_EQ(readFile(folder / "sub/LOG2.LOG"), "kept");
}

TEST_F(DiagnosisScreenTest, AnExistingFolderLosesOnlyItsOwnDayLogs) {
  const fakes::DoubleMachine machine = machineWithHistory(1);
  openHistory(machine);
  const fs::path folder = folders.root() / "logs";
  // Only files named as day logs directly in the folder are deleted, in any letter case: log3.log
  // goes, while trace.log, the nested LOG2.LOG and notes.txt stay.
  for (const char* name : {"LOG1.LOG", "log3.log", "sub/LOG2.LOG", "trace.log", "notes.txt"}) {
    writeFile(folder / name, std::string("old ") + name);
  }
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait()});
  ASSERT_EQ(seen.size(), 3u);
  // The delete question is the second box, answered OK before the progress box.
  EXPECT_EQ(utf8(seen[1].text), "Se van a eliminar los archivos con extensión .LOG. Quiere seguir con la operación?");
  EXPECT_FALSE(fs::exists(folder / "log3.log"));
  EXPECT_EQ(readFile(folder / "LOG1.LOG"), machine.dayLogs.at("LOG1.LOG"));
  EXPECT_EQ(readFile(folder / "LOG3.LOG"), machine.dayLogs.at("LOG3.LOG"));
  for (const char* kept : {"sub/LOG2.LOG", "trace.log", "notes.txt"}) {
    EXPECT_EQ(readFile(folder / kept), std::string("old ") + kept);
  }
}

TEST_F(DiagnosisScreenTest, DecliningTheQuestionDeletesAndFetchesNothing) {
  openHistory(machineWithHistory(1));
  const fs::path folder = folders.root() / "logs";
  writeFile(folder / "LOG1.LOG", "old");
  // Cancelling the delete question leaves the folder alone, sends no command 116 and stays on the
  // diagnosis screen.
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Cancel()});
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(readFile(folder / "LOG1.LOG"), "old");
  EXPECT_TRUE(framesStartingWith("116").empty());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Diagnosis));
}

TEST_F(DiagnosisScreenTest, ADayListThatCannotBeReadFailsTheFetchBeforeAnythingIsDeleted) {
  openHistory(machineWithHistory(1));
  // With command 84 refused the fetch fails before deleting: the old LOG1.LOG stays, the error is
  // told, and the logs screen still opens.
  controller->script({.command = 84, .refuse = "Ocupado"});
  const fs::path folder = folders.root() / "logs";
  writeFile(folder / "LOG1.LOG", "old");
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Ok()});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(utf8(seen[1].text), "Error en la descarga de los logs.");
  EXPECT_EQ(readFile(folder / "LOG1.LOG"), "old");
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
}

// A machine that keeps no day log, or a list of day logs no weekday can be read from, has
// nothing to fetch: that is told, nothing is asked, and the logs menu opens on the folder's
// day logs of before.
TEST_F(DiagnosisScreenTest, NothingToFetchIsToldAndTheDayLogsOfBeforeStay) {
  struct Row {
    const char* what;
    std::optional<std::string> reply;  // the machine's own list, which names none, when none
    const char* text;
  };
  const Row rows[] = {
      {"a machine without day logs", std::nullopt,
       "El Morvantile no tiene logs diarios.\nNo se ha descargado ni borrado ningún log."},
      {"a garbled list", "$84|1|@@,LOG9.LOG,x#",
       "No se puede leer la lista de logs diarios del Morvantile.\nNo se ha descargado ni borrado ningún log."},
  };
  for (const Row& row : rows) {
    fakes::DoubleMachine machine = machineWithHistory(1);
    machine.dayLogs.clear();
    openHistory(machine);
    if (row.reply) controller->script({.command = 84, .reply = *row.reply});
    const fs::path folder = folders.root() / row.what;
    writeFile(folder / "LOG1.LOG", "old");
    // Only an OK is scripted after the folder prompt: no delete question and no progress box come,
    // just the message.
    const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Ok()});
    EXPECT_EQ(readFile(folder / "LOG1.LOG"), "old") << row.what;
    EXPECT_TRUE(framesStartingWith("116").empty()) << row.what;
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs)) << row.what;
    ASSERT_EQ(seen.size(), 2u) << row.what;
    EXPECT_EQ(utf8(seen[1].title), "DESCARGA DE LOGS") << row.what;
    EXPECT_EQ(utf8(seen[1].text), row.text) << row.what;
  }
}

// A fetch that ends the link says so and why; the logs menu then shows the machine as gone,
// and the day whose fetch failed is not in the folder.
TEST_F(DiagnosisScreenTest, AFetchThatEndsTheLinkSaysSoAndLeavesNoPartOfItsDay) {
  fakes::DoubleMachine machine = machineWithHistory(1);
  machine.dayLogs = fakes::recordDayLogs();
  // With repeatsBlockAt set the fetch ends the link, and the box names the link's error before
  // asking for a new connection.
  machine.repeatsBlockAt = 5120;
  openHistory(machine);
  const fs::path folder = folders.root() / "logs";
  const std::vector<SeenMessageBox> seen = fetchInto(folder, {MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(utf8(seen[2].text),
            "Error en la descarga de los logs.\nSe ha perdido la conexión con la máquina (9995: Datos no solicitados "
            "del QZ).\nVuelva a conectar con la máquina.");
  EXPECT_TRUE(fs::is_empty(folder)) << "Monday, the first day, was cut short";
  // The link's end also leaves machineState disconnected, though the logs screen still opens.
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
}

TEST_F(DiagnosisScreenTest, TheNextMachineIsFetchedByItsOwnDayList) {
  struct Row {
    std::map<std::string, std::string> firstDays;
    const char* what;
  };
  const Row rows[] = {
      {{}, "after a machine without day logs"},
      {{{"LOG1.LOG", "1 10:00:00 DOLM the first machine\r\n"}}, "after a machine that kept another day"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    fakes::DoubleMachine first = machineWithHistory(1);
    first.dayLogs = row.firstDays;
    openHistory(first);
    // A first machine without day logs only tells its message and needs an OK; one with a day
    // shows the progress box, answered with Wait.
    fetchInto(folders.root() / ("first" + std::to_string(i)),
              {row.firstDays.empty() ? MessageBoxAnswer::Ok() : MessageBoxAnswer::Wait()});
    window->ShowPanel(ScreenId::Principal, ScreenId::Logs);
    // Disconnecting between machines leads back to the start, so the second openHistory makes a
    // new connection.
    sendClick(mainMenu()->DisconnectButton());

    fakes::DoubleMachine second = machineWithHistory(1);
    second.dayLogs = {{"LOG3.LOG", "3 11:00:00 DOLM the second machine\r\n"}};
    openHistory(second);
    const fs::path folder = folders.root() / ("second" + std::to_string(i));
    for (const char* name : {"LOG1.LOG", "sub/LOG2.LOG", "notes.txt"}) writeFile(folder / name, "old");
    const std::vector<SeenMessageBox> seen =
        fetchInto(folder, {MessageBoxAnswer::Ok(), MessageBoxAnswer::Wait()});
    EXPECT_EQ(seen.size(), 3u) << row.what << ": no download error";
    EXPECT_EQ(framesStartingWith("84").size(), 1u) << row.what << ": the second machine's own list";
    EXPECT_EQ(framesStartingWith("116|"), (std::vector<std::string>{"116|LOG3.LOG", "116|LOG3.LOG"}))
        << row.what << ": its size, and again once its blocks have come";
    EXPECT_EQ(readFile(folder / "LOG3.LOG"), second.dayLogs.at("LOG3.LOG")) << row.what;
    EXPECT_FALSE(fs::exists(folder / "LOG1.LOG")) << row.what << ": the folder's own day log goes";
    EXPECT_EQ(readFile(folder / "sub/LOG2.LOG"), "old") << row.what;
    EXPECT_EQ(readFile(folder / "notes.txt"), "old") << row.what;
    window->ShowPanel(ScreenId::Principal, ScreenId::Logs);
    sendClick(mainMenu()->DisconnectButton());
  }
}
