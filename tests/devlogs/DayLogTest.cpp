/*
 * Tests the splitting of a downloaded day log into one file per device. The day log is a run of
 * records: a two-byte little-endian length, then a device byte and payload, with the length
 * counting the device byte and payload. SplitDayLog appends each payload to the file named from
 * the device byte and a weekday suffix, and reports the files written and any error. LoadDayLog
 * finds the day log by name in any letter case and removes what an earlier split of that weekday
 * left. It then splits into the logs folder and makes that folder the current directory, which is
 * why the fixture restores the directory.
 */
#include "suite/devlogs/DayLog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/devlogs/TraceFixtures.h"
#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

class DayLogTest : public testing::Test {
 protected:
  // Some tests and LoadDayLog change the current directory, so the original is saved here and put
  // back in TearDown.
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directories(logs());
  }
  void TearDown() override { fs::current_path(previous_); }

  fs::path logs() const { return folders.root() / "Logs"; }

  // The data as a day log beside the logs folder, split into it.
  DayLogSplit split(const std::string& data, std::string_view suffix = "4.log") {
    writeFile(dayLog(), data);
    return SplitDayLog(dayLog(), suffix, logs());
  }
  fs::path dayLog() const { return folders.root() / "LOG.LOG"; }
  std::string output(const std::string& name) const { return readFile(logs() / name); }

  TestFolders folders;

 private:
  fs::path previous_;
};

// Writes a length low byte first, as the day log stores it: 0x0120 becomes the bytes 20 01.
std::string lengthBytes(std::uint16_t length) {
  return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
}

}  // namespace

TEST_F(DayLogTest, DeviceRecordsGoToTheirOwnFilesInLogOrder) {
  const DayLogSplit result = split(dayLogRecord(0x23, "h1 ") + dayLogRecord(0x50, "b1 ") + dayLogRecord(0x23, "h2") +
                                   dayLogRecord(0x50, "b2"));
  // Files are listed in the order of their first record, and the records of one device join with
  // no separator.
  EXPECT_EQ(result.files, (std::vector<std::string>{"Hopper34.log", "Bulk04.log"}));
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(output("Hopper34.log"), "h1 h2");
  EXPECT_EQ(output("Bulk04.log"), "b1 b2");
}

TEST_F(DayLogTest, FileNamesFollowKindUnitAndSuffix) {
  struct Row {
    std::uint8_t device;
    std::string suffix;
    std::string name;
  };
  // The high nibble picks the kind and the low nibble becomes a decimal unit before the suffix, so
  // 0x7C with 0.log gives SCR120.log and 0x8F gives ICS151.log. The controller kind 0 drops the
  // unit, and kinds above 9 give no name.
  const std::vector<Row> rows = {
      {0x20, "3.log", "Hopper03.log"}, {0x7C, "0.log", "SCR120.log"}, {0x71, "0.log", "SCR10.log"},
      {0x05, "5.log", "dolm5.log"},    {0x13, "1.log", "ESSP31.log"}, {0x31, "2.log", "Payout12.log"},
      {0x43, "6.log", "NF36.log"},     {0x60, "1.log", "ZLT01.log"},  {0x8F, "1.log", "ICS151.log"},
      {0x92, "1.log", "UBA21.log"},    {0xA0, "1.log", ""},           {0xFF, "1.log", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(DeviceFileName(row.device, row.suffix), row.name) << int(row.device);
}

// A length of 1 covers only the device byte, yet the split still truncates the old file to empty.
TEST_F(DayLogTest, ARecordOfLengthOneMakesItsFileEmpty) {
  writeFile(logs() / "Bulk14.log", "old");
  split(dayLogRecord(0x51, ""));
  EXPECT_TRUE(fs::exists(logs() / "Bulk14.log"));
  EXPECT_EQ(output("Bulk14.log"), "");
}

TEST_F(DayLogTest, ZeroLengthsBetweenRecordsAreSkipped) {
  // The two zero lengths are skipped, so the records on either side still join into one file.
  split(dayLogRecord(0x60, "a") + lengthBytes(0) + lengthBytes(0) + dayLogRecord(0x60, "b"));
  EXPECT_EQ(output("ZLT04.log"), "ab");
}

// Units 0 and 1 of the controller kind share dolm6.log, the byte order mark is written once at its
// start, and the hopper record between them goes to its own file.
TEST_F(DayLogTest, TheControllerLogStartsWithAByteOrderMarkAndItsUnitsShareOneFile) {
  split(dayLogRecord(0x00, "one\n") + dayLogRecord(0x20, "h") + dayLogRecord(0x01, "two\n") + dayLogRecord(0x00, "three\n"),
        "6.log");
  EXPECT_EQ(output("dolm6.log"), "\xEF\xBB\xBFone\ntwo\nthree\n");
}

TEST_F(DayLogTest, ALengthAbove255ResynchronisesAtTheNextZeroByte) {
  // Non-zero device byte: reading goes on at the byte before the next zero, read as a length.
  const std::string bad = lengthBytes(0x0120) + "\x60" "xyz" + "\x03";
  // After the bad record, the bytes 03 00 are read as length 3, which covers device 0x60 and the
  // two bytes ok; the record after it then reads as usual.
  split(bad + std::string(1, '\0') + "\x60" "ok" + dayLogRecord(0x60, "!"));
  EXPECT_EQ(output("ZLT04.log"), "ok!");

  // Zero device byte: reading goes on one byte after the start of the bad record.
  split(std::string("\x20\x02\x00\x61" "C", 5));
  EXPECT_EQ(output("ZLT14.log"), "C") << "the bytes 02 00 are the length, 61 the device";
}

// The day log is read ahead in pieces of 64 KiB: the zero byte lands before, on and after the
// first piece's end, and far beyond it.
TEST_F(DayLogTest, AResynchronisationFindsItsZeroByteInAnyPieceOfTheDayLog) {
  // The zero sits at offset filler+4, that is 65535, 65536 and 65537, so the first piece's last
  // byte is the zero, the 03 and then the byte before it. The value 200000 puts the zero several
  // pieces on.
  for (const std::size_t filler : {std::size_t{65531}, std::size_t{65532}, std::size_t{65533}, std::size_t{200000}}) {
    // The byte before the zero, 03, is the length's low byte; the zero its high byte.
    const std::string bad = lengthBytes(0x0120) + "\x60" + std::string(filler, 'x') + "\x03";
    split(bad + std::string(1, '\0') + "\x60" "ok" + dayLogRecord(0x60, "!"));
    EXPECT_EQ(output("ZLT04.log"), "ok!") << filler;
  }
}

TEST_F(DayLogTest, ADayLogThatCannotBeReadIsReported) {
  const fs::path missing = folders.root() / "LOG9.LOG";
  const DayLogSplit result = SplitDayLog(missing, "9.log", logs());
  EXPECT_EQ(result.error, "Cannot read " + missing.string());
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(SplitDayLog(folders.root(), "9.log", logs()).error, "Cannot read " + folders.root().string())
      << "a folder is no day log";
}

// 0xA0 has kind 10, so the split stops there: the later 0x61 record is never written and only
// ZLT04.log is listed.
TEST_F(DayLogTest, AKindAbove9EndsTheSplit) {
  const DayLogSplit result = split(dayLogRecord(0x60, "before") + dayLogRecord(0xA0, "end") + dayLogRecord(0x61, "after"));
  EXPECT_EQ(output("ZLT04.log"), "before");
  EXPECT_FALSE(fs::exists(logs() / "ZLT14.log"));
  EXPECT_EQ(result.files.size(), 1u);
}

// Only the files of devices that have records are rewritten, so Payout12.log from an earlier split
// survives.
TEST_F(DayLogTest, FilesOfDevicesWithoutRecordsStayAsTheyWere) {
  writeFile(logs() / "Payout12.log", "earlier split");
  split(dayLogRecord(0x20, "h"), "2.log");
  EXPECT_EQ(output("Payout12.log"), "earlier split");
}

TEST_F(DayLogTest, TheSplitNeverReadsPastTheData) {
  // A record cut short writes what is there; a trailing single byte or two length bytes
  // without a device byte end the split.
  split(dayLogRecord(0x60, "whole") + lengthBytes(10) + "\x60" "cut");
  EXPECT_EQ(output("ZLT04.log"), "wholecut");
  // A lone byte, or a bare length without its device byte, ends the split after the good record.
  for (const std::string& tail : {std::string("\x05"), lengthBytes(3)}) {
    split(dayLogRecord(0x61, "x") + tail);
    EXPECT_EQ(output("ZLT14.log"), "x");
  }
  // A length above 255 with no zero byte after it leaves nothing to resynchronise on, so no file
  // is written.
  EXPECT_TRUE(split(lengthBytes(0x300) + "\x60" "no zero byte follows").files.empty());
}

TEST_F(DayLogTest, AFolderThatCannotBeWrittenIsReportedAndNothingIsLost) {
  writeFile(dayLog(), dayLogRecord(0x60, "x"));
  // The output folder does not exist, so the first write fails, and the error names the file it
  // tried to write.
  const DayLogSplit result = SplitDayLog(dayLog(), "4.log", folders.root() / "missing");
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(result.error, "Cannot write " + (folders.root() / "missing" / "ZLT04.log").string());
}

TEST_F(DayLogTest, LoadDayLogFindsTheLogInAnyCaseAndSplitsIntoTheLogsFolder) {
  const fs::path downloads = folders.root() / "downloads";
  writeFile(downloads / "LOG1.LOG", dayLogRecord(0x31, "payout") + dayLogRecord(0x00, "dolm"));
  // The file is LOG1.LOG but is asked for as LOG1.log, and the 1 in its name gives the suffix
  // 1.log, hence Payout11.log and dolm1.log.
  const DayLogSplit result = LoadDayLog((downloads / "LOG1.log").string(), logs().string());
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(output("Payout11.log"), "payout");
  EXPECT_EQ(output("dolm1.log"), "\xEF\xBB\xBF" "dolm");
  EXPECT_EQ(fs::current_path(), fs::canonical(logs())) << "the logs folder becomes the current directory";
}

// Whatever an earlier split of the weekday left, of this machine or another, goes before the
// split; names compare without regard to letter case, and nothing else is touched.
TEST_F(DayLogTest, LoadDayLogRemovesTheDeviceFilesAnEarlierSplitOfTheWeekdayLeft) {
  // Kept are a name for weekday 4, other extensions, a name missing its unit digit and a file in a
  // subfolder. Hopper03.log is removed and then rewritten by the day log's own 0x20 record.
  const std::vector<std::string> earlier = {"PAYOUT13.LOG", "scr123.log", "dolm3.log", "ICS153.log"};
  const std::vector<std::string> kept = {"Hopper04.log", "Hopper03.txt", "Hopper3.log", "Payout03.log.bak",
                                         "sub/Hopper03.log"};
  for (const std::string& name : earlier) writeFile(logs() / name, "earlier");
  writeFile(logs() / "Hopper03.log", "earlier");
  for (const std::string& name : kept) writeFile(logs() / name, "kept");
  writeFile(logs() / "LOG3.log", dayLogRecord(0x20, "new"));
  fs::create_directories(logs() / "NF03.log");

  const DayLogSplit result = LoadDayLog((logs() / "LOG3.log").string(), logs().string());
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(result.files, std::vector<std::string>{"Hopper03.log"});
  EXPECT_EQ(output("Hopper03.log"), "new");
  for (const std::string& name : earlier) EXPECT_FALSE(fs::exists(logs() / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(output(name), "kept") << name;
  EXPECT_TRUE(fs::is_directory(logs() / "NF03.log")) << "a folder is never removed";
}

// An empty day log has no devices: what an earlier split of its weekday left goes all the
// same (another machine's units are not this one's), and nothing else changes.
TEST_F(DayLogTest, AnEmptyDayLogRemovesTheDeviceFilesAnEarlierSplitOfTheWeekdayLeft) {
  const fs::path before = fs::current_path();
  for (const char* name : {"Hopper03.log", "NF43.log", "dolm3.log"}) writeFile(logs() / name, "earlier");
  for (const char* name : {"Hopper04.log", "notes.txt"}) writeFile(logs() / name, "kept");
  writeFile(logs() / "LOG3.LOG", "");

  // The empty day log is found though asked for as LOG3.log, and its weekday 3 still drives the
  // cleanup, but the current directory does not change.
  const DayLogSplit result = LoadDayLog((logs() / "LOG3.log").string(), logs().string());
  EXPECT_TRUE(result.error.empty()) << result.error;
  EXPECT_TRUE(result.files.empty());
  for (const char* name : {"Hopper03.log", "NF43.log", "dolm3.log"}) EXPECT_FALSE(fs::exists(logs() / name)) << name;
  for (const char* name : {"Hopper04.log", "notes.txt"}) EXPECT_EQ(output(name), "kept") << name;
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(DayLogTest, ARelativeDayLogIsTakenFromTheCurrentDirectory) {
  writeFile(logs() / "LOG5.LOG", dayLogRecord(0x52, "bulk"));
  // With an empty logs folder argument the split writes into the current directory, which here is
  // the logs folder.
  fs::current_path(logs());
  LoadDayLog("LOG5.log", "");
  EXPECT_EQ(output("Bulk25.log"), "bulk");
}

TEST_F(DayLogTest, AMissingOrEmptyDayLogChangesNothing) {
  const fs::path before = fs::current_path();
  // A missing day log gives an error. An empty one gives neither an error nor files, and in both
  // cases the current directory and the logs folder stay as they were.
  EXPECT_FALSE(LoadDayLog((folders.root() / "LOG3.log").string(), logs().string()).error.empty());
  writeFile(folders.root() / "LOG2.log", "");
  const DayLogSplit empty = LoadDayLog((folders.root() / "LOG2.log").string(), logs().string());
  EXPECT_TRUE(empty.error.empty());
  EXPECT_TRUE(empty.files.empty());
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_TRUE(fs::is_empty(logs()));
}
