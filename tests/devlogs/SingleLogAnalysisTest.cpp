/*
 * These tests drive the single-log analysis panel. Each one sets the window's analysisPath, shows
 * the Ana screen, and then reads back the panel's title, path label and report list. The report is
 * compared with reportAlone, which runs one analyser directly on the same file. The panel must
 * therefore show exactly that analyser's lines, and nothing of its own.
 */
#include "suite/devlogs/pnlAna.h"

#include <wx/listbox.h>

#include "suite/controls/FittedLabel.h"
#include "suite/devlogs/DayLog.h"
#include "suite/devlogs/TraceKeywords.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/devlogs/LogScreenFixture.h"

namespace fs = std::filesystem;

namespace {

class SingleLogAnalysisTest : public LogScreenTest {
 protected:
  // The per-device traces of the double's day logs, split into a folder of their own.
  fs::path traces() {
    const fs::path logs = folderWithDayLogs();
    // The split target is the same folder, so the per-device trace files land beside the day logs.
    // That folder is also what this method returns.
    for (const auto& [name, bytes] : fakes::recordDayLogs()) LoadDayLog((logs / name).string(), logs.string());
    return logs;
  }

  void analyse(const fs::path& trace) {
    window->analysisPath = trace;
    // Ana is passed for both arguments. The tests call this again while the panel is already
    // showing and expect each call to replace the title, path and report.
    window->ShowPanel(ScreenId::Ana, ScreenId::Ana);
  }

  std::string title() const { return utf8(singleLogScreen()->TitleLabel()->GetLabelText()); }
  std::vector<std::string> report() const { return linesOf(*singleLogScreen()->ReportList()); }
};

}  // namespace

TEST_F(SingleLogAnalysisTest, EveryKeywordShowsItsTitleAndItsAnalysersReport) {
  const fs::path folder = traces();
  const char* files[] = {"Bulk11.LOG", "Hopper01.LOG", "Payout02.LOG", "SCR31.LOG",
                         "ZLT02.LOG",  "NF33.LOG",     "dolm4.LOG",    "UBA04.LOG"};
  // Files are paired with kTraceKeywords row by row, so this list must keep the table's order. The
  // assert stops the loop from indexing past either one.
  ASSERT_EQ(std::size(files), kTraceKeywords.size());
  for (std::size_t row = 0; row < kTraceKeywords.size(); ++row) {
    const fs::path trace = folder / files[row];
    analyse(trace);
    EXPECT_EQ(title(), kTraceKeywords[row].title) << files[row];
    const Report alone = reportAlone(kTraceKeywords[row].analyser, trace);
    // More than five lines keeps the comparison below from passing on two empty or near-empty
    // reports.
    EXPECT_GT(alone.lines.size(), 5u) << files[row];
    EXPECT_EQ(report(), alone.lines) << files[row];
    EXPECT_EQ(utf8(singleLogScreen()->PathLabel()->GetLabelText()), trace.string());
  }
  // Analysing again after the loop checks that the list is replaced rather than appended to.
  analyse(folder / "Hopper01.LOG");
  EXPECT_EQ(report(), reportAlone(AnalyserKind::SmartHopper, folder / "Hopper01.LOG").lines) << "one report, not two";
}

// The contact line names the built-in support mailbox, not the one the settings configure.
TEST_F(SingleLogAnalysisTest, ANameWithoutKeywordIsAnUnknownDevice) {
  overrideSetting(settings::supportMailbox, "configured@example.com");
  const fs::path hopperFolder = folders.root() / "Hopper";
  // The folder's name holds a keyword but the file's name does not, so matching must not look at
  // parent folders.
  writeFile(hopperFolder / "report.txt", "C\x03");
  // The empty path goes through the same unknown-device branch.
  for (const fs::path& path : {hopperFolder / "report.txt", fs::path()}) {
    analyse(path);
    EXPECT_EQ(title(), "Unknown Device");
    EXPECT_EQ(report(), (std::vector<std::string>{
                            "This device is not implemented for this Orbanex.",
                            "Contact with support@morvantile.invalid for update this software.",
                        }));
    EXPECT_EQ(utf8(singleLogScreen()->PathLabel()->GetLabelText()), path.string());
  }
  EXPECT_FALSE(fs::exists(hopperFolder / ".txt")) << "nothing read, nothing written";
}

TEST_F(SingleLogAnalysisTest, AHopperNoticeIsShownOverTheWindowAndAnswered) {
  const fs::path trace = traces() / "Hopper15.LOG";
  const Report alone = reportAlone(AnalyserKind::SmartHopper, trace);
  ASSERT_EQ(alone.notices.size(), 1u);
  // One scripted Ok answers the single notice; the next assert checks that no second box is
  // raised.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  analyse(trace);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Message);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "DESCUADRE");
  EXPECT_EQ(utf8(boxes.seen()[0].text), alone.notices[0]);
  EXPECT_EQ(boxes.seen()[0].buttons, std::vector<wxString>{"ACEPTAR"});
  EXPECT_EQ(title(), "Coin Recycler");
  EXPECT_EQ(report(), alone.lines);
}
