/*
 * Sets up the log-screen tests on top of the shared screen fixture. It resets the shared machine
 * state after each test and connects through the real connect screen. It fills a folder with the
 * double's recorded day logs and gives typed access to the four log screens through the window's
 * screen lookup. reportAlone runs one analyser on its own, outside any screen, and turns its
 * report into UTF-8.
 */
#include "tests/devlogs/LogScreenFixture.h"

#include <wx/listbox.h>

#include "platform/Cp1252.h"
#include "suite/devlogs/AnalysisNotifier.h"
#include "suite/devlogs/pnlAna.h"
#include "suite/devlogs/pnlLogs.h"
#include "suite/devlogs/pnlLogsAnalisis.h"
#include "suite/devlogs/pnlLogsSeleccio.h"
#include "suite/links/machine/MachineState.h"

namespace {

// Keeps only each notice's text, as UTF-8 and in arrival order, and drops the title. This lets
// reportAlone return the notices without showing any dialog.
class NoticeTexts : public AnalysisNotifier {
 public:
  void ShowNotice(const wxString&, const wxString& text) override { texts.push_back(utf8(text)); }
  std::vector<std::string> texts;
};

}  // namespace

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

void LogScreenTest::SetUp() {
  ScreenTest::SetUp();
  // Only the section header is written; no field values are needed for the start screen to treat
  // the connection as saved.
  writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "[pnlConnectar]\n");
}

void LogScreenTest::TearDown() {
  ScreenTest::TearDown();
  // Runs after the base teardown so the next test starts with no logs folder chosen, no list of
  // available days and an empty day selection.
  machineState.logsFolder.clear();
  machineState.AvailableLogDays.reset();
  machineState.LogDaySelection = {};
}

void LogScreenTest::connectTo(const fakes::DoubleMachine& machine) {
  useMachine(machine);
  // This file is removed from the program folder before the connect screen opens, so no saved
  // entry there replaces the double's defaults in its fields.
  std::filesystem::remove(folders.programFolder() / "OBXCredentials.ini");
  showConnectScreen();
  connectToMainMenu();
}

std::filesystem::path LogScreenTest::folderWithDayLogs(const std::string& name) {
  const std::filesystem::path folder = folders.root() / name;
  // Each recorded day log is written under its own file name in the named folder under the test
  // root.
  for (const auto& [log, bytes] : fakes::recordDayLogs()) writeFile(folder / log, bytes);
  return folder;
}

pnlLogsSeleccio* LogScreenTest::downloadScreen() const {
  // The cast is static: it relies on window->screen returning the panel that matches the ScreenId,
  // and a mismatch would not be caught.
  return static_cast<pnlLogsSeleccio*>(window->screen(ScreenId::LogsSeleccio));
}

pnlLogs* LogScreenTest::logsMenu() const { return static_cast<pnlLogs*>(window->screen(ScreenId::Logs)); }

pnlLogsAnalisis* LogScreenTest::weekdayScreen() const {
  return static_cast<pnlLogsAnalisis*>(window->screen(ScreenId::LogsAnalisis));
}

pnlAna* LogScreenTest::singleLogScreen() const { return static_cast<pnlAna*>(window->screen(ScreenId::Ana)); }

std::vector<std::string> LogScreenTest::linesOf(const wxListBox& list) {
  std::vector<std::string> lines;
  // Entries are read in list order, so tests can compare the whole list with literals.
  for (unsigned i = 0; i < list.GetCount(); ++i) lines.push_back(utf8(list.GetString(i)));
  return lines;
}

LogScreenTest::Report LogScreenTest::reportAlone(AnalyserKind analyser, const std::filesystem::path& trace) {
  NoticeTexts notices;
  ReportLines lines;
  // The analyser reads the trace file directly and writes into a local ReportLines, so no screen
  // or window takes part, and the notifier captures any notice it raises.
  MakeAnalyser(analyser, trace.string(), &notices)->Report(lines);
  Report report;
  // Report lines come out in Windows-1252 and are converted to UTF-8, as the screens display them.
  for (const std::string& line : lines.lines) report.lines.push_back(utf8(platform::fromCp1252(line)));
  report.notices = notices.texts;
  return report;
}
