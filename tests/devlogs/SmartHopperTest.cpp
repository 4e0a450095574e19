#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "suite/devlogs/SmartHopper.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/RecordingNotifier.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr std::uint8_t kOk = 0xF0;
const Bytes kPoll = {0x07};
const Bytes kAllLevels = {0x22};
const Bytes kFaultQuery = {0x30, 0x05, 0x13};

// A hopper coin of that value in euro.
Bytes coin(std::int32_t cents) { return sspDenomination(cents); }

// A poll event with one value entry: the code, a currency count of 1, the denomination.
Bytes event(std::uint8_t code, std::int32_t cents) { return join({{code, 1}, coin(cents)}); }

// An incomplete payout: paid, then requested.
Bytes incomplete(std::int32_t paid, std::int32_t requested) {
  return join({{0xDC, 1}, littleEndian32(paid), littleEndian32(requested), {'E', 'U', 'R'}});
}

Bytes levelQuery(std::int32_t cents) { return join({{0x35}, coin(cents)}); }
Bytes levelReply(std::uint16_t level) { return join({{kOk}, littleEndian16(level)}); }

class SmartHopperTest : public AnalyserTest<SmartHopper> {
 protected:
  SmartHopperTest() : AnalyserTest("Hopper03.log") {}
};

// A working day of the hopper: identity and faults, the first levels, coins put in by the
// customer and by hand, a payout, coins sent to the cash box, refused replies and time-outs.
SspTrace hopperDay() {
  SspTrace trace;
  trace.exchange({0x05}, {kOk, 0x03, '0', '1', '5', '0', 'E', 'U', 'R'})
      .exchange({0x0C}, {kOk, 0x00, 0x01, 0xE2, 0x40})
      .exchange({0x30, 0x05, 0x39}, {kOk, 0x27})
      .exchange({0x20}, textReply("SH4.10"))
      .exchange({0x21}, textReply("EUR12345"))
      .exchange({0x4F}, {kOk, 0x00, 0x2C, 0x01})
      .exchange({0x58}, join({{kOk}, littleEndian32(10000)}))
      .exchange({0x58}, join({{kOk}, littleEndian32(20000)}))
      .exchange({0x6B}, {kOk, 97})
      .exchange(kFaultQuery, {kOk, 2, 25})
      .exchange(kFaultQuery, {kOk, 3, 6})
      .exchange(kAllLevels, levelsReply({{10, 200}, {20, 100}, {0, 50}}))
      .exchange(kPoll, pollReply({join({{0xDF}, coin(100)}), join({{0xDF}, coin(50)})}))
      .exchange(join({{0x34}, littleEndian16(5), coin(200)}), {kOk})
      .exchangeAt(3000, join({{0x33}, littleEndian32(300), {'E', 'U', 'R'}}), {kOk})
      .exchange(kPoll, pollReply({event(0xDA, 300)}))
      .exchangeAt(4230, kPoll, pollReply({event(0xD9, 100)}))
      .exchangeAt(4500, kPoll, pollReply({event(0xD2, 300)}))
      .exchange({0x44}, {kOk})
      .exchange(kPoll, pollReply({event(0xD9, 100), event(0xD8, 0), event(0xD8, 200), event(0xB4, 1000)}))
      .exchange({0x53}, join({{kOk, 1}, littleEndian16(2), coin(100), littleEndian32(4)}))
      .exchange(kPoll, pollReply({event(0xDE, 40000), event(0xDE, 500), {0x99}}))
      .exchange(levelQuery(100), levelReply(17))
      .exchange(levelQuery(200), levelReply(13))
      .exchange(kPoll, {0xF2})
      .exchange(kPoll, {0xFA})
      .exchange(kPoll, {})
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {kOk})
      .exchange(kPoll, {}, 4);
  return trace;
}

}  // namespace

TEST_F(SmartHopperTest, AWholeDayGivesItsWholeReportInEitherForm) {
  const std::vector<std::string> expected = {
      "Serial Number Hopper4, 123456",
      "Firmware SH4.10 DataSet EUR12345",
      "Hardware revision 300",
      "Total Coin Cycles 10000",
      "Coin Acceptance 97%",
      " ",
      "Errors...",
      "   1 (0xF0)",
      "   1 (0xF2)",
      "   1 Calibration Fail \t(0x19) - Feeder Path Jam",
      "   1 Fraud Attempt \t(0x06) - Hopper No Coin Seen",
      "   2 TimeOuts",
      "",
      "Events...",
      "   1 Coin 2 CashBox\t(0x53)       2.00",
      "   1 Smart Emptied \t(0xb4)      10.00",
      "   1 Payments      \t(0xd2)       3.00",
      "   1 Empty Specific\t(0xd8)       2.00",
      "   2 TimeOut       \t(0xd9)       1.00",
      "   2 Sent 2 CashBox\t(0xde)       5.00",
      "   2 Credit coin   \t(0xdf)       1.50",
      "Payment Times...",
      "     Avg\t    3.06s (1)",
      "     Max\t    3.06s\t08:00:04-4500",
      "     Min\t    3.06s\t08:00:04-4500",
      "",
      "Initial Coins...",
      "  20      1.00 EUR",
      "  10      2.00 EUR",
      "",
      "Final Coins...",
      "  17      1.00 EUR",
      "  13      2.00 EUR",
      "   1      0.50 EUR",
      "",
      "Added Coins...",
      "   1      1.00 EUR",
      "   5      2.00 EUR",
      "   1      0.50 EUR",
      "",
      "Dispensed Coins...",
      "   2      1.00 EUR",
      "   2      2.00 EUR",
      "",
      "Coins to CashBox...",
      "   2      1.00 EUR =     2.00 EUR",
      "\tUnknow coins on cashbox 4",
      "",
      "\tDeviation      2.00",
  };
  expectReportInEveryForm(hopperDay(), expected);
}

TEST_F(SmartHopperTest, AnEmptyTraceWritesNoIdentityAndNoSpacer) {
  const std::vector<std::string> expected = {
      "Errors...",      "", "Events...",          "", "Initial Coins...",    "", "Final Coins...",        "",
      "Added Coins...", "", "Dispensed Coins...", "", "Coins to CashBox...", "", "\tDeviation      0.00",
  };
  EXPECT_EQ(reportOf(""), expected);
}

// A latched fault or fraud counts once until the device reports a reset, and keeps the
// incomplete payout that follows it from counting. Jams and calibration faults share a latch.
TEST_F(SmartHopperTest, JamsAndFraudsLatchUntilAResetAndSkipOneIncompletePayout) {
  SspTrace trace;
  trace.exchange(kPoll, pollReply({event(0xD5, 100), event(0xD5, 200)}))
      .exchange(kPoll, pollReply({incomplete(50, 100)}))
      .exchange(kPoll, pollReply({incomplete(70, 100), incomplete(100, 100)}))
      .exchange(kPoll, pollReply({{0xF1}, event(0xD5, 500), {0x83, 4}}))
      .exchange(kPoll, pollReply({event(0xE6, 20), event(0xE6, 20), incomplete(10, 100), incomplete(10, 100)}))
      .exchange(kPoll, pollReply({{0xF1}, {0x83, 4}, {0x83, 5}, event(0xD5, 1000)}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   1 Calibration   \t(0x83)       0.00"));
  EXPECT_THAT(report, Contains("   2 Jammed        \t(0xd5)       6.00"));
  EXPECT_THAT(report, Contains("   2 Incomplete Pay\t(0xdc)       0.80")) << "70 and 10 counted; nothing owed for 100";
  EXPECT_THAT(report, Contains("   1 Fraud Attempt \t(0xe6)       0.20"));
  EXPECT_THAT(report, Contains("   2 Reset         \t(0xf1)       0.00"));
}

TEST_F(SmartHopperTest, APaymentAfterAResetInItsReplyIsNeitherCountedNorTimed) {
  SspTrace trace;
  trace.exchange({0x33}, {kOk}).exchange(kPoll, pollReply({{0xF1}, event(0xD2, 300)}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   1 Reset         \t(0xf1)       0.00"));
  EXPECT_THAT(report, Not(Contains(HasSubstr("(0xd2)"))));
  EXPECT_THAT(report, Not(Contains("Payment Times...")));
}

// Payout times are twice the ticks from the payout command to the dispensed event.
TEST_F(SmartHopperTest, PaymentTimesKeepTheLongestAndShortestWithTheirTimes) {
  SspTrace trace;
  trace.exchangeAt(1030, {0x33}, {kOk})
      .exchangeAt(2030, kPoll, pollReply({event(0xD2, 100)}))
      .exchangeAt(3030, {0x46}, {kOk})
      .exchangeAt(6530, kPoll, pollReply({event(0xD2, 100), event(0xD2, 0)}));
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> times(std::find(report.begin(), report.end(), "Payment Times..."),
                                       std::find(report.begin(), report.end(), "Initial Coins...") - 1);
  EXPECT_EQ(times,
            (std::vector<std::string>{"Payment Times...", "     Avg\t    5.39s (3)",
                                      "     Max\t    7.06s\t08:00:06-6530", "     Min\t    2.06s\t08:00:02-2030"}))
      << "a payment of no value is timed but not counted";
  EXPECT_THAT(report, Contains("   2 Payments      \t(0xd2)       2.00"));
}

TEST_F(SmartHopperTest, SettingALevelOfZeroEmptiesTheDenominationAndAddsNothing) {
  SspTrace trace;
  trace.exchange(kAllLevels, levelsReply({{10, 200}}))
      .exchange(join({{0x34}, littleEndian16(0), coin(200)}), {kOk})
      .exchange(join({{0x34}, littleEndian16(3), coin(100)}), {kOk});
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> coins(std::find(report.begin(), report.end(), "Final Coins..."),
                                       std::find(report.begin(), report.end(), "Dispensed Coins...") - 1);
  EXPECT_EQ(coins, (std::vector<std::string>{"Final Coins...", "   3      1.00 EUR", "", "Added Coins...",
                                             "   3      1.00 EUR"}));
}

// Everything the hopper was given and paid, sent or lost along the way, against what it holds.
TEST_F(SmartHopperTest, TheDeviationSubtractsWhatLeftByEveryRoute) {
  SspTrace trace;
  trace
      .exchange(kPoll, pollReply({join({{0xDF}, coin(10000)})}))  // 100.00 in, now held
      .exchange({0x33}, {kOk})
      .exchange(kPoll, pollReply({event(0xD2, 1), event(0xD9, 2), event(0xD5, 4), incomplete(8, 100)}))
      .exchange(kPoll, pollReply({{0xF1}, event(0xE6, 16), incomplete(1000, 2000), incomplete(32, 100)}))
      .exchange({0x53}, join({{kOk, 1}, littleEndian16(1), coin(64)}))
      .exchange(kPoll, pollReply({event(0xDE, 128), event(0xB4, 256), event(0xD8, 512)}));
  // The 0.64 coin went to the cash box from an empty hopper: 0.64 less held than given.
  EXPECT_EQ(reportOf(trace.binary()).back(), "\tDeviation     -0.55") << "64 - (1 + 2 + 4 + 32 + 16 + 64)";
}

TEST_F(SmartHopperTest, OnlyTheFirstCountersReplySetsTheCoinCycles) {
  SspTrace trace;
  trace
      .exchange({0x58}, join({{kOk}, littleEndian32(0)}))  // no cycles yet: a later reply may set them
      .exchange({0x58}, join({{kOk, 0xAA, 0xBB}, littleEndian32(12)}))
      .exchange({0x58}, join({{kOk}, littleEndian32(99)}));
  EXPECT_EQ(reportOf(trace.binary()).front(), "Total Coin Cycles 12") << "the number after the bytes that fill no word";
}

TEST_F(SmartHopperTest, AMismatchAndItsCorrectionAreEachNoticedOnceWithTheirTexts) {
  RecordingNotifier notices;
  notifier = &notices;
  SspTrace trace;
  trace
      .exchange(kAllLevels, levelsReply({{10, 200}, {5, 100}}))  // adds up: no notice
      .exchange(kPoll, pollReply({join({{0xDF}, coin(100)})}))
      .exchangeAt(5230, levelQuery(200), levelReply(9))         // a 2.00 coin went nowhere
      .exchange(levelQuery(200), levelReply(9))                 // still wrong: no second notice
      .exchange(levelQuery(100), levelReply(5))                 // not a checking reply
      .exchange(kPoll, pollReply({event(0xD2, 300)}))           // the missing 2.00 and a 1.00 were paid out
      .exchange(kAllLevels, levelsReply({{9, 200}, {4, 100}}))  // one 1.00 too few: still wrong
      .exchange(kAllLevels, levelsReply({{9, 200}, {5, 100}}))  // adds up again
      .exchange(kAllLevels, levelsReply({{9, 200}, {5, 100}}));
  const auto withNotices = reportOf(trace.binary());
  EXPECT_EQ(notices.notices, (std::vector<RecordingNotifier::Notice>{
                                 {"DESCUADRE", "Descuadre detectado en\n08:00:05-5230\nDescuadre: 2.00"},
                                 {"DESCUADRE", "Descuadre corregido"},
                             }));
  notifier = nullptr;
  EXPECT_EQ(reportOf(trace.binary()), withNotices) << "the analysis is the same without a notifier";
}

TEST_F(SmartHopperTest, ALevelReplyWithoutLevelsStillChecksTheContents) {
  RecordingNotifier notices;
  notifier = &notices;
  SspTrace trace;
  trace.exchange(kPoll, pollReply({join({{0xDF}, coin(100)})}))
      .exchange({0x33}, {kOk})
      .exchange(kPoll, pollReply({event(0xD2, 300)}))  // paid out more than it held
      .exchange(kAllLevels, {kOk, 0});
  reportOf(trace.binary());
  ASSERT_EQ(notices.notices.size(), 1u);
  EXPECT_THAT(notices.notices[0].text, testing::EndsWith("Descuadre: -3.00"));
}

// Bytes past a reply's end, codes outside the fault tables, and entries the reply cannot hold
// are passed over without counting.
TEST_F(SmartHopperTest, OutOfRangeAndCutShortDataCountNothing) {
  struct Case {
    const char* what;
    Bytes command;
    Bytes reply;
    const char* unexpected;
  };
  const std::vector<Case> cases = {
      {"calibration code 27", kFaultQuery, {kOk, 2, 27}, "Calibration Fail"},
      {"fraud code 14", kFaultQuery, {kOk, 3, 14}, "Fraud Attempt"},
      {"a fault report without its code", kFaultQuery, {kOk, 2}, "Calibration Fail"},
      {"a poll event cut short", kPoll, {kOk, 0xD2, 1, 100, 0, 0}, "(0xd2)"},
      {"a credit cut short", kPoll, {kOk, 0xDF, 100, 0, 0, 0, 'E', 'U'}, "(0xdf)"},
      {"an incomplete payout cut short", kPoll, {kOk, 0xDC, 1, 1, 0, 0, 0, 100}, "(0xdc)"},
      {"a level entry cut short", kAllLevels, {kOk, 1, 10, 0, 200, 0, 0, 0, 'E'}, "2.00"},
      {"levels naming more entries than they hold", kAllLevels,
       join({{kOk, 2}, littleEndian16(4), coin(500), {9, 0, 1, 0}}), "0.01"},
      {"a level reply without its level", levelQuery(200), {kOk, 10}, "2.00"},
      {"a set-level command cut short", join({{0x34}, littleEndian16(3), littleEndian32(200)}), {kOk}, "2.00"},
      {"an unknown-coin count cut short",
       {0x53},
       join({{kOk, 1}, littleEndian16(1), coin(200), {5, 0}}),
       "Unknow coins"},
      {"a serial number cut short", {0x0C}, {kOk, 0, 0, 7}, "Serial Number"},
      {"a revision cut short", {0x4F}, {kOk, 0, 0x2C}, "Hardware revision"},
      {"counters cut short", {0x58}, {kOk, 9, 9}, "Total Coin Cycles"},
      {"an acceptance reply without its figure", {0x6B}, {kOk}, "Coin Acceptance"},
  };
  for (const Case& c : cases) {
    SspTrace trace;
    trace.exchange(c.command, c.reply);
    EXPECT_THAT(reportOf(trace.binary()), Not(Contains(HasSubstr(c.unexpected)))) << c.what;
  }
}

// Sums of trace values stop at the largest 64-bit number: here the value of the coins sent to
// the cash box, 28 denominations at a time at the largest quantity and value, and the value
// left in the device, which they take below the smallest.
TEST_F(SmartHopperTest, SumsPastThe64BitRangeStopAtItsLimits) {
  SspTrace trace;
  for (int payout = 0; payout < 2400; ++payout) trace.exchange({0x53}, fullestLevelsReply());
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("2400 Coin 2 CashBox\t(0x53) " + std::string(kLargestAmountText)));
  EXPECT_EQ(report.back(), "\tDeviation      0.00") << "the value left and the value sent cancel out";
}
