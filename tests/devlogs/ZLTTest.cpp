/*
 * Tests for the ZLT analyser, built from ccTalk traces and not from recorded logs. Each test
 * assembles a CcTalkTrace of command and reply exchanges and passes its binary or text form to the
 * fixture's reportOf. The result is then compared with the report lines, either in full or by the
 * lines it contains. Commands are built by sub and replies by ack. A test whose input is ignored
 * expects kEmptyReport exactly, because any counted or listed item would add a line to it.
 */
#include "suite/devlogs/ZLT.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::Not;

namespace {

// A reply with header 0 carrying the given data; with no data it is a bare acknowledgement.
// Elsewhere, a reply with header 1 stands for a refusal.
CcTalkMessage ack(Bytes data = {}) { return {0, std::move(data)}; }

// Header 255 with the sub-command as the first data byte, followed by the parameters. For example,
// sub(15, {1, 2}) carries the data {15, 1, 2}.
CcTalkMessage sub(std::uint8_t subCommand, Bytes parameters = {}) {
  Bytes data{subCommand};
  data.insert(data.end(), parameters.begin(), parameters.end());
  return {255, data};
}

// The characters as raw bytes, with no terminator added.
Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

// The section titles alone, in report order. "Comandes..." is followed by a blank line, and the
// Errors and Initial Coins titles sit next to each other when nothing is listed.
const std::vector<std::string> kEmptyReport = {"Comandes...",      "",
                                               "Errors...",        "Initial Coins...",
                                               "Coins added ...",  "Dispensed Coins...",
                                               "Final Coins..."};

class ZLTTest : public AnalyserTest<ZLT> {
 protected:
  // The report file takes this name, with a .txt extension, inside a .txt folder under the root.
  ZLTTest() : AnalyserTest("ZLT03.log") {}
};

// A day of a recycler: identity, channel and hopper set-up, a level reading, coins in and
// out, events, a time-out and a refusal. Without state polls when `withStates` is false,
// since the state rule weighs a reply's length, which the two forms count differently.
CcTalkTrace recyclerDay(bool withStates) {
  CcTalkTrace trace;
  trace.exchange({241, {}}, ack(text("FW1.2")))
      .exchange(sub(79), ack({0x12, 0x34, 0x56, 0x78, 0x90, 0x11, 0x22, 0x33, 0x44}))
      .exchange(sub(119), ack(text("B-7")))
      .exchange(sub(15, {1, 2}), ack({0, 200, 'E', 'U', 'R'}))
      .exchange(sub(15, {1, 3}), ack({0, 50, 'E', 'U', 'R'}))
      .exchange(sub(16, {1, 2}), ack({0, 50}))
      .exchange(sub(21, {1, 1}), ack({0, 10}))
      .exchange(sub(21, {1, 2}), ack({0, 4}))
      .exchange(sub(8), ack({2, 0x42, 0, 0x43, 0}))
      .exchangeAt(5000, sub(14, {1, 2}), ack())
      .exchange(sub(9), ack({1, 0x10, 2}));
  // With the dispense exchange at 5000, this idle state at 9500 gives a gap of 4500, which the
  // report prints as "4(1)".
  if (withStates) trace.exchangeAt(9500, sub(7), ack({3, 0}));
  trace.exchange(sub(25), ack({1, 0x0A, 0x65}))
      .exchange({229, {}}, ack({3, 0x20, 0x10}))
      .exchange(sub(7), ack({14, 0}), 0)
      .exchange(sub(56), {5, {}})
      .exchange(sub(56), ack({0x01, 0x00}));
  // These repeat the state 14 already polled, so the day still counts a single State Error.
  if (withStates) trace.exchange(sub(7), ack({14, 0})).exchange(sub(7), ack({14, 0}));
  // An acceptor event 0xC105 and a second system event, 200,0, which is listed as 0xC800.
  trace.exchange(sub(8), ack({4, 0xC1, 0x05})).exchange(sub(25), ack({2, 200, 0}));
  return trace;
}

}  // namespace

TEST_F(ZLTTest, AnEmptyTraceReportsTheTitlesOnly) { EXPECT_EQ(reportOf(""), kEmptyReport); }

TEST_F(ZLTTest, AWholeDayGivesItsWholeReport) {
  const std::vector<std::string> expected = {
      "Serial Number 1234567890-1122-3344",
      "Firmware FW1.2",
      "BundleVersion B-7",
      "Time Average Dispoensing 4(1)",
      "Cicles 256",
      "",
      "LOG Total coins accepted 2",
      "LOG Total coins dispensed 2",
      "",
      "Comandes...",
      "\t   1 Dispense coins from hopper",
      "",
      "Errors...",
      "\t   1 Comunication TimeOut",
      "\t   1 NACK.",
      "\t   1 State Error",
      "\t   1 Critical: Acceptor communication failure",
      "\t   1 Coin jammed or stuck under measurement lever",
      "Events...",
      "\t   1 Reject Coin",
      "Sys Events",
      "\t 0xC800\t\t   1",
      "Acceptor Events",
      "\t 0x2010\t\t   1",
      "\t 0xC105\t\t   1",
      "Initial Coins...",
      "\t  10   2.00 EUR",
      "\t   4   0.50 EUR",
      "Coins added ...",
      "\t   1   2.00 EUR",
      "\t   1   0.50 EUR",
      "Dispensed Coins...",
      "\t   2   2.00 EUR",
      "Final Coins...",
      "\t   9   2.00 EUR",
      "\t   5   0.50 EUR",
  };
  // Final coins are initial plus added minus dispensed: 10 + 1 − 2 = 9 at 2.00 and 4 + 1 = 5 at
  // 0.50.
  EXPECT_EQ(reportOf(recyclerDay(true).binary()), expected);
  std::string file;
  for (const std::string& line : expected) file += line + "\n";
  // The file holds each report line followed by a newline.
  EXPECT_EQ(readFile(folders.root() / ".txt" / "ZLT03.txt"), file);
}

TEST_F(ZLTTest, TheTextAndBinaryFormsOfADayGiveTheSameReport) {
  // The state polls are left out because the binary and text forms count the state reply's length
  // differently.
  const std::vector<std::string> fromBinary = reportOf(recyclerDay(false).binary(), "ZLT00.log");
  EXPECT_EQ(reportOf(recyclerDay(false).text("ZLT unit 0"), "ZLT00.txt.log"), fromBinary);
  // Keeps the comparison from passing if both reports come out empty.
  EXPECT_THAT(fromBinary, Contains("LOG Total coins accepted 2"));
}

TEST_F(ZLTTest, StateRepliesCountOnlyAtLengthTwoAsEachFormCountsIt) {
  // A binary record's length counts its data bytes; a text record's counts the header token too.
  const auto stateError = [](Bytes stateReply) { return CcTalkTrace().exchange(sub(7), ack(std::move(stateReply))); };
  // Binary {14, 0} has length 2, text {14} counts 1 plus the header, and binary {14} has length 1,
  // which is not counted.
  EXPECT_THAT(reportOf(stateError({14, 0}).binary()), Contains("\t   1 State Error"));
  EXPECT_THAT(reportOf(stateError({14}).text("ZLT")), Contains("\t   1 State Error"));
  EXPECT_THAT(reportOf(stateError({14}).binary()), Not(Contains("\t   1 State Error")));
}

TEST_F(ZLTTest, AStateReportedTwiceInARowCountsOnce) {
  CcTalkTrace trace;
  trace.exchange(sub(7), ack({14, 0})).exchange(sub(7), ack({14, 0})).exchange(sub(7), ack({22, 0}));
  // A 14 following a 22 counts again, so the sequence 14, 14, 22, 14 gives two errors.
  trace.exchange(sub(7), ack({14, 0}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("\t   2 State Error"));
  EXPECT_THAT(report, Contains("\t   1 State Power Down"));
}

TEST_F(ZLTTest, DispenseTimeRunsFromTheDispenseReplyToTheIdleState) {
  CcTalkTrace trace;
  // 4500 − 1000 = 3500 prints as 3, with one dispense.
  trace.exchangeAt(1000, sub(14, {1, 1}), ack()).exchangeAt(4500, sub(7), ack({3, 0}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("Time Average Dispoensing 3(1)"));
  EXPECT_THAT(report, Contains("\t   1 Dispense coins from hopper"));
}

TEST_F(ZLTTest, EventCountersWrapAt255AndAtMost20EventsCount) {
  Bytes eightEvents{3};
  for (std::uint8_t i = 1; i <= 8; ++i) eightEvents.insert(eightEvents.end(), {0x01, i});
  Bytes fortyEvents{43};
  for (std::uint8_t i = 1; i <= 40; ++i) fortyEvents.insert(fortyEvents.end(), {0x02, i});
  CcTalkTrace trace;
  // The reply {250} carries no events and sets the counter. Going from 250 to 3 counts eight
  // events only if the counter passes from 255 to 1 and skips 0. From 3 to 43 is forty new events,
  // of which only the first twenty in reply order are listed.
  trace.exchange(sub(8), ack({250})).exchange(sub(8), ack(eightEvents)).exchange(sub(8), ack(fortyEvents));
  const auto report = reportOf(trace.binary());
  std::size_t listed = 0;
  for (const std::string& line : report) listed += line.starts_with("\t 0x01") || line.starts_with("\t 0x02");
  EXPECT_EQ(listed, 8u + 20u);
  EXPECT_THAT(report, Contains("\t 0x0108\t\t   1"));
  EXPECT_THAT(report, Contains("\t 0x0214\t\t   1"));
  EXPECT_THAT(report, Not(Contains("\t 0x0215\t\t   1")));
}

TEST_F(ZLTTest, RefusalsAreMissingHoppersExpectedRefusalsOrNacks) {
  struct Row {
    CcTalkMessage command;
    std::vector<std::string> errorLines;
  };
  const std::vector<Row> rows = {
      {sub(16, {1, 3}), {"\t   1 Missing Hopper 3"}},
      {sub(7), {}},
      {sub(21, {1, 1}), {}},
      {{12, {33}}, {}},
      {sub(56), {"\t   1 NACK."}},
      {{241, {}}, {"\t   1 NACK."}},
  };
  for (const Row& row : rows) {
    // With a single refused exchange, only the refusal itself can produce error lines.
    const auto report = reportOf(CcTalkTrace().exchange(row.command, {1, {}}).binary());
    // The error lines are whatever lies between "Errors..." and "Initial Coins...", which is empty
    // when no error is counted.
    const auto errors = std::find(report.begin(), report.end(), "Errors...");
    const auto coins = std::find(report.begin(), report.end(), "Initial Coins...");
    EXPECT_EQ(std::vector<std::string>(errors + 1, coins), row.errorLines) << testing::PrintToString(row.command.data);
  }
}

TEST_F(ZLTTest, SystemEventsMapToErrorCodesOrTheSysEventList) {
  struct Row {
    std::uint8_t a;
    std::uint8_t b;
    std::string line;
  };
  const std::vector<Row> rows = {
      {0x0A, 0x65, "\t   1 Critical: Acceptor communication failure"},
      {0x0E, 0x75, "\t   1 Critical: Coin Input Tray Hardware Error"},
      {0x05, 0x65, "\t   1 Critical: Hopper communication failure"},
      {0x05, 0x05, "\t   1 Unknown Error Code"},
      {0x00, 0x13, "\t   1 Critical: Main controller non-volatile memory fault"},
      {200, 0, "\t 0xC800\t\t   1"},
      {150, 7, "\t 0x9607\t\t   1"},
      {137, 1, ""},
      {140, 100, ""},
      {0, 0, ""},
  };
  for (const Row& row : rows) {
    const auto report = reportOf(CcTalkTrace().exchange(sub(25), ack({1, row.a, row.b})).binary());
    if (row.line.empty()) {
      EXPECT_EQ(report, kEmptyReport) << int(row.a) << "," << int(row.b);
    } else {
      EXPECT_THAT(report, Contains(row.line)) << int(row.a) << "," << int(row.b);
    }
  }
}

TEST_F(ZLTTest, AMisrouteIsSettledByTheCountingEventThatFollowsIt) {
  // Acceptor events are handled newest last in the reply, so the misroute (0x93) comes first.
  const auto report = reportOf(CcTalkTrace().exchange(sub(8), ack({2, 0x70, 7, 0x93, 5})).binary());
  EXPECT_THAT(report, Contains("\t   1 Misrouted Events"));
  EXPECT_THAT(report, Contains("\t   2 Misrouted: Coins unexpected"));
}

TEST_F(ZLTTest, AValueSharedByChannelsPrintsOnceInTheOrderOfItsFirstChannel) {
  CcTalkTrace trace;
  trace.exchange(sub(15, {1, 1}), ack({0, 200, 'E', 'U', 'R'}))
      .exchange(sub(15, {1, 2}), ack({0, 100, 'E', 'U', 'R'}))
      .exchange(sub(15, {1, 3}), ack({0, 200, 'E', 'U', 'R'}))
      .exchange(sub(8), ack({3, 0x43, 0, 0x42, 0, 0x41, 0}));
  const auto report = reportOf(trace.binary());
  const auto added = std::find(report.begin(), report.end(), "Coins added ...");
  ASSERT_NE(added, report.end());
  // Channels 1 and 3 share 2.00, which prints once with a count of 2. It comes before the 1.00 of
  // channel 2.
  EXPECT_EQ(std::vector<std::string>(added + 1, added + 4),
            (std::vector<std::string>{"\t   2   2.00 EUR", "\t   1   1.00 EUR", "Dispensed Coins..."}));
}

TEST_F(ZLTTest, CoinsAcceptedAndDispensedFollowTheirChannelAndHopper) {
  CcTalkTrace trace;
  trace.exchange(sub(15, {1, 2}), ack({0, 200, 'E', 'U', 'R'}))
      .exchange(sub(8), ack({2, 0x42, 0, 0x42, 0}))
      .exchange(sub(9), ack({1, 0x10, 1}));
  const auto report = reportOf(trace.binary());
  const auto section = [&report](const std::string& title) {
    const auto at = std::find(report.begin(), report.end(), title);
    return at + 1 < report.end() ? *(at + 1) : std::string();
  };
  EXPECT_EQ(section("Coins added ..."), "\t   2   2.00 EUR");
  EXPECT_EQ(section("Dispensed Coins..."), "\t   1   2.00 EUR");
  // No level was read, so the final count is 2 added minus 1 dispensed.
  EXPECT_EQ(section("Final Coins..."), "\t   1   2.00 EUR");
}

TEST_F(ZLTTest, IndexesBeyondTheirTablesAreIgnored) {
  CcTalkTrace trace;
  trace.exchange(sub(15, {1, 20}), ack({0, 200, 'E', 'U', 'R'}))
      .exchange(sub(16, {1, 12}), ack({0, 1}))
      .exchange(sub(21, {1, 12}), ack({0, 10}))
      .exchange(sub(9), ack({1, 0x90, 3}))
      .exchange(sub(7), ack({40, 0}))
      .exchange(sub(16, {1, 70}), {1, {}});
  EXPECT_EQ(reportOf(trace.binary()), kEmptyReport);
}

TEST_F(ZLTTest, ErrorTextsCoverTheCodeRanges) {
  EXPECT_EQ(ZLT::ErrorText(183), "Hopper 3 Sensor Opto 2 blocked at startup");
  // The two lookups bracket the code ranges: 183 names hopper 3's sensor and 198 names the missing
  // hopper 8.
  EXPECT_EQ(ZLT::ErrorText(198), "Missing Hopper 8");
  EXPECT_EQ(ZLT::ErrorText(0), "Unknown Error");
  // 0 and 190 fall in gaps between the ranges, while 254 lies past them and gets a text of its
  // own.
  EXPECT_EQ(ZLT::ErrorText(190), "Unknown Error");
  EXPECT_EQ(ZLT::ErrorText(254), "Unknown Error Code");
}

TEST_F(ZLTTest, ASerialFromSubCommand79WinsUnlessItIsZero) {
  const auto serial = [this](Bytes bcd) {
    CcTalkTrace trace;
    trace.exchange(sub(52), ack(text("SN-42"))).exchange(sub(79), ack(std::move(bcd)));
    return reportOf(trace.binary()).front();
  };
  // Nine BCD bytes print as their digits, grouped 10-4-4.
  EXPECT_EQ(serial({0x12, 0x34, 0x56, 0x78, 0x90, 0x11, 0x22, 0x33, 0x44}), "Serial Number 1234567890-1122-3344");
  EXPECT_EQ(serial({0, 0, 0, 0, 0, 0x11}), "Serial Number SN-42");
  // Bytes beyond the reply read as zero, and the nibbles A and B print as "10" and "11", which
  // widens the first group to twelve characters.
  EXPECT_EQ(serial({0xAB}), "Serial Number 101100000000-0000-0000") << "nibbles print as decimal numbers";
}
