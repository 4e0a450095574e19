/*
 * Tests the Tavorino analyser's report on ccTalk traces built with CcTalkTrace, mostly fed in
 * binary form. Replies to credit polls (header 229) carry an event counter, then pairs of channel
 * and code. Replies to coin identity requests (header 184) name a channel's coin, and header 0
 * marks a reply. Each test compares a whole report or looks for single lines in it.
 */
#include "suite/devlogs/Tavorino.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;

namespace {

CcTalkMessage ack(Bytes data = {}) { return {0, std::move(data)}; }
CcTalkMessage credits() { return {229, {}}; }
CcTalkMessage coinId(std::uint8_t channel) { return {184, {channel}}; }
Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

// What an empty trace, or one whose credits all fall outside the channel table, reports: the
// section titles and a zero total.
const std::vector<std::string> kEmptyReport = {"Events...", "Coins...", "      ======", "Total      0"};

class TavorinoTest : public AnalyserTest<Tavorino> {
 protected:
  TavorinoTest() : AnalyserTest("Bulk12.log") {}
};

// The third poll has status 4 and is reported as the one time-out; its code 118 is not counted.
// Channel 3 is credited three times, giving '3 0.05 EUR'. Channel 0 with code 1 appears twice,
// giving '2 Reject coin (1)'.
CcTalkTrace validatorDay() {
  CcTalkTrace trace;
  trace.exchange({242, {}}, ack({0x87, 0xD6, 0x12, 0x00}))
      .exchange({241, {}}, ack(text("V1.23x")))
      .exchange(credits(), ack({2, 3, 1, 0, 1}))
      .exchange(credits(), ack({3, 0, 118}), 4)
      .exchange(credits(), ack({5, 3, 1, 3, 1}))
      .exchange(credits(), ack({6, 7, 2}))
      .exchange(credits(), ack({7, 0, 1}));
  return trace;
}

}  // namespace

TEST_F(TavorinoTest, AnEmptyTraceReportsTheTitlesAndANullTotal) { EXPECT_EQ(reportOf(""), kEmptyReport); }

TEST_F(TavorinoTest, AWholeDayGivesItsWholeReportInEitherForm) {
  const std::vector<std::string> expected = {
      "Serial Number 00101123/0045/0067",
      "Firmware V1.23",
      " ",
      "Events...",
      "\t   1 Comunication TimeOut.",
      "\t   2 Reject coin (1)",
      "Coins validated and rejected 1",
      "Coins...",
      "\t   3   0.05 EUR",
      "      ======",
      "Total      3",
  };
  EXPECT_EQ(reportOf(validatorDay().binary()), expected);
  // The text form is read under another file name, Bulk13.log, and must give the same report.
  EXPECT_EQ(reportOf(validatorDay().text("Bulk unit 1"), "Bulk13.log"), expected);
}

TEST_F(TavorinoTest, ErrorCodesPrintTheirTextAndCode) {
  const auto report = reportOf(CcTalkTrace().exchange(credits(), ack({2, 0, 118, 0, 77})).binary());
  EXPECT_THAT(report, Contains("\t   1 Disk Stalled (118)"));
  EXPECT_THAT(report, Contains("\t   1 UnKnown (77)"));
}

TEST_F(TavorinoTest, TheEventCounterWrapsAndAtMostFiveEventsCount) {
  Bytes eightCredits{3};
  for (int i = 0; i < 8; ++i) eightCredits.insert(eightCredits.end(), {1, 1});
  CcTalkTrace trace;
  // From counter 250, the next poll's counter 3 lies past the wrap. Of that poll's eight channel-1
  // credits, only five are counted.
  trace.exchange(credits(), ack({250})).exchange(credits(), ack(eightCredits));
  EXPECT_THAT(reportOf(trace.binary()), Contains("\t   5   0.01 EUR"));
}

TEST_F(TavorinoTest, CoinIdentitiesGiveValueAndCurrency) {
  CcTalkTrace trace;
  // Channels 9 to 12 take their value and currency from the identity text, and 'XY100A' shows as
  // 1.00 with 'div'. Channel 1 stays 0.01 EUR despite its 'GB100A' reply.
  trace.exchange(coinId(9), ack(text("EU2K0A")))
      .exchange(coinId(10), ack(text("EU10KA")))
      .exchange(coinId(11), ack(text("EU050A")))
      .exchange(coinId(12), ack(text("XY100A")))
      .exchange(coinId(1), ack(text("GB100A")))
      .exchange(credits(), ack({5, 9, 1, 10, 1, 11, 1, 12, 1, 1, 1}));
  const auto report = reportOf(trace.binary());
  const auto coins = std::find(report.begin(), report.end(), "Coins...");
  ASSERT_NE(coins, report.end());
  EXPECT_EQ(std::vector<std::string>(coins + 1, report.end()),
            (std::vector<std::string>{"\t   1   0.01 EUR", "\t   1  20.00 EUR", "\t   1 100.00 EUR", "\t   1   0.50 EUR",
                                      "\t   1   1.00 div", "      ======", "Total      5"}))
      << "channels 1 to 8 always report the euro coin set";
}

TEST_F(TavorinoTest, IndexesBeyondTheChannelTableAreIgnored) {
  CcTalkTrace trace;
  // Channel 30 in the identity request and channel 20 in the credit both lie beyond the table, so
  // neither changes the report.
  trace.exchange(coinId(30), ack(text("EU2K0A"))).exchange(credits(), ack({1, 20, 1}));
  EXPECT_EQ(reportOf(trace.binary()), kEmptyReport);
}
