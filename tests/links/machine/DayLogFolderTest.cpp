/*
 * Tests the logs-folder helpers: which folder the screens use, how a typed folder is checked and
 * created, and which files count as weekday day logs. The folder in use is machineState.logsFolder
 * when it is set, and otherwise the Logs folder under the Morvantile root, which is created on
 * demand. Each test builds its own TestFolders tree. Day logs are LOG0 to LOG6 with a .log
 * extension in any letter case, lying directly in the folder as regular files; listing and removal
 * must leave everything else alone.
 */
#include "suite/links/machine/DayLogFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "suite/links/machine/MachineState.h"
#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

TEST(DayLogFolder, TheDefaultIsTheLogsFolderOfTheRootMadeWhenMissing) {
  TestFolders folders;
  // The root is removed first, so the later is_directory check proves that defaultLogsFolder made
  // the folder and did not just find it.
  fs::remove_all(folders.morvantileFolder());
  EXPECT_EQ(defaultLogsFolder(), (folders.morvantileFolder() / "Logs").string() + "/");
  EXPECT_TRUE(fs::is_directory(folders.morvantileFolder() / "Logs"));
}

TEST(DayLogFolder, TheScreensWorkInTheChosenFolderElseTheDefaultOne) {
  TestFolders folders;
  // machineState is global, so the chosen folder is emptied first to reach the default branch and
  // emptied again at the end so later tests also see the default.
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
  // Hopper03.log has the wrong name, LOG7 is outside weekdays 0 to 6, and sub/LOG1.LOG is not
  // directly in the folder, so none of them counts.
  EXPECT_FALSE(holdsDayLogs(logs.string() + "/")) << "device traces, another name and a subfolder's log";
  writeFile(logs / "log6.LOG", "x");
  EXPECT_TRUE(holdsDayLogs(logs.string() + "/"));
  // A folder that does not exist reads as holding no day logs rather than failing.
  EXPECT_FALSE(holdsDayLogs((folders.root() / "missing").string() + "/"));
  EXPECT_EQ(dayLogName(0), "LOG0.log");
  EXPECT_EQ(dayLogName(6), "LOG6.log");
}

// Empty and relative texts give no folder; an absolute path gains exactly one trailing slash, and
// non-ASCII text comes back as UTF-8 bytes.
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

TEST(DayLogFolder, AFolderIsMadeWithItsParentsOrFoundOrRefused) {
  TestFolders folders;
  const fs::path root = folders.root();
  writeFile(root / "file", "x");
  fs::create_directories(root / "closed");
  // With read and execute only, nothing can be created inside, which makes a refused parent
  // folder.
  fs::permissions(root / "closed", fs::perms::owner_read | fs::perms::owner_exec);
  struct Row {
    std::string folder;
    bool usable;
  };
  const Row rows[] = {
      {(root / "new").string() + "/", true},
      {(root / "new").string() + "/", true},
      {(root / "missing" / "parents" / "new").string() + "/", true},
      {(root / "file").string() + "/", false},
      {(root / "file" / "new").string() + "/", false},
      {"relative/", false},
  };
  for (const Row& row : rows) EXPECT_EQ(prepareLogsFolder(row.folder), row.usable) << row.folder;
  // Root ignores directory permissions, so the refused-parent case is only checked for other
  // users.
  if (geteuid() != 0) {
    EXPECT_FALSE(prepareLogsFolder((root / "closed" / "new").string() + "/")) << "a closed parent";
  }
  EXPECT_TRUE(fs::is_directory(root / "new"));
  EXPECT_TRUE(fs::is_directory(root / "missing" / "parents" / "new"));
  // A relative folder is refused before anything is created under the working directory.
  EXPECT_FALSE(fs::exists("relative"));
  fs::permissions(root / "closed", fs::perms::owner_all);
}

// A fresh account has no Morvantile folder yet: the preset logs folder is made with it.
TEST(DayLogFolder, ThePresetFolderOfAFreshAccountIsMadeWithTheRoot) {
  TestFolders folders;
  fs::remove_all(folders.morvantileFolder());
  ASSERT_FALSE(fs::exists(folders.morvantileFolder()));
  EXPECT_FALSE(fs::exists(rootLogsFolder())) << "offering the folder makes nothing";
  EXPECT_TRUE(prepareLogsFolder(rootLogsFolder()));
  EXPECT_TRUE(fs::is_directory(folders.morvantileFolder() / "Logs"));
  // A freshly created folder has nothing to replace, so the caller has nothing to confirm.
  EXPECT_TRUE(replaceableDayLogs(rootLogsFolder()).empty()) << "nothing to ask about";
}

TEST(DayLogFolder, OnlyTheFoldersOwnDayLogsAreRemoved) {
  TestFolders folders;
  const fs::path logs = folders.root() / "logs";
  // Names cover every near miss: other weekday numbers, a suffix after .log, a two-digit number,
  // other log names, and logs in a subfolder.
  for (const char* name : {"LOG1.LOG", "log3.log", "Log5.Log", "LOG7.LOG", "LOG1.LOG.bak", "LOG12.LOG", "trace.log",
                           "notes.txt", "sub/LOG2.LOG", "sub/a.log"}) {
    writeFile(logs / name, name);
  }
  // LOG4.LOG is a directory and LOG6.LOG a symlink; both have day-log names but are not regular
  // files and must never be listed or removed.
  fs::create_directory(logs / "LOG4.LOG");
  writeFile(folders.root() / "elsewhere", "keep");
  fs::create_symlink(folders.root() / "elsewhere", logs / "LOG6.LOG");

  std::vector<std::string> replaceable;
  for (const fs::path& dayLog : replaceableDayLogs(logs.string() + "/")) replaceable.push_back(dayLog.filename());
  std::sort(replaceable.begin(), replaceable.end());
  // Only the three regular files with weekday numbers 1, 3 and 5 are replaceable; the result is
  // sorted because its order is not fixed.
  EXPECT_EQ(replaceable, (std::vector<std::string>{"LOG1.LOG", "Log5.Log", "log3.log"}));

  // The callback gets each day log's weekday and path and returns whether to delete it; weekday 5
  // is refused, so Log5.Log must survive.
  removeDayLogs(logs.string() + "/", [](int weekday, const fs::path&) { return weekday != 5; });

  for (const char* gone : {"LOG1.LOG", "log3.log"}) EXPECT_FALSE(fs::exists(logs / gone)) << gone;
  for (const char* kept : {"Log5.Log", "LOG7.LOG", "LOG1.LOG.bak", "LOG12.LOG", "trace.log", "notes.txt",
                           "sub/LOG2.LOG", "sub/a.log", "LOG4.LOG", "LOG6.LOG"}) {
    // symlink_status looks at the link itself, so the LOG6.LOG link counts as kept even if its
    // target had gone.
    EXPECT_TRUE(fs::exists(fs::symlink_status(logs / kept))) << kept;
  }
  // The symlink's target keeps its content, so removal never followed the link.
  EXPECT_EQ(readFile(folders.root() / "elsewhere"), "keep");
  // Nothing to do, no failure.
  removeDayLogs((folders.root() / "no such folder").string() + "/", [](int, const fs::path&) { return true; });
}
