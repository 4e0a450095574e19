/*
 * Checks that FastLog writes each line at once to the day's file "<yyyymmdd>_Fast.log" in the log
 * folder. A line holds the fixture clock's time, a dash, a possibly negative integer, the escaped
 * text and CRLF. Between writes the tests move the clock, delete or rename the file, or remove the
 * folder, and each later write still reaches the day's file.
 */
#include "monitor/orders/FastLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "monitor/foundation/DayLog.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace fs = std::filesystem;

namespace {

class FastLogTest : public FoundationTest {
 protected:
  // The folder must exist before the first Write; the last test removes it to make a write fail.
  FastLogTest() { fs::create_directories(modQZ::carpetaLog()); }

  static fs::path logOf(const char* day) { return modQZ::carpetaLog() / (std::string(day) + "_Fast.log"); }
};

}  // namespace

TEST_F(FastLogTest, EachLineIsInTheDaysFileWhenWriteReturns) {
  FastLog log;
  log.Write("R: C|T1|1250");
  EXPECT_THAT(readFile(logOf("20250131")), testing::MatchesRegex("14:05:09--?[0-9]+ R: C\\|T1\\|1250\r\n"));
  // A newline in the text becomes the two characters backslash and n, and one backslash becomes
  // two, so each entry stays on one line.
  log.Write("E: OK|Added\nsecond\\line");
  EXPECT_THAT(readFile(logOf("20250131")),
              testing::MatchesRegex("14:05:09-.* R: C\\|T1\\|1250\r\n14:05:09--?[0-9]+ E: OK\\|Added\\\\nsecond\\\\\\\\line\r\n"));
}

TEST_F(FastLogTest, TheNextDaysLineGoesToTheNextDaysFile) {
  FastLog log;
  log.Write("before midnight");
  setNow({2025, 2, 1, 0, 0, 1});
  log.Write("after midnight");
  EXPECT_THAT(readFile(logOf("20250131")), testing::HasSubstr("before midnight"));
  EXPECT_THAT(readFile(logOf("20250131")), testing::Not(testing::HasSubstr("after midnight")));
  EXPECT_THAT(readFile(logOf("20250201")), testing::MatchesRegex("00:00:01--?[0-9]+ after midnight\r\n"));
}

TEST_F(FastLogTest, ADeletedOrMovedLogIsMadeAgainByTheNextLine) {
  FastLog log;
  log.Write("first");
  fs::remove(logOf("20250131"));
  log.Write("second");
  EXPECT_THAT(readFile(logOf("20250131")), testing::MatchesRegex("14:05:09--?[0-9]+ second\r\n"));
  fs::rename(logOf("20250131"), modQZ::carpetaLog() / "kept.log");
  log.Write("third");
  EXPECT_THAT(readFile(logOf("20250131")), testing::MatchesRegex("14:05:09--?[0-9]+ third\r\n"));
  EXPECT_THAT(readFile(modQZ::carpetaLog() / "kept.log"), testing::Not(testing::HasSubstr("third")));
}

TEST_F(FastLogTest, ALineThatCannotBeWrittenIsLostAndTheNextTriesAgain) {
  FastLog log;
  fs::remove_all(modQZ::carpetaLog());
  // With the folder gone the write fails; the line is dropped rather than kept for the next write.
  log.Write("lost");
  EXPECT_FALSE(fs::exists(logOf("20250131")));
  fs::create_directories(modQZ::carpetaLog());
  log.Write("kept");
  EXPECT_THAT(readFile(logOf("20250131")), testing::MatchesRegex("14:05:09--?[0-9]+ kept\r\n"));
}
