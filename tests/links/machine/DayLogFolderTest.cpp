#include "suite/links/machine/DayLogFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "suite/links/machine/MachineState.h"
#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

TEST(DayLogFolder, TheDefaultIsTheLogsFolderOfTheRootMadeWhenMissing) {
  TestFolders folders;
  fs::remove_all(folders.morvantileFolder());
  EXPECT_EQ(defaultLogsFolder(), (folders.morvantileFolder() / "Logs").string() + "/");
  EXPECT_TRUE(fs::is_directory(folders.morvantileFolder() / "Logs"));
}

TEST(DayLogFolder, TheScreensWorkInTheChosenFolderElseTheDefaultOne) {
  TestFolders folders;
  machineState.logsFolder.clear();
  EXPECT_EQ(logsFolderInUse(), (folders.morvantileFolder() / "Logs").string() + "/");
  EXPECT_EQ(rootLogsFolder(), logsFolderInUse());
  machineState.logsFolder = "/srv/logs/";
  EXPECT_EQ(logsFolderInUse(), "/srv/logs/");
  machineState.logsFolder.clear();
}

TEST(DayLogFolder, AFolderHoldsDayLogsWhenAnyWeekdaysLogIsThereInAnyCase) {
  TestFolders folders;
  const fs::path logs = folders.root() / "logs";
  writeFile(logs / "Hopper03.log", "x");
  writeFile(logs / "LOG7.LOG", "x");
  writeFile(logs / "sub" / "LOG1.LOG", "x");
  EXPECT_FALSE(holdsDayLogs(logs.string() + "/")) << "device traces, another name and a subfolder's log";
  writeFile(logs / "log6.LOG", "x");
  EXPECT_TRUE(holdsDayLogs(logs.string() + "/"));
  EXPECT_FALSE(holdsDayLogs((folders.root() / "missing").string() + "/"));
  EXPECT_EQ(dayLogName(0), "LOG0.log");
  EXPECT_EQ(dayLogName(6), "LOG6.log");
}

TEST(DayLogFolder, APromptTextNamesAnAbsoluteFolderWithATrailingSeparator) {
  struct Row {
    wxString text;
    std::optional<std::string> folder;
  };
  const Row rows[] = {
      {"", std::nullopt},
      {"/srv/logs", "/srv/logs/"},
      {"/srv/logs/", "/srv/logs/"},
      {wxString::FromUTF8("/srv/año"), "/srv/a\xC3\xB1o/"},
      {"relative", std::nullopt},
      {"./logs/", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(logsFolderOf(row.text), row.folder) << row.text;
}

TEST(DayLogFolder, AFolderIsMadeOneLevelDeepOrFoundOrRefused) {
  TestFolders folders;
  const fs::path root = folders.root();
  writeFile(root / "file", "x");
  struct Row {
    std::string folder;
    LogsFolderState state;
  };
  const Row rows[] = {
      {(root / "new").string() + "/", LogsFolderState::Created},
      {(root / "new").string() + "/", LogsFolderState::Existing},
      {(root / "missing" / "new").string() + "/", LogsFolderState::Unusable},
      {(root / "file").string() + "/", LogsFolderState::Unusable},
      {"relative/", LogsFolderState::Unusable},
  };
  for (const Row& row : rows) EXPECT_EQ(prepareLogsFolder(row.folder), row.state) << row.folder;
  EXPECT_TRUE(fs::is_directory(root / "new"));
  EXPECT_FALSE(fs::exists(root / "missing"));
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(DayLogFolder, OnlyTheFoldersOwnDayLogsAreRemoved) {
  TestFolders folders;
  const fs::path logs = folders.root() / "logs";
  for (const char* name : {"LOG1.LOG", "log3.log", "Log5.Log", "LOG7.LOG", "LOG1.LOG.bak", "LOG12.LOG", "trace.log",
                           "notes.txt", "sub/LOG2.LOG", "sub/a.log"}) {
    writeFile(logs / name, name);
  }
  fs::create_directory(logs / "LOG4.LOG");
  writeFile(folders.root() / "elsewhere", "keep");
  fs::create_symlink(folders.root() / "elsewhere", logs / "LOG6.LOG");

  removeDayLogs(logs.string() + "/");

  for (const char* gone : {"LOG1.LOG", "log3.log", "Log5.Log"}) EXPECT_FALSE(fs::exists(logs / gone)) << gone;
  for (const char* kept : {"LOG7.LOG", "LOG1.LOG.bak", "LOG12.LOG", "trace.log", "notes.txt", "sub/LOG2.LOG",
                           "sub/a.log", "LOG4.LOG", "LOG6.LOG"}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(logs / kept))) << kept;
  }
  EXPECT_EQ(readFile(folders.root() / "elsewhere"), "keep");
  removeDayLogs((folders.root() / "no such folder").string() + "/");  // nothing to do, no failure
}
