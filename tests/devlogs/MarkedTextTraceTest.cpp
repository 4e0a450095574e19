/*
 * Checks the reader of text traces, in which a marker line opens each group of a command line and
 * a reply line. PairRecorder collects the pairs each protocol's analyser would see. Each trace is
 * written to one fixed file in a temporary folder. The cases cover marker matching per protocol,
 * which tokens are read, a group cut short at the end of the file, and binary traces handed to the
 * record reader.
 */
#include "suite/devlogs/MarkedTextTrace.h"

#include <gtest/gtest.h>

#include "suite/devlogs/EBDS.h"
#include "suite/devlogs/ID003.h"
#include "tests/devlogs/PairRecorder.h"
#include "tests/devlogs/TraceFixtures.h"
#include "tests/support/TestFolders.h"

namespace {

class MarkedTextTraceTest : public testing::Test {
 protected:
  TestFolders folders;

  // Every call writes the same file name, so a later trace in a test replaces the earlier one.
  std::string trace(const std::string& text) {
    const auto file = folders.root() / "SCR30.log";
    writeFile(file, text);
    return file.string();
  }
};

// A group is the marker line, then a TX line with the command's hex tokens and an RX line with the
// status character and the reply's tokens. The command is stamped 1000 and the reply 1040, which
// the first test reads back as the reply's ticks.
std::string group(std::string_view marker, const Bytes& command, const Bytes& reply, char status) {
  return std::string(marker) + "\n" + stampedLine(28800, 1000, "TX " + hexTokens(command)) +
         stampedLine(28800, 1040, std::string("RX Status=") + status + " " + hexTokens(reply));
}

}  // namespace

TEST_F(MarkedTextTraceTest, EachMarkedGroupGivesOnePair) {
  // Two groups under SCR: give two pairs, in file order.
  const PairRecorder<EBDS> scr(trace(group("SCR:", {0x10, 0x20}, {0x11}, '5') + group("SCR:", {0x12}, {0x13, 0x14}, '0')));
  ASSERT_EQ(scr.pairs.size(), 2u);
  EXPECT_EQ(scr.pairs[0].command.byte(0), 0x10) << "the first token is data byte 0";
  EXPECT_EQ(scr.pairs[0].command.length, 2);
  EXPECT_EQ(scr.pairs[0].command.kind, 'C');
  // The RX line's status character '5' is read as the number 5.
  EXPECT_EQ(scr.pairs[0].reply.status, 5);
  EXPECT_EQ(scr.pairs[0].reply.ticks, 1040);
  EXPECT_EQ(scr.pairs[1].reply.status, 0);
  EXPECT_EQ(scr.pairs[1].reply.byte(1), 0x14);
}

TEST_F(MarkedTextTraceTest, TheMarkerNamesTheProtocolAndIsCaseSensitive) {
  // Of the SCR groups only the one under "SCR: unit 3" counts. Lower case and a missing colon are
  // not markers, but text after the colon is allowed. Lines outside any group are skipped.
  const std::string text = "noise\n" + group("UBA:", {1}, {2}, '6') + "more noise\n" + group("scr:", {3}, {4}, '5') +
                           group("SCR", {5}, {6}, '5') + group("SCR: unit 3", {7}, {8}, '5');
  const PairRecorder<EBDS> scr(trace(text));
  ASSERT_EQ(scr.pairs.size(), 1u);
  EXPECT_EQ(scr.pairs[0].command.byte(0), 7);
  // The same file read as ID003 finds only the UBA: group.
  const PairRecorder<ID003> uba(trace(text));
  ASSERT_EQ(uba.pairs.size(), 1u);
  EXPECT_EQ(uba.pairs[0].reply.status, 6);
}

TEST_F(MarkedTextTraceTest, OnlyHexTokensAreRead) {
  // Bracketed numbers and the =5 token are ignored, so the command holds only 0x06 and the reply
  // holds no bytes.
  const PairRecorder<EBDS> scr(trace("SCR:\n08:00:00-1 [5] 0x06\n08:00:00-2 =5 [7]\n"));
  ASSERT_EQ(scr.pairs.size(), 1u);
  EXPECT_EQ(scr.pairs[0].command.length, 1);
  EXPECT_EQ(scr.pairs[0].command.byte(0), 6);
  EXPECT_EQ(scr.pairs[0].reply.length, 0);
}

TEST_F(MarkedTextTraceTest, AGroupCutShortByTheEndOfTheFileIsDropped) {
  // The second UBA: group has a command line but no reply before the file ends, so only the first
  // group's pair is kept.
  const PairRecorder<ID003> uba(trace(group("UBA:", {1}, {2}, '6') + "UBA:\n08:00:00-1 0x01\n"));
  EXPECT_EQ(uba.pairs.size(), 1u);
}

TEST_F(MarkedTextTraceTest, BinaryTracesGoToTheElevenByteReader) {
  // The C record is paired with the R record that follows it, and the reply's single data byte is
  // read back.
  const PairRecorder<ID003> uba(trace(binaryRecord('C', 0, 1, 2, {0x11}) + binaryRecord('R', 6, 1, 3, {0x12})));
  ASSERT_EQ(uba.pairs.size(), 1u);
  EXPECT_EQ(uba.pairs[0].reply.byte(0), 0x12);
}
