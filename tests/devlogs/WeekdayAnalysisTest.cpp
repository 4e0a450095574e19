#include "suite/devlogs/pnlLogsAnalisis.h"

#include <sys/stat.h>

#include <wx/dcclient.h>
#include <wx/listbox.h>

#include "platform/Folders.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/machine/MachineState.h"
#include "tests/controls/OptionFace.h"
#include "tests/devlogs/LogScreenFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMonday = 1, kTuesday = 2, kWednesday = 3, kFriday = 5;

class WeekdayAnalysisTest : public LogScreenTest {
 protected:
  void showWeekdays() { window->ShowPanel(ScreenId::LogsAnalisis, ScreenId::Logs); }
  void chooseDay(int day) { sendClick(weekdayScreen()->DayOption(day)); }
  QZOption* option(DeviceSlot slot) const { return weekdayScreen()->DeviceButton(slot); }

  // The weekdays, Sunday first: '-' locked, 'x' chosen, 'o' open.
  std::string days() const {
    std::string text;
    for (int day = 0; day < 7; ++day) {
      const QZOption* option = weekdayScreen()->DayOption(day);
      text += option->IsLocked() ? '-' : option->IsSelected() ? 'x' : 'o';
    }
    return text;
  }

  // The device options shown, in slot order, by their labels.
  std::string shownDevices() const {
    std::string text;
    for (std::size_t i = 0; i < kDeviceSlots; ++i) {
      const QZOption* device = option(static_cast<DeviceSlot>(i));
      if (device->IsShown()) text += utf8(device->GetLabelText()) + " ";
    }
    if (!text.empty()) text.pop_back();
    return text;
  }

  std::vector<std::string> report() const { return linesOf(*weekdayScreen()->ReportList()); }

  // Clicks the option and checks that the list holds what the analyser writes alone on the
  // file the option stands for, and that its notices were shown.
  void expectReportOf(DeviceSlot slot) {
    const DeviceOptions& shown = weekdayScreen()->ShownDevices();
    const std::optional<DeviceAnalysis> analysis = analysisOfDevice(
        shown[slot].id, shown, platform::fileNames(weekdayScreen()->Folder()), selectedDay);
    ASSERT_TRUE(analysis);
    const Report alone = reportAlone(analysis->analyser, fs::path(weekdayScreen()->Folder()) / analysis->file);
    std::vector<MessageBoxAnswer> answers(alone.notices.size(), MessageBoxAnswer::Ok());
    ScriptedMessageBoxes boxes(answers);
    sendClick(option(slot));
    EXPECT_EQ(report(), alone.lines) << analysis->file;
    ASSERT_EQ(boxes.seen().size(), alone.notices.size()) << analysis->file;
    for (std::size_t i = 0; i < alone.notices.size(); ++i) EXPECT_EQ(utf8(boxes.seen()[i].text), alone.notices[i]);
    EXPECT_TRUE(option(slot)->IsSelected());
    EXPECT_FALSE(option(slot)->IsEnabled());
  }

  int selectedDay = 0;
};

}  // namespace

TEST_F(WeekdayAnalysisTest, ChoosingADaySplitsItsLogAndShowsItsDevices) {
  const fs::path folder = folderWithDayLogs();
  machineState.logsFolder = folder.string() + "/";
  writeFile(folder / "Bulk13.log", "an earlier split");
  showWeekdays();
  EXPECT_EQ(days(), "-ooooo-");
  EXPECT_EQ(shownDevices(), "") << "no day chosen";
  EXPECT_TRUE(report().empty());

  struct Row {
    int day;
    const char* devices;
    std::vector<const char*> files;
  };
  const Row rows[] = {
      {kMonday, "GLOBAL VAL. REC. CI CI-2", {"dolm1.log", "Bulk11.log", "Hopper01.log", "SCR31.log", "SCR41.log"}},
      {kTuesday, "GLOBAL MONEDERO BILLETERO", {"dolm2.log", "ZLT02.log", "Payout02.log"}},
      {kWednesday, "GLOBAL VAL. REC. BILLETERO 3 BILLETERO 4",
       {"dolm3.log", "Bulk23.log", "Hopper13.log", "NF33.log", "NF43.log"}},
      {4, "GLOBAL MONEDERO BILLETERO", {"dolm4.log", "ZLT14.log", "UBA04.log"}},
      {kFriday, "GLOBAL REC. BILLETERO", {"dolm5.log", "Hopper15.log", "UBA15.log"}},
  };
  for (const Row& row : rows) {
    chooseDay(row.day);
    for (const char* file : row.files) EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_EQ(shownDevices(), row.devices) << row.day;
    const DeviceOptions expected = deviceOptionsFor(platform::fileNames(folder), row.day);
    for (std::size_t i = 0; i < kDeviceSlots; ++i) {
      EXPECT_EQ(weekdayScreen()->ShownDevices().options[i], expected.options[i]) << row.day << " slot " << i;
      EXPECT_EQ(option(static_cast<DeviceSlot>(i))->GetSize().x, expected.options[i].width) << row.day;
    }
    std::string chosen = "-ooooo-";
    chosen[row.day] = 'x';
    EXPECT_EQ(days(), chosen);
    EXPECT_FALSE(weekdayScreen()->DayOption(row.day)->IsEnabled());
  }
  EXPECT_FALSE(fs::exists(folder / "Bulk13.log")) << "Wednesday's, from an earlier split: this log has no such unit";
}

// The folder held another machine's Wednesday: its device files go when Wednesday is split,
// so the options and reports are this log's alone. Other weekdays' files, other names and
// subfolders stay.
TEST_F(WeekdayAnalysisTest, AnEarlierMachinesDeviceFilesOfTheDayAreNeitherOfferedNorAnalysed) {
  const fs::path fresh = folderWithDayLogs("fresh");
  const fs::path folder = folderWithDayLogs("reused");
  const std::vector<const char*> earlierMachine = {"Hopper03.log", "PAYOUT13.LOG", "SCR123.log", "ZLT03.log",
                                                   "ESSP03.log"};
  const std::vector<const char*> kept = {"Hopper02.log", "Hopper03.txt", "notes.log", "old/Hopper03.log"};
  for (const char* file : earlierMachine) writeFile(folder / file, "the earlier machine's trace");
  for (const char* file : kept) writeFile(folder / file, "kept");
  fs::create_directories(folder / "UBA03.log");
  machineState.logsFolder = fresh.string() + "/";
  showWeekdays();
  chooseDay(kWednesday);
  const std::string freshDevices = shownDevices();

  machineState.logsFolder = folder.string() + "/";
  showWeekdays();
  chooseDay(kWednesday);
  EXPECT_EQ(shownDevices(), freshDevices);
  for (const char* file : earlierMachine) EXPECT_FALSE(fs::exists(folder / file)) << file;
  for (const char* file : kept) EXPECT_EQ(readFile(folder / file), "kept") << file;
  EXPECT_TRUE(fs::is_directory(folder / "UBA03.log"));
  sendClick(option(DeviceSlot::CoinRecycler));
  EXPECT_EQ(report(), reportAlone(AnalyserKind::SmartHopper, folder / "Hopper13.log").lines);
}

// This machine's Wednesday log is empty: the earlier machine's Wednesday devices are not
// offered as this one's, and are gone from the folder; the technician is told why the day
// offers nothing.
TEST_F(WeekdayAnalysisTest, AnEmptyDayLogOffersNoneOfAnEarlierMachinesDevices) {
  const fs::path folder = folderWithDayLogs();
  writeFile(folder / "LOG3.LOG", "");
  const std::vector<const char*> earlierMachine = {"Hopper03.log", "NF43.log", "Bulk13.log", "dolm3.log"};
  for (const char* file : earlierMachine) writeFile(folder / file, "the earlier machine's trace");
  machineState.logsFolder = folder.string() + "/";
  showWeekdays();
  EXPECT_EQ(days(), "-ooooo-") << "an empty day log can be chosen";
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  chooseDay(kWednesday);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ANÁLISIS DE LOGS");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "El log del día está vacío:\n" + (folder / "LOG3.LOG").string() +
                                            "\nNo hay nada que analizar: elija otro día.");
  EXPECT_EQ(days(), "-ooxoo-");
  EXPECT_EQ(shownDevices(), "");
  for (const char* file : earlierMachine) EXPECT_FALSE(fs::exists(folder / file)) << file;
}

// A Wednesday log that cannot be read is offered as any other (only the attempt tells), and
// choosing it says which file and why, offers no device, and removes nothing of an earlier
// split: without the log nothing says whose they are. A FIFO is never opened, so no read waits
// for a writer.
TEST_F(WeekdayAnalysisTest, ADayLogThatCannotBeReadIsToldWithWhy) {
  struct Row {
    const char* what;
    void (*make)(const fs::path& log);
    const char* reason;
  };
  const Row rows[] = {
      {"a link to itself", [](const fs::path& log) { fs::create_symlink(log.filename(), log); },
       "Es un enlace simbólico que forma un bucle."},
      {"a link to nothing", [](const fs::path& log) { fs::create_symlink("nowhere", log); },
       "Es un enlace a un archivo que no existe."},
      {"a FIFO", [](const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
       "Es una tubería (FIFO), no un archivo."},
      {"a folder", [](const fs::path& log) { fs::create_directory(log); }, "Es una carpeta."},
  };
  const fs::path folder = folderWithDayLogs();
  machineState.logsFolder = folder.string() + "/";
  writeFile(folder / "Hopper13.log", "an earlier split's trace");
  for (const Row& row : rows) {
    fs::remove(folder / "LOG3.LOG");
    row.make(folder / "LOG3.LOG");
    showWeekdays();
    EXPECT_EQ(days(), "-ooooo-") << row.what;
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
    chooseDay(kWednesday);
    ASSERT_EQ(boxes.seen().size(), 1u) << row.what;
    EXPECT_EQ(utf8(boxes.seen()[0].title), "ANÁLISIS DE LOGS") << row.what;
    EXPECT_EQ(utf8(boxes.seen()[0].text), "No se puede leer el log del día:\n" + (folder / "LOG3.LOG").string() +
                                              "\n" + row.reason + "\nCompruebe el archivo o elija otro día.")
        << row.what;
    EXPECT_EQ(shownDevices(), "") << row.what;
    EXPECT_EQ(readFile(folder / "Hopper13.log"), "an earlier split's trace") << row.what;
  }
}

// Each weekday's word, measured with its option's own font, fits on the option's face (the
// option less 8 pixels on each side), in one size for all and still fit to read, whatever size
// the desktop gives its font: the screen as this system builds it, and as desktops with other
// GUI fonts build it ("MIÉRCOLES" overran its option from 10 points on). Drawn, no pixel of the
// word leaves the coloured face, whose ends are round ("MIÉRCOLES" spilled over them).
TEST_F(WeekdayAnalysisTest, EveryWeekdaysWordFitsItsOption) {
  const auto expectWordsFit = [](const pnlLogsAnalisis& screen, const std::string& desktop) {
    const int size = screen.DayOption(1)->GetFont().GetPointSize();
    EXPECT_GE(size, 7) << desktop;
    for (int day = 0; day < 7; ++day) {
      QZOption* option = screen.DayOption(day);
      wxClientDC dc(option);
      dc.SetFont(option->GetFont());
      const wxSize text = dc.GetTextExtent(option->GetLabelText());
      const std::string word = utf8(option->GetLabelText()) + " in " + desktop;
      EXPECT_LE(text.x, option->GetSize().x - 16) << word;
      EXPECT_LE(text.y, option->GetSize().y - 16) << word;
      EXPECT_EQ(option->GetFont().GetPointSize(), size) << word << ": every weekday in one size";
      EXPECT_EQ(wordPixelsOffFace(*option), 0) << word << " at " << size << " points";
    }
  };
  showWeekdays();
  expectWordsFit(*weekdayScreen(), "this system's font");
  forEachDesktopFont(*window, [&](const std::string& desktop) {
    auto* screen = new pnlLogsAnalisis(window);
    expectWordsFit(*screen, desktop);
    screen->Destroy();
  });
}

TEST_F(WeekdayAnalysisTest, EachOptionsReportIsWhatItsAnalyserWritesAlone) {
  machineState.logsFolder = folderWithDayLogs().string() + "/";
  showWeekdays();
  for (int day : {kMonday, kTuesday, kWednesday, 4, kFriday}) {
    selectedDay = day;
    chooseDay(day);
    for (std::size_t i = 0; i < kDeviceSlots; ++i) {
      const auto slot = static_cast<DeviceSlot>(i);
      if (!option(slot)->IsShown()) continue;
      SCOPED_TRACE(testing::Message() << "day " << day << " slot " << i);
      expectReportOf(slot);
      for (std::size_t other = 0; other < kDeviceSlots; ++other) {
        if (other == i) continue;
        EXPECT_FALSE(option(static_cast<DeviceSlot>(other))->IsSelected());
      }
    }
  }
}

TEST_F(WeekdayAnalysisTest, ANewDayReportsOnTheDeviceChosenBefore) {
  const fs::path folder = folderWithDayLogs();
  machineState.logsFolder = folder.string() + "/";
  showWeekdays();
  chooseDay(kMonday);
  sendClick(option(DeviceSlot::CoinRecycler));
  EXPECT_EQ(report(), reportAlone(AnalyserKind::SmartHopper, folder / "Hopper01.log").lines);
  chooseDay(kWednesday);
  EXPECT_EQ(report(), reportAlone(AnalyserKind::SmartHopper, folder / "Hopper13.log").lines)
      << "no unit 0 that day: the unit that showed the option";
  EXPECT_TRUE(option(DeviceSlot::CoinRecycler)->IsSelected());
  chooseDay(kTuesday);
  EXPECT_TRUE(report().empty()) << "no hopper on Tuesday";
  EXPECT_FALSE(option(DeviceSlot::CoinRecycler)->IsShown());

  showWeekdays();
  EXPECT_TRUE(report().empty());
  chooseDay(kMonday);
  EXPECT_TRUE(report().empty()) << "a show forgets the device";
}

TEST_F(WeekdayAnalysisTest, StartedOnAFolderItWorksThereWhateverTheCurrentDirectory) {
  const fs::path anadir = folderWithDayLogs("anadir");
  machineState.logsFolder = (folders.root() / "elsewhere").string() + "/";
  window->analysisPath = anadir;
  window->analysisPathIsFolder = true;
  fs::current_path(folders.root());
  window->ShowPanel(ScreenId::LogsAnalisis, ScreenId::LogsAnalisis);
  EXPECT_FALSE(weekdayScreen()->BackButton()->IsShown());
  EXPECT_FALSE(weekdayScreen()->StatusLine().DisconnectButton()->IsShown());
  EXPECT_EQ(days(), "-ooooo-");
  chooseDay(kTuesday);
  EXPECT_TRUE(fs::exists(anadir / "Payout02.log"));
  EXPECT_FALSE(fs::exists(folders.root() / "elsewhere"));
  fs::current_path("/");
  sendClick(option(DeviceSlot::Note1));
  EXPECT_EQ(report(), reportAlone(AnalyserKind::SmartPayout, anadir / "Payout02.log").lines);
  EXPECT_TRUE(fs::exists(anadir / ".txt" / "Payout02.txt")) << "the report file beside the trace";

  window->analysisPathIsFolder = false;
  window->ShowPanel(ScreenId::LogsAnalisis, ScreenId::Logs);
  EXPECT_TRUE(weekdayScreen()->BackButton()->IsShown());
  EXPECT_EQ(days(), "-------") << "the logs folder holds no day log";
  sendClick(weekdayScreen()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
}
