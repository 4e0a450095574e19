/*
 * Checks the binary trace reader through PairRecorder, which keeps each command and reply pair the
 * reader delivers, along with counts of garbage bytes, unanswered commands and reader resets. Each
 * trace is written into a fresh folder and read when the recorder is built. The tests cover the
 * pairing rules, what counts as garbage, how the first byte picks binary or text reading, and how
 * the report goes both to a sink and to a text file in a .txt folder beside the trace. Two tests
 * cover the counter table helpers.
 */
#include "suite/devlogs/Ana.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "suite/devlogs/CounterTable.h"
#include "suite/devlogs/EBDS.h"
#include "tests/devlogs/PairRecorder.h"
#include "tests/devlogs/TraceFixtures.h"
#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

// `EBDS` adds only a text reader, so its binary traces show the base's own reader.
using Recorder = PairRecorder<EBDS>;

class AnaTest : public testing::Test {
 protected:
  TestFolders folders;

  // Writes the bytes as a file in the test's folder and returns its path. Traces share the default
  // name unless a test gives another.
  std::string trace(const std::string& bytes, const std::string& name = "SCR30.log") {
    const fs::path file = folders.root() / name;
    writeFile(file, bytes);
    return file.string();
  }
};

// Commands carry status 0 and 1000 ticks; replies carry status 5 and 1010 ticks; both are at 28800
// seconds. A pair's fields therefore show which record each came from.
std::string command(Bytes data) { return binaryRecord('C', 0, 28800, 1000, data); }
std::string reply(Bytes data) { return binaryRecord('R', 5, 28800, 1010, data); }

}  // namespace

TEST_F(AnaTest, WellFormedPairsEachReachOnPacketOnce) {
  const Recorder recorder(trace(command({1}) + reply({2}) + command({3}) + reply({4}) + command({5}) + reply({6})));
  ASSERT_EQ(recorder.pairs.size(), 3u);
  EXPECT_EQ(recorder.garbage(), 0);
  // The third pair holds the third command's byte 5, and the third reply's byte 6 with that
  // reply's own status and time fields.
  EXPECT_EQ(recorder.pairs[2].command.byte(0), 5);
  EXPECT_EQ(recorder.pairs[2].reply.byte(0), 6);
  EXPECT_EQ(recorder.pairs[2].reply.status, 5);
  EXPECT_EQ(recorder.pairs[2].reply.seconds, 28800);
  EXPECT_EQ(recorder.pairs[2].reply.ticks, 1010);
}

TEST_F(AnaTest, StrayBytesBeforeTheFirstCommandAreGarbage) {
  // The three stray bytes before the first command count as garbage, and the pair after them is
  // still found.
  const Recorder recorder(trace("R\x01z" + command({1}) + reply({2}), "stray.log"));
  EXPECT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.garbage(), 3);
}

TEST_F(AnaTest, ACommandFollowedByAnotherCommandIsDropped) {
  // Only the command directly before the reply is paired. The first command is dropped without
  // counting as garbage.
  const Recorder recorder(trace(command({1}) + command({2}) + reply({3})));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].command.byte(0), 2);
  EXPECT_EQ(recorder.garbage(), 0);
}

TEST_F(AnaTest, ACommandThatEndsTheFileIsDropped) {
  const Recorder recorder(trace(command({1}) + reply({2}) + command({3})));
  EXPECT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.garbage(), 0);
}

TEST_F(AnaTest, ARecordOfLengthZeroHasNoDataBytes) {
  // Zero-length records still pair, and reading resumes at the next record.
  const Recorder recorder(trace(command({}) + reply({}) + command({7}) + reply({8})));
  ASSERT_EQ(recorder.pairs.size(), 2u);
  EXPECT_EQ(recorder.pairs[0].command.length, 0);
  EXPECT_EQ(recorder.pairs[1].command.byte(0), 7);
}

TEST_F(AnaTest, AReplyWithoutACommandIsReadAsGarbage) {
  const std::string orphan = reply({1, 2});
  // A reply with no command before it counts every one of its bytes as garbage.
  const Recorder recorder(trace(orphan + command({3}) + reply({4})));
  EXPECT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.garbage(), static_cast<std::int64_t>(orphan.size()));
}

TEST_F(AnaTest, RecordsCutShortByTheEndOfTheFileAreNeverReadPastIt) {
  // A command that claims 200 data bytes is cut to 50. It is not read beyond the end of the file,
  // and its 50 bytes count as garbage.
  const std::string cutCommand = command(Bytes(200, 1)).substr(0, 50);
  const Recorder commandCut(trace(command({1}) + reply({2}) + cutCommand, "a.log"));
  EXPECT_EQ(commandCut.pairs.size(), 1u);
  EXPECT_EQ(commandCut.garbage(), 50);

  const std::string cutReply = reply(Bytes(200, 2)).substr(0, 40);
  // Here the reply is cut to 40 bytes. The command waiting for it is dropped, and only the reply's
  // 40 bytes count.
  const Recorder replyCut(trace(command({1}) + cutReply, "b.log"));
  EXPECT_EQ(replyCut.pairs.size(), 0u);
  EXPECT_EQ(replyCut.garbage(), 40) << "the command is dropped, the cut reply is garbage";
}

TEST_F(AnaTest, LoadPicksTheReaderByTheFirstByte) {
  // The binary reader resets once more; the text reader does not.
  struct Row {
    std::string name;
    std::string bytes;
    int resets;
  };
  // A first byte of C or R selects the binary reader even when the file is too short to hold a
  // record. Any other first byte, an empty file or a missing file gives a single reset.
  const std::vector<Row> rows = {
      {"record", command({1}) + reply({2}), 2},
      {"reply first", "R", 2},
      {"short binary", "Cx", 2},
      {"ZLT text", "ZLT\n08:00:00-1 0x01\n", 1},
      {"other text", "SCR:\n", 1},
      {"empty", "", 1},
  };
  for (const Row& row : rows) {
    const Recorder recorder(trace(row.bytes, "load.log"));
    EXPECT_EQ(recorder.resets, row.resets) << row.name;
  }
  const Recorder missing((folders.root() / "missing.log").string());
  EXPECT_EQ(missing.resets, 1);
  EXPECT_TRUE(missing.pairs.empty());
}

TEST_F(AnaTest, TheReportGoesToTheSinkAndToAFileInTheTxtFolderBesideTheTrace) {
  // "junk" adds 4 garbage bytes after the pair. The report file takes the trace's name with .txt,
  // inside a .txt folder beside the trace.
  const std::string path = trace(command({1}) + reply({2}) + "junk", "ZLT01.log");
  Recorder recorder(path);
  ReportLines lines;
  recorder.Report(lines);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"Pairs 1", "Garbage Bytes 4"}));
  EXPECT_EQ(Ana::ReportFileOf(path), folders.root() / ".txt" / "ZLT01.txt");
  EXPECT_EQ(readFile(folders.root() / ".txt" / "ZLT01.txt"), "Pairs 1\nGarbage Bytes 4\n");

  recorder.Report(lines);
  EXPECT_EQ(readFile(folders.root() / ".txt" / "ZLT01.txt"), "Pairs 1\nGarbage Bytes 4\nPairs 1\nGarbage Bytes 4\n")
      << "a second report of the same analysis appends";

  Recorder again(path);
  again.Report(lines);
  EXPECT_EQ(readFile(folders.root() / ".txt" / "ZLT01.txt"), "Pairs 1\nGarbage Bytes 4\n") << "a new run starts anew";
}

TEST_F(AnaTest, ATracePathWithoutAFolderReportsIntoTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  // The current folder is switched so that a bare file name resolves, and switched back before the
  // checks. With no garbage, the report holds only its pairs line.
  fs::current_path(folders.root());
  trace(command({1}) + reply({2}), "Bulk13.log");
  Recorder recorder("Bulk13.log");
  ReportLines lines;
  recorder.Report(lines);
  fs::current_path(previous);
  EXPECT_EQ(readFile(folders.root() / ".txt" / "Bulk13.txt"), "Pairs 1\n");
}

TEST_F(AnaTest, AReportFileThatCannotBeWrittenStillFillsTheSink) {
  const std::string path = trace(command({1}) + reply({2}));
  // A plain file named .txt takes the place of the report folder, yet the sink still gets its
  // line.
  writeFile(folders.root() / ".txt", "a file where the report folder belongs");
  Recorder recorder(path);
  ReportLines lines;
  recorder.Report(lines);
  EXPECT_EQ(lines.lines, std::vector<std::string>{"Pairs 1"});
}

TEST(CounterTable, KeysAreValuesInDecimalVisitedInByteOrder) {
  CounterTable table;
  // Keys are values in decimal, so 1, 10 and 5 are visited as strings in byte order. Asking again
  // for 5 with USD returns the entry created with EUR and raises its count from 1 to 2, for a
  // total of 3+2+2 = 7.
  counterFor(table, 5, "EUR").count = 1;
  counterFor(table, 10, "EURO").count = 2;
  counterFor(table, 1, "cha").count = 3;
  ++counterFor(table, 5, "USD").count;
  std::vector<std::string> visited;
  for (const auto& [key, entry] : table) visited.push_back(key + ":" + entry.name + ":" + std::to_string(entry.count));
  EXPECT_EQ(visited, (std::vector<std::string>{"1:cha:3", "10:EUR:2", "5:EUR:2"}))
      << "names are cut to three letters and kept from the entry's creation";
  EXPECT_EQ(countTotal(table), 7);
  EXPECT_TRUE(hasCounterFor(table, 10));
  EXPECT_FALSE(hasCounterFor(table, 100));
  // makeCounterKey both returns the key and stores it in the entry, minus sign included.
  CounterEntry entry{"cha", -250, 0, {}};
  EXPECT_EQ(makeCounterKey(entry), "-250");
  EXPECT_EQ(entry.key, "-250");
}

TEST(CounterTable, SspKeysAreTheValueFollowedByTheCurrency) {
  CounterTable table;
  // Currency keys join value and currency, so 500CHF sorts before 500EUR and both before 5CAN. The
  // second EUR 500 adds to the first entry.
  ++currencyCounterFor(table, 500, "EUR").count;
  ++currencyCounterFor(table, 500, "CHF").count;
  ++currencyCounterFor(table, 5, "CAN").count;
  ++currencyCounterFor(table, 500, "EUR").count;
  std::vector<std::string> visited;
  for (const auto& [key, entry] : table) visited.push_back(entry.key + ":" + std::to_string(entry.count));
  EXPECT_EQ(visited, (std::vector<std::string>{"500CHF:1", "500EUR:2", "5CAN:1"}));
  CounterEntry entry{"EUR", 2000, 0, {}};
  EXPECT_EQ(makeCurrencyCounterKey(entry), "2000EUR");
  EXPECT_EQ(entry.key, "2000EUR");
}

TEST_F(AnaTest, OnlyRegularFilesAreRead) {
  // A fifo, a device file and a directory each give no pairs and one reset, just as a missing file
  // does.
  const std::string pipe = (folders.root() / "pipe.log").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero"), folders.root().string()}) {
    const Recorder recorder(path);
    EXPECT_TRUE(recorder.pairs.empty()) << path;
    EXPECT_EQ(recorder.resets, 1) << path;
  }
}
