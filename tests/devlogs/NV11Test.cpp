/*
 * Runs the NV11 analyser over SSP traces built in memory and compares its report line by line. A
 * setup reply describes the note channels, so later credits, payouts and note positions are valued
 * in euros. A channel it does not describe is named CAN and worth its number in cents. The cases
 * cover a whole day in each form expectReportInEveryForm produces, runs of time-outs, rejection
 * shares, the deviation left by unaccounted value, short replies, refused empty requests, events
 * that count once until a reset, and the lists of versions and serial numbers.
 */
#include "suite/devlogs/NV11.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::Not;

namespace {

// The first byte of each good reply in these traces; the refusals in the empty-request test lead
// with 0xF5 instead.
constexpr std::uint8_t kOk = 0xF0;
const Bytes kPoll = {0x07};
const Bytes kSetInhibits = {0x02};

// The setup reply of a note validator of protocol `protocol`: unit type, firmware "0404",
// EUR, one channel per note value in euros, real value multiplier 100 (so values in cents),
// then (protocol 6 and above) the channels' currencies and 32-bit expanded values.
Bytes setupReply(const Bytes& euros, std::uint8_t protocol = 7) {
  // After the fixed head come the channel count, one byte per channel with its euro value, one
  // byte of 2 per channel, the multiplier 100 and the protocol.
  Bytes reply{kOk, 0x07, '0', '4', '0', '4', 'E', 'U', 'R', 0, 0, 1, static_cast<std::uint8_t>(euros.size())};
  reply.insert(reply.end(), euros.begin(), euros.end());
  reply.insert(reply.end(), euros.size(), 2);
  reply.insert(reply.end(), {0, 0, 100, protocol});
  // The currencies and 32-bit values are appended whatever the protocol. The protocol-4 test shows
  // the analyser then leaves the channels undescribed.
  for (std::size_t i = 0; i < euros.size(); ++i) reply.insert(reply.end(), {'E', 'U', 'R'});
  // Only the first of the four bytes is set, so each note value must fit in one byte.
  for (const std::uint8_t value : euros) reply.insert(reply.end(), {value, 0, 0, 0});
  return reply;
}

// Channels 1 to 4: 5, 10, 20 and 50 euros.
const Bytes kEuroNotes = setupReply({5, 10, 20, 50});

// A text reply is the OK byte followed by the characters, with no terminator.
Bytes text(std::string_view characters) {
  Bytes bytes{kOk};
  bytes.insert(bytes.end(), characters.begin(), characters.end());
  return bytes;
}

class NV11Test : public AnalyserTest<NV11> {
 protected:
  NV11Test() : AnalyserTest("NF03.log") {}
};

// With no trace every section title stays, each followed by an empty line, and the deviation is
// zero.
const std::vector<std::string> kEmptyReport = {
    "Errors...", "", "Events...",          "", "Initial Notes...", "", "Final Notes...", "", "Inserted Notes...",
    "",          "Dispensed Notes...", "", "CashBox Notes...", "", "\tDeviation      0.00",
};

SspTrace recyclerDay() {
  SspTrace trace;
  // A whole day: setup, serials, versions, counters and note positions, then the polls. The three
  // empty exchanges, one OK poll and one more empty exchange form two runs, which the expected
  // report counts as two time-outs. The repeated payment shows as Double Dispensed.
  trace.exchange({0x05}, kEuroNotes)
      .exchange({0x0C}, {kOk, 0x00, 0x12, 0xD6, 0x87})
      .exchange({0x0C, 0x01}, {kOk, 0x00, 0x00, 0x30, 0x39})
      .exchange({0x30, 0x05, 0x39}, {kOk, 0x29})
      .exchange({0x20}, text("NV11ST04.04"))
      .exchange({0x21}, text("EUR01010"))
      .exchange({0x4F}, {kOk, 0x00, 0x2C, 0x01, 0x00, 0x90, 0x01})
      .exchange({0x58}, {kOk, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 50, 0, 0, 0})
      .exchange({0x41}, {kOk, 3, 2, 2, 3})
      .exchange(kPoll, {kOk, 0xEE, 0x02})                    // credit, 10 euros
      .exchange(kPoll, {kOk, 0xDB})                          // into the float
      .exchange(kPoll, {kOk, 0xEE, 0x03})                    // credit, 20 euros
      .exchange(kPoll, {kOk, 0xEB})                          // stacked
      .exchange(kPoll, {kOk, 0xDA, 0, 0, 0, 0, 0})           // dispensing
      .exchange(kPoll, {kOk, 0xD2, 0, 0x02, 0, 0, 0, 0xE8})  // paid out, then disabled
      .exchange(kPoll, {kOk, 0xD2, 0, 0x02, 0, 0, 0})        // the same payment reported again
      .exchange(kPoll, {kOk, 0xDA, 0, 0, 0, 0, 0})
      .exchange(kPoll, {kOk, 0xC9, 0, 0x02, 0, 0, 0, 0xE8})  // paid to the cash box instead
      .exchange(kPoll, {kOk, 0xEC})                          // rejected
      .exchange(kPoll, {kOk, 0xEE, 0x01, 0xEB})              // credit, 5 euros, stacked
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {kOk})
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {0xF2})
      .exchange({0x5C}, {0xF5, 0x04})
      .exchange({0x17}, {kOk, 0x06})
      .exchange(kSetInhibits, {kOk});
  return trace;
}

}  // namespace

TEST_F(NV11Test, AnEmptyTraceReportsTheTitlesAndANullDeviation) { EXPECT_EQ(reportOf(""), kEmptyReport); }

TEST_F(NV11Test, AWholeDayGivesItsWholeReportInEitherForm) {
  // Events are sorted by code with count and total value. Three credits of 10, 20 and 5 give
  // 35.00, and two stacked notes of 20 and 5 give 25.00. The rejection share is one credit after
  // it out of three, so 33%. The notes balance: the initial 2×10 and 1×20, plus the 10 into the
  // float, less the 10 paid out and the 10 sent to the cash box, leave 1×10 and 1×20. Total Cicles
  // sums the counters 10+20+30+40+50 = 150.
  const std::vector<std::string> expected = {
      "Serial Number NV11ST, 1234567",
      "Serial Number Payout 12345",
      "Firmware NV11ST04.04 DataSet EUR01010",
      "Build Revision NV11ST 300",
      "Build Revision Note Float 400",
      "Total Cicles 150",
      " ",
      "Errors...",
      "\tTimeOuts    2",
      "\t   1 Empty needed",
      "   1 Reject Code\t(0x06)",
      "   1 (0x02)",
      "   1 (Pay2Stack)",
      "\t   1 Double Dispensed",
      "",
      "Events...",
      "   1 Set Inhibits  \t(0x02)       0.00",
      "   1 Note 2 CashBox\t(0xc9)      10.00",
      "   1 Payment       \t(0xd2)      10.00",
      "   1 Note 2 Payout \t(0xdb)      10.00",
      "   2 Stacked       \t(0xeb)      25.00",
      "   1 Rejected      \t(0xec)       0.00 (1) 33%",
      "   3 Credit        \t(0xee)      35.00",
      "",
      "Initial Notes...",
      "   2     10.00 ",
      "   1     20.00 ",
      "",
      "Final Notes...",
      "   1     10.00 ",
      "   1     20.00 ",
      "",
      "Inserted Notes...",
      "   1     10.00 ",
      "   1     20.00 ",
      "   1      5.00 ",
      "",
      "Dispensed Notes...",
      "   1     10.00 ",
      "",
      "CashBox Notes...",
      "   1     10.00 ",
      "   1     20.00 ",
      "   1      5.00 ",
      "",
      "\tDeviation      0.00",
  };
  // The same expected report must come from each form the helper builds from this trace.
  expectReportInEveryForm(recyclerDay(), expected);
}

TEST_F(NV11Test, ARunOfTimeOutsCountsOnce) {
  SspTrace trace;
  // Five empty exchanges, an OK poll, then five exchanges marked 4 make two runs, each counted
  // once.
  for (int i = 0; i < 5; ++i) trace.exchange(kPoll, {}, 0);
  trace.exchange(kPoll, {kOk});
  for (int i = 0; i < 5; ++i) trace.exchange(kPoll, {kOk}, 4);
  EXPECT_THAT(reportOf(trace.binary()), Contains("\tTimeOuts    2"));
}

TEST_F(NV11Test, ACreditFollowingARejectionShowsOnTheRejectedLine) {
  SspTrace trace;
  // One rejection is followed by one credit, so 1 of 1 credits gives 100%. The credit is on
  // channel 3, worth 20.00.
  trace.exchange({0x05}, kEuroNotes).exchange(kPoll, {kOk, 0xEC}).exchange(kPoll, {kOk, 0xEE, 0x03});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   1 Rejected      \t(0xec)       0.00 (1) 100%"));
  EXPECT_THAT(report, Contains("   1 Credit        \t(0xee)      20.00"));
}

// A credit that went neither into the float nor to the stacker leaves its value unaccounted.
TEST_F(NV11Test, TheDeviationShowsValueThatNoEventAccountsFor) {
  SspTrace trace;
  // The first position report puts two notes on channel 2. The credit of 10 on channel 2 has no
  // float or stacked event, so 10.00 is left unaccounted. The later report's note on channel 4
  // (50) is ignored.
  trace.exchange({0x05}, kEuroNotes)
      .exchange({0x41}, {kOk, 2, 2, 2})
      .exchange({0x41}, {kOk, 1, 4})  // only the first position report counts
      .exchange(kPoll, {kOk, 0xEE, 0x02});
  const auto report = reportOf(trace.binary());
  EXPECT_EQ(report.back(), "\tDeviation     10.00");
  EXPECT_THAT(report, Not(Contains("   1     50.00 ")));
}

// Keys are the value followed by the name, so the 5-cent "CAN" note sorts after 500.
TEST_F(NV11Test, AChannelTheSetupDidNotDescribeIsNamedCANAndWorthItsNumber) {
  SspTrace trace;
  // Channel 5 is beyond the four the setup described, so it shows as 0.05 CAN next to the 5.00
  // stacked from channel 1.
  trace.exchange({0x05}, kEuroNotes)
      .exchange(kPoll, {kOk, 0xEE, 0x05, 0xEB})
      .exchange(kPoll, {kOk, 0xEE, 0x01, 0xEB});
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> cashBox(std::find(report.begin(), report.end(), "CashBox Notes..."), report.end());
  EXPECT_EQ(cashBox, (std::vector<std::string>{"CashBox Notes...", "   1      5.00 ", "   1      0.05 CAN", "",
                                               "\tDeviation      0.00"}));
}

TEST_F(NV11Test, RepliesAreNeverReadPastTheirLength) {
  SspTrace trace;
  // Each reply stops before a field the report would need. The setup loses channel 4's last byte,
  // the serial and one build reply are short, and the counter reply holds only 10 and 20, giving
  // Total Cicles 30. The credit without its channel is not counted.
  trace.exchange({0x05}, Bytes(kEuroNotes.begin(), kEuroNotes.end() - 1))  // channel 4 cut short
      .exchange({0x0C}, {kOk, 0x00, 0x12})
      .exchange({0x4F}, {kOk, 0x00, 0x2C, 0x01})
      .exchange({0x58}, {kOk, 0, 10, 0, 0, 0, 20, 0, 0, 0})
      .exchange({0x17}, {kOk})
      .exchange({0x17}, {kOk, 40})
      .exchange({0x41}, {kOk, 9, 3})
      .exchange(kPoll, {kOk, 0xEE})  // a credit without its channel
      .exchange(kPoll, {kOk, 0xEE, 0x04, 0xEB});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("Build Revision NV11ST 300"));
  EXPECT_THAT(report, Not(Contains(testing::StartsWith("Build Revision Note Float"))));
  EXPECT_THAT(report, Contains("Total Cicles 30"));
  EXPECT_THAT(report, Not(Contains(testing::StartsWith("Serial Number"))));
  EXPECT_THAT(report, Not(Contains(testing::HasSubstr("Reject Code"))));
  EXPECT_THAT(report, Contains("   1 Credit        \t(0xee)       0.04")) << "channel 4 was never described";
  EXPECT_THAT(report, Contains("   1      0.04 CAN"));
  // The position reply claims nine notes but holds only channel 3, so a single 20.00 note is
  // listed.
  EXPECT_THAT(report, Contains("   1     20.00 ")) << "the position report's one channel";
}

TEST_F(NV11Test, AnEmptyRequestRefusedForAFullDeviceCountsAsEmptyNeeded) {
  SspTrace trace;
  // Only the empty request refused with 0x04 counts as Empty needed. The other two refusals, one
  // with a different code and one to another command, share one error line.
  trace.exchange({0x5C}, {0xF5, 0x04}).exchange({0x5C}, {0xF5, 0x03}).exchange({0x07}, {0xF5, 0x04});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("\t   1 Empty needed"));
  EXPECT_THAT(report, Contains("   2 (0x05)"));
}

TEST_F(NV11Test, CashBoxRemovalAndUnsafeJamsCountOnceUntilReset) {
  SspTrace trace;
  // The second poll repeats both events and adds nothing. After the replacement (0xe4) the removal
  // counts again, and after the reset (0xf1) the jam does, giving two of each.
  trace.exchange(kPoll, {kOk, 0xE3, 0xE9})
      .exchange(kPoll, {kOk, 0xE3, 0xE9})
      .exchange(kPoll, {kOk, 0xE4, 0xE3})
      .exchange(kPoll, {kOk, 0xF1, 0xE9});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   2 CashBox Rem.  \t(0xe3)       0.00"));
  EXPECT_THAT(report, Contains("   1 CashBox Repla.\t(0xe4)       0.00"));
  EXPECT_THAT(report, Contains("   2 Unsafe jam    \t(0xe9)       0.00"));
  EXPECT_THAT(report, Contains("   1 Reset         \t(0xf1)       0.00"));
}

TEST_F(NV11Test, VersionListsHoldEachTextOnce) {
  SspTrace trace;
  // The repeated text and the bare 04.04 do not appear in the list, and the longer dataset text
  // keeps only its first nine characters.
  trace.exchange({0x20}, text("NV11ST04.04"))
      .exchange({0x20}, text("NV11ST04.04"))
      .exchange({0x20}, text("04.04"))
      .exchange({0x20}, text("NV11ST04.10"))
      .exchange({0x21}, text("EUR01010LONGER"))
      .exchange({0x30, 0x05, 0x39}, {kOk, 0x21});
  EXPECT_EQ(reportOf(trace.binary()).front(), "Firmware NV11ST04.04,NV11ST04.10 DataSet EUR01010L");
}

TEST_F(NV11Test, SerialNumbersOfTheValidatorAndThePayoutListApart) {
  SspTrace trace;
  // A repeated serial is listed once and a new one is appended after a comma. With no setup there
  // is no unit-type prefix, and the all-0xFF payout serial shows as -1, read as a signed 32-bit
  // number.
  trace.exchange({0x0C}, {kOk, 0x00, 0x00, 0x00, 0x07})
      .exchange({0x0C}, {kOk, 0x00, 0x00, 0x00, 0x07})
      .exchange({0x0C}, {kOk, 0x00, 0x00, 0x00, 0x08})
      .exchange({0x0C, 0x01}, {kOk, 0xFF, 0xFF, 0xFF, 0xFF});
  const auto report = reportOf(trace.binary());
  EXPECT_EQ(report[0], "Serial Number 7,8") << "no unit type known";
  EXPECT_EQ(report[1], "Serial Number Payout -1");
}

TEST_F(NV11Test, TheSetupFirmwareShowsWithoutAVersionReply) {
  SspTrace trace;
  // Protocol 4 with no version reply: the firmware line comes from the setup's four characters.
  trace.exchange({0x05}, setupReply({5, 10}, 4)).exchange(kPoll, {kOk, 0xEE, 0x02});
  const auto report = reportOf(trace.binary());
  EXPECT_EQ(report[0], "Firmware 0404");
  EXPECT_THAT(report, Contains("   1 Credit        \t(0xee)       0.02")) << "protocol 4 describes no channel values";
}
