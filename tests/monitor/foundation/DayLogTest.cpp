/*
 * Tests the day log. Each call writes one line, "v" plus the version text, the time and the
 * caller's text, ended by CRLF. The line goes into a file named Tessivane plus the clock's compact
 * date, in the Debug folder under the program folder. The fixture's clock decides both the time
 * written and which file a line lands in. The cleanup tests fill the folder with files, a
 * directory and a link, then check which of them survive for a given clock day.
 */
#include "monitor/foundation/DayLog.h"

#include <sys/stat.h>

#include "monitor/foundation/Program.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/UnprivilegedRun.h"

namespace fs = std::filesystem;

namespace {

class DayLogTest : public FoundationTest {
 protected:
  // Built from the program folder itself, not from the program's own log path, so the tests also
  // check where the log really goes.
  fs::path logFolder() const { return folders.programFolder() / "Debug"; }
};

}  // namespace

TEST_F(DayLogTest, TheFirstLineOfTheDayCreatesTheFolderAndTheFile) {
  // The fixture starts every test with fresh folders, so the first write has to create the Debug
  // folder. An empty text still gives a full line.
  ASSERT_FALSE(fs::exists(logFolder()));
  EXPECT_TRUE(modQZ::EscribirLog("INICIADO"));
  EXPECT_TRUE(modQZ::EscribirLog(""));
  // The file's date and the time both come from the fixture's starting clock, 31 January 2025
  // 14:05:09.
  EXPECT_EQ(readFile(logFolder() / "Tessivane20250131.log"),
            "v" + monitor::versionText() + " - 14:05:09 - INICIADO\r\nv" + monitor::versionText() + " - 14:05:09 - \r\n");
}

TEST_F(DayLogTest, ALineAfterMidnightGoesToTheNextDaysFile) {
  // The file is chosen on each call, so one second later, at 00:00:00, the next line goes into the
  // 1 February file.
  setNow({2025, 1, 31, 23, 59, 59});
  modQZ::EscribirLog("before");
  setNow({2025, 2, 1, 0, 0, 0});
  modQZ::EscribirLog("after");
  EXPECT_EQ(readFile(logFolder() / "Tessivane20250131.log"), "v" + monitor::versionText() + " - 23:59:59 - before\r\n");
  EXPECT_EQ(readFile(logFolder() / "Tessivane20250201.log"), "v" + monitor::versionText() + " - 00:00:00 - after\r\n");
}

TEST_F(DayLogTest, ACallersTextCannotForgeALine) {
  // The CR and LF are written as \r and \n, the backslash is doubled, the tab becomes \x09 and DEL
  // stays \x7F, while é passes unchanged. Only the real CRLF ends the line.
  modQZ::EscribirLog("ID1(a\r\nv1.0.0 - 00:00:00 - INICIADO) \\ \t\x7F é");
  EXPECT_EQ(dayLog(), "v" + monitor::versionText() + " - 14:05:09 - ID1(a\\r\\nv1.0.0 - 00:00:00 - INICIADO) \\\\ \\x09\\x7F é\r\n");
}

TEST_F(DayLogTest, AFailedWriteIsReported) {
  // A plain file stands where the folder must be, so creating the folder or the file fails and
  // EscribirLog returns false.
  writeFile(logFolder(), "a plain file where the folder should be");
  EXPECT_FALSE(modQZ::EscribirLog("lost"));
}

TEST_F(DayLogTest, CleanupDeletesLogsOlderThanSevenDaysOnly) {
  // With the clock at 15 March, files dated 8 March (seven days back) are kept and files dated 7
  // March are deleted. The two lists fix which names and spellings count as day logs; the others
  // survive whatever their date.
  setNow({2024, 3, 15, 9, 0, 0});
  const char* kept[] = {"Tessivane20240308.log", "20240308_Fast.log", "Tessivane20240315.log", "other.log",
                        "20240301.txt",          "tessivane20240101.log"};
  const char* deleted[] = {"Tessivane20240307.log", "20240307_Fast.log", "TESSIVANE20240101.LOG", "20231231_FAST.log"};
  for (const char* name : kept) writeFile(logFolder() / name, "x");
  for (const char* name : deleted) writeFile(logFolder() / name, "x");
  // A directory and a link carrying old log names must survive, and so must the link's target
  // outside the folder. Cleanup removes only regular files and never goes through the link.
  fs::create_directory(logFolder() / "Tessivane20200101.log");
  writeFile(folders.root() / "outside.log", "the target of a link");
  fs::create_symlink(folders.root() / "outside.log", logFolder() / "Tessivane20200102.log");

  modQZ::LimpiarLogs();

  for (const char* name : kept) EXPECT_TRUE(fs::exists(logFolder() / name)) << name;
  for (const char* name : deleted) EXPECT_FALSE(fs::exists(logFolder() / name)) << name;
  EXPECT_TRUE(fs::is_directory(logFolder() / "Tessivane20200101.log"));
  EXPECT_TRUE(fs::is_symlink(logFolder() / "Tessivane20200102.log"));
  EXPECT_EQ(readFile(folders.root() / "outside.log"), "the target of a link");
}

TEST_F(DayLogTest, CleanupWithoutALogFolderDoesNothing) {
  // Cleanup must not create the folder when it is missing.
  modQZ::LimpiarLogs();
  EXPECT_FALSE(fs::exists(logFolder()));
}

TEST_F(DayLogTest, ACleanupThatCannotDeleteShowsItsError) {
  if (ranAsUnprivilegedUser()) return;  // root deletes from a read-only folder
  setNow({2024, 3, 15, 9, 0, 0});
  writeFile(logFolder() / "Tessivane20240101.log", "x");
  // Owner read and execute without write makes the deletion fail with error 13, which the expected
  // message carries after "Error ".
  fs::permissions(logFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  messages.expect("Error al eliminar los LOGS ", "Error 13 - ");
  modQZ::LimpiarLogs();
  // Write permission is given back before the check, so the folder can be handled again
  // afterwards.
  fs::permissions(logFolder(), fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(logFolder() / "Tessivane20240101.log"));
}
