/*
 * Builds SSP text traces from lines: a header, a TX command line and an RX reply line with a
 * status, each stamped at eight o'clock plus some ticks. Each case checks the NV11 report to see
 * how commands and replies are paired. A command pairs only with a reply that follows it before
 * the next header, and a status other than 3 counts as a time-out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "suite/devlogs/NV11.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

// The SSP text reader, seen through the NV11 report: every exchange here is a "Set Inhibits"
// command, which the report counts, answered OK.

using testing::Contains;

namespace {

// Eight hours in seconds; every stamped line carries this time of day.
constexpr std::int32_t kEight = 8 * 3600;

std::string header() { return "NV11 poll\n"; }
std::string command(std::int32_t ticks) { return stampedLine(kEight, ticks, "TX 0x02"); }
// Status '3' is the default, so a pair counts as answered unless a test asks for another status.
std::string reply(std::int32_t ticks, char status = '3') {
  return stampedLine(kEight, ticks, std::string("RX 0xF0 Status=") + status);
}

class SSPTextTraceTest : public AnalyserTest<NV11> {
 protected:
  SSPTextTraceTest() : AnalyserTest("NF03.log") {}
};

std::string inhibitsLine(int count) {
  return "   " + std::to_string(count) + " Set Inhibits  \t(0x02)       0.00";
}

}  // namespace

TEST_F(SSPTextTraceTest, ALogEndingWithANewlineGivesItsLastPairOnce) {
  EXPECT_THAT(reportOf(header() + command(1000) + reply(1030)), Contains(inhibitsLine(1)));
}

TEST_F(SSPTextTraceTest, AnUnpairedCommandInTheMiddleIsPassedOver) {
  const std::string text = header() + command(1000) + reply(1030) + header() + command(1100) + header() +
                           command(1200) + reply(1230);
  // The header after command 1100 comes before any reply, so 1100 is passed over and only 1000 and
  // 1200 pair, giving two Set Inhibits.
  EXPECT_THAT(reportOf(text), Contains(inhibitsLine(2)));
}

TEST_F(SSPTextTraceTest, ACommandWithoutAReplyAtTheEndIsDropped) {
  const std::string text = header() + command(1000) + reply(1030) + header() + command(1100);
  EXPECT_THAT(reportOf(text), Contains(inhibitsLine(1)));
}

TEST_F(SSPTextTraceTest, LinesWithoutAStatusGiveNoPairs) {
  // With no RX line nothing pairs, so the line at index 2 is the Events... heading itself.
  const std::string text = header() + command(1000) + command(1030) + header() + command(1100);
  EXPECT_EQ(reportOf(text)[2], "Events...");
}

TEST_F(SSPTextTraceTest, AnyStatusButThreeIsATimeOut) {
  // Three pairs are built: status 5, status 3, and an empty status written by hand. Both that are
  // not 3 are time-outs, and only the status 3 pair counts as Set Inhibits.
  const std::string text = header() + command(1000) + reply(1030, '5') + header() + command(1100) + reply(1130, '3') +
                           header() + command(1200) + "08:00:01-1230 RX 0xF0 Status=\n";
  const auto report = reportOf(text);
  EXPECT_THAT(report, Contains("\tTimeOuts    2"));
  EXPECT_THAT(report, Contains(inhibitsLine(1)));
}
