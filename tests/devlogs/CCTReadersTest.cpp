/*
 * Checks the CCT readers through PairRecorder in both text and binary form. Text traces are read
 * in groups of three lines: a title line, a command line and a reply line. Each record line holds
 * a time with ticks, followed by tokens whose first is the header. Binary records keep the header
 * byte apart from their data, and the last tests cover commands left without a reply.
 */
#include "suite/devlogs/CCT.h"

#include <gtest/gtest.h>

#include "tests/devlogs/PairRecorder.h"
#include "tests/devlogs/TraceFixtures.h"
#include "tests/support/TestFolders.h"

namespace {

using Recorder = PairRecorder<CCT>;

class CCTReadersTest : public testing::Test {
 protected:
  TestFolders folders;

  std::string trace(const std::string& bytes) {
    const auto file = folders.root() / "ZLT00.log";
    writeFile(file, bytes);
    return file.string();
  }
};

// Commands carry status 0 and 1000 ticks; replies carry status 6 and 1010 ticks. Each record has
// its own header byte.
std::string command(std::uint8_t header, Bytes data) { return ccTalkRecord('C', 0, 28800, 1000, header, data); }
std::string reply(std::uint8_t header, Bytes data) { return ccTalkRecord('R', 6, 28800, 1010, header, data); }

}  // namespace

TEST_F(CCTReadersTest, TextGroupsAreATitleLineACommandLineAndAReplyLine) {
  // The line's place in the group decides whether it is a command or a reply. In the reply, #6 is
  // the status, 0x00 the header, and 0x03 0x01 the data. So byte(2), past the data, reads 0, and
  // the length of 3 counts the header as well.
  const Recorder recorder(trace("ZLT trace\n08:00:00-1000 TX 0xFF 0x07\n08:00:00-1010 RX #6 0x00 0x03 0x01\n"));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  const auto& [command, reply] = recorder.pairs[0];
  EXPECT_EQ(command.kind, 'C');
  EXPECT_EQ(command.header, 0xFF);
  EXPECT_EQ(command.byte(0), 7);
  EXPECT_EQ(command.length, 2) << "a text record's length counts the header token";
  EXPECT_EQ(command.ticks, 1000);
  EXPECT_EQ(reply.kind, 'R');
  EXPECT_EQ(reply.status, 6);
  EXPECT_EQ(reply.header, 0);
  EXPECT_EQ(reply.byte(0), 3);
  EXPECT_EQ(reply.byte(1), 1);
  EXPECT_EQ(reply.byte(2), 0);
  EXPECT_EQ(reply.length, 3);
  EXPECT_EQ(reply.seconds, 28800);
}

TEST_F(CCTReadersTest, TheWindowShiftsUntilATitleLineComesFirst) {
  // Groups starting at the first two lines begin with a record line instead of a title, so they
  // are passed over until "--" starts a group. The pair comes from ticks 3 and 4.
  const Recorder recorder(trace("08:00:00-1 0x01\n08:00:00-2 0x02\n--\n08:00:00-3 0xFE\n08:00:00-4 #6 0x00\n"));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].command.header, 0xFE);
  EXPECT_EQ(recorder.pairs[0].command.ticks, 3);
}

TEST_F(CCTReadersTest, AReplyLineWithoutAHashHasStatusZero) {
  const Recorder recorder(trace("ZLT\n08:00:00-1 0xFE\n08:00:00-2 0x00\n"));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].reply.status, 0);
}

TEST_F(CCTReadersTest, ALineWithBracketTokensIsReadOnlyForThem) {
  // The 0x05 after [229] is ignored, so the command has header 229 and length 1. In the reply, [0]
  // is the header and [3] the first data byte.
  const Recorder recorder(trace("ZLT\n08:00:00-1 [229] 0x05\n08:00:00-2 #6 [0] [3]\n"));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].command.header, 229);
  EXPECT_EQ(recorder.pairs[0].command.length, 1);
  EXPECT_EQ(recorder.pairs[0].reply.byte(0), 3);
}

TEST_F(CCTReadersTest, AGroupCutShortByTheEndOfTheFileIsNotRead) {
  // The second group lacks its reply line, so only the first pair is read.
  const Recorder recorder(trace("ZLT\n08:00:00-1 0xFE\n08:00:00-2 #6 0x00\nZLT\n08:00:00-3 0xFE\n"));
  EXPECT_EQ(recorder.pairs.size(), 1u);
}

TEST_F(CCTReadersTest, CrLfLinesAndALastLineWithoutNewlineAreRead) {
  // The reply line has no newline at its end and still gives status 6.
  const Recorder recorder(trace("ZLT\r\n08:00:00-1 0xFE\r\n08:00:00-2 #6 0x00"));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].reply.status, 6);
}

TEST_F(CCTReadersTest, BinaryRecordsKeepTheHeaderByteApartFromTheirData) {
  // Eleven data bytes after header 229 give a length of 11, so byte(10) is the last one.
  const Recorder recorder(trace(command(229, Bytes(11, 9)) + reply(0, {4, 1, 2})));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].command.header, 229);
  EXPECT_EQ(recorder.pairs[0].command.length, 11);
  EXPECT_EQ(recorder.pairs[0].command.byte(10), 9);
  EXPECT_EQ(recorder.pairs[0].reply.length, 3);
  EXPECT_EQ(recorder.pairs[0].reply.byte(0), 4);
}

TEST_F(CCTReadersTest, ABinaryCommandWithoutAReplyIsATimeOut) {
  // Another command follows the first, so the first counts as unanswered and the second is paired
  // with the reply.
  const Recorder recorder(trace(command(254, {1}) + command(254, {2}) + reply(0, {})));
  ASSERT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.pairs[0].command.byte(0), 2);
  EXPECT_EQ(recorder.unanswered(), 1);
}

TEST_F(CCTReadersTest, ABinaryCommandThatEndsTheFileCountsNothing) {
  // A command at the end of the file is neither paired, counted as unanswered, nor counted as
  // garbage.
  const Recorder recorder(trace(command(254, {}) + reply(0, {}) + command(254, {})));
  EXPECT_EQ(recorder.pairs.size(), 1u);
  EXPECT_EQ(recorder.unanswered(), 0);
  EXPECT_EQ(recorder.garbage(), 0);
}
