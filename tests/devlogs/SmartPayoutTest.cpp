/*
 * These tests check the SmartPayout analyser by building an SspTrace of command and reply
 * exchanges, some stamped with tick times through exchangeAt. Each trace is turned to binary and
 * the report lines from reportOf are compared. The helpers build the device's bytes by hand: the
 * setup reply's channel table, poll events carrying values, and level queries. Between them the
 * tests trace a whole day, then single rules: timing from note read to stacking, rejections,
 * latched cash-box removals and jams, placeholder channels replaced by the setup reply, and limits
 * on cut-short data, channel indexes, 32-bit channel values, 64-bit sums and the process locale.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "suite/devlogs/SmartPayout.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// Replies the tests send without this first byte ({0xF2}, {0xFA}, {0xF1}) appear under Errors in
// the day report instead of being read as data.
constexpr std::uint8_t kOk = 0xF0;
const Bytes kPoll = {0x07};
const Bytes kAllLevels = {0x22};

// The setup reply of a note validator with a payout module: unit type, firmware "0430", EUR,
// one channel per value, the real value multiplier (24-bit), protocol 7, then the channels'
// currencies and 32-bit values.
Bytes setupReply(const std::vector<std::uint32_t>& values, std::uint32_t multiplier) {
  // The three bytes before the channel count are fixed. The count is a single byte cast from
  // values.size(), and these tests pass at most 24 channels.
  Bytes reply{kOk, 0x06, '0', '4', '3', '0', 'E', 'U', 'R', 0, 0, 1, static_cast<std::uint8_t>(values.size())};
  // Only each value's low byte goes here. The full amount is carried by the 32-bit values appended
  // at the end.
  for (const std::uint32_t value : values) reply.push_back(static_cast<std::uint8_t>(value));
  reply.insert(reply.end(), values.size(), 2);
  // The multiplier is written top byte first. For example, 100 gives 0, 0, 100, and 0xFFFFFF gives
  // three 0xFF bytes.
  reply.insert(reply.end(), {static_cast<std::uint8_t>(multiplier >> 16), static_cast<std::uint8_t>(multiplier >> 8),
                             static_cast<std::uint8_t>(multiplier), 7});
  for (std::size_t i = 0; i < values.size(); ++i) reply.insert(reply.end(), {'E', 'U', 'R'});
  // The cast keeps the bit pattern, so 0xFFFFFFFF is written as four 0xFF bytes. With multiplier
  // 100, a value of 5 makes channel 1 worth 500 cents, shown as 5.00 EUR.
  for (const std::uint32_t value : values) reply = join({reply, littleEndian32(static_cast<std::int32_t>(value))});
  return reply;
}

// Channels of note values in euros.
Bytes setupReply(const Bytes& euros) { return setupReply(std::vector<std::uint32_t>(euros.begin(), euros.end()), 100); }

// Channels 1 to 4: 5, 10, 20 and 50 euros.
const Bytes kEuroNotes = setupReply({5, 10, 20, 50});

// A note being read: the event and its seven bytes.
const Bytes kNoteRead = {0xEF, 0, 0, 0, 0, 0, 0, 0};

// An event with value entries: the code, their count, each a value and a currency.
Bytes notesEvent(std::uint8_t code, std::initializer_list<std::int32_t> cents) {
  // The count byte is the number of entries. An empty list gives just the code and a zero count,
  // which is how the Smart emptying tests send 0xB4.
  Bytes event{code, static_cast<std::uint8_t>(cents.size())};
  for (const std::int32_t value : cents) event = join({event, sspDenomination(value)});
  return event;
}

// An event with one value and currency right after its code.
Bytes valueEvent(std::uint8_t code, std::int32_t cents) { return join({{code}, sspDenomination(cents)}); }

Bytes levelQuery(std::int32_t cents) { return join({{0x35}, sspDenomination(cents)}); }

class SmartPayoutTest : public AnalyserTest<SmartPayout> {
 protected:
  SmartPayoutTest() : AnalyserTest("Payout03.log") {}

  // The lines from the first one equal to `from` up to the one before `to`.
  static std::vector<std::string> section(const std::vector<std::string>& report, std::string_view from,
                                          std::string_view to) {
    // If `from` is absent, first is end() and the result is empty. `to` is searched only from
    // first onwards. With "" as `to`, the section stops at its own blank line or runs to the end
    // of the report.
    const auto first = std::find(report.begin(), report.end(), from);
    return {first, std::find(first, report.end(), to)};
  }
};

// With nothing traced there are no identity lines and no " " spacer line before Errors. Every
// section title is followed by a blank line, and the deviation is 0.00.
const std::vector<std::string> kEmptyReport = {
    "Errors...",         "", "Events...",        "", "Initial Notes...",      "", "Final Notes...", "",
    "Inserted Notes...", "", "CashBox Notes...", "", "\tDeviation      0.00",
};

// A working day: identity, notes rejected, stacked and stored, a payment of two notes, cash-box
// events, a jam, payout errors, refused replies and time-outs.
SspTrace payoutDay() {
  SspTrace trace;
  // Serial words are read top byte first, so 0x30 0x39 gives 12345, 0x01 0xC8 gives 456 and 0x4D
  // gives 77 in the three Serial Number lines. Only the first counters reply counts: its five
  // words add up to Total Cicles 1500 (100 + 200 + 300 + 400 + 500), and the second reply changes
  // nothing.
  trace.exchange({0x0C}, {kOk, 0x00, 0x00, 0x30, 0x39})
      .exchange({0x0C, 0x01}, {kOk, 0x00, 0x00, 0x01, 0xC8})
      .exchange({0x0C, 0x03}, {kOk, 0x00, 0x00, 0x00, 0x4D})
      .exchange({0x0C, 0x02}, {kOk, 0x00, 0x00, 0x00, 0x01})
      .exchange({0x30, 0x05, 0x39}, {kOk, 0x28})
      .exchange({0x20}, textReply("NVS4.30"))
      .exchange({0x21}, textReply("EUR01610"))
      .exchange({0x30, 0x05, 0x16}, textReply("EUR01611"))
      .exchange({0x4F}, {kOk, 0x00, 0x2C, 0x01, 0x00, 0x90, 0x01})
      .exchange({0x58}, join({{kOk, 0},
                              littleEndian32(100),
                              littleEndian32(200),
                              littleEndian32(300),
                              littleEndian32(400),
                              littleEndian32(500)}))
      .exchange({0x58}, join({{kOk, 0}, littleEndian32(1), littleEndian32(1)}))
      .exchange({0x05}, kEuroNotes)
      .exchange(kAllLevels, levelsReply({{10, 500}, {5, 1000}, {0, 2000}}))
      .exchange({0x17}, {kOk, 0x06})
      .exchangeAt(10000, kPoll, pollReply({kNoteRead}))
      .exchange(kPoll, pollReply({{0xEC}}))
      .exchangeAt(11000, kPoll, pollReply({kNoteRead}))
      .exchangeAt(11500, kPoll, pollReply({{0xEE, 0x02}}))
      .exchangeAt(14200, kPoll, pollReply({{0xEB}}))
      .exchangeAt(15000, kPoll, pollReply({kNoteRead}))
      .exchange(kPoll, pollReply({{0xEE, 0x01}}))
      .exchangeAt(17500, kPoll, pollReply({{0xDB}}))
      .exchangeAt(20000, join({{0x33}, littleEndian32(1000), {'E', 'U', 'R'}}), {kOk})
      .exchangeAt(21000, kPoll, pollReply({notesEvent(0xDA, {500})}))
      .exchangeAt(23000, kPoll, pollReply({notesEvent(0xDA, {500}), valueEvent(0xCE, 500)}))
      .exchangeAt(24000, kPoll, pollReply({notesEvent(0xDA, {500})}))
      .exchangeAt(26500, kPoll, pollReply({notesEvent(0xDA, {500}), valueEvent(0xCE, 500)}))
      .exchange(kPoll, pollReply({notesEvent(0xD2, {500, 500})}))
      .exchange(levelQuery(500), join({{kOk}, littleEndian16(10)}))
      .exchange(kPoll, pollReply({{0xE3}, {0xE3}, {0xE4}, {0xE3}, {0x99}}))
      .exchange(kPoll, pollReply({valueEvent(0xC9, 2000), valueEvent(0xC9, 0)}))
      .exchange(kPoll, pollReply({notesEvent(0xD5, {500})}))
      .exchange(kPoll, pollReply({join({{0xDC}, littleEndian32(500), Bytes(8, 0)})}))
      .exchange(kPoll, pollReply({join({{0xDC}, littleEndian32(300), Bytes(8, 0)}), {0xF1}}))
      .exchange(kPoll, pollReply({join({{0xB1, 0}, littleEndian32(700), Bytes(4, 0)})}))
      .exchange({0x5C}, {kOk})
      .exchange({0x6C, 0x04}, {kOk, 0x00, 0x05})
      .exchange(kPoll, {0xF2})
      .exchange(kPoll, {0xFA})
      .exchange(kPoll, {0xF1})
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {}, 0)
      .exchange(kPoll, {kOk});
  // Rejected shows 50% because there is 1 rejection against 2 credits. Notes in recycler shows 16:
  // the 15 notes of the first levels plus the one stored at 17500. Pay note times are 3.00s from
  // the payout command at 20000 to 23000, and 2.50s from 24000 to 26500, averaging 2.75s. A jam
  // keeps the following 500 incomplete payment from counting, so only the 300 one shows.
  return trace;
}

}  // namespace

TEST_F(SmartPayoutTest, AnEmptyTraceReportsTheTitlesAndANullDeviation) {
  EXPECT_THAT(reportOf(""), ElementsAreArray(kEmptyReport));
}

TEST_F(SmartPayoutTest, AWholeDayGivesItsWholeReportInEitherForm) {
  const std::vector<std::string> expected = {
      "Serial Number NV200S, 12345",
      "Serial Number Payout 456",
      "Serial Number BNF 77",
      "Firmware NVS4.30 DataSet EUR01610,EUR01611",
      "Build Revision NV200 300",
      "Build Revision Payout 400",
      "Total Cicles 1500",
      " ",
      "Errors...",
      "TimeOuts 1",
      "   1 Reject Code\t(0x06)",
      "   1 UnKnown\t(0xF1)",
      "   1 Command not known \t(0xF2)",
      "   1 Key not set\t(0xFa)",
      "   1 Error possibly in Cashbox",
      "   1 Error possibly in Payout Module",
      "",
      "Events...",
      "   1 Enable Payout \t(0x5c)       0.00",
      "   1 Notes CB Val 0\t(0xb0)       0.00",
      "   1 Error Payout  \t(0xb1)       7.00",
      "   1 Note 2 CashBox\t(0xc9)      20.00",
      "   1 Payments      \t(0xd2)      10.00",
      "   1 Jammed        \t(0xd5)       5.00",
      "   1 Note 2 Payout \t(0xdb)       5.00",
      "   1 Incomplete Pay\t(0xdc)       3.00",
      "   2 CashBox Rem.  \t(0xe3)       0.00",
      "   1 CashBox Repla.\t(0xe4)       0.00",
      "   1 Stacked       \t(0xeb)      10.00",
      "   1 Rejected      \t(0xec)       0.00 (1) 50%",
      "   2 Credit        \t(0xee)      15.00",
      "   1 Reset         \t(0xf1)       0.00",
      "",
      "Accept to recycler Times...",
      "     Avg\t         2.50s (1)",
      "     Max\t         2.50s",
      "     Notes in recycler:\t16",
      "     Time:\t\t08:00:17-17500",
      "",
      "Accept to CashBox Times...",
      "     Avg\t         3.20s (1)",
      "     Max\t         3.20s",
      "     Time:\t\t08:00:14-14200",
      "",
      "Pay note Times...",
      "     Avg\t         2.75s (2)",
      "     Max\t         3.00s",
      "     Time:\t\t08:00:23-23000",
      "",
      "Initial Notes...",
      "   5     10.00 EUR",
      "  10      5.00 EUR",
      "",
      "Final Notes...",
      "   5     10.00 EUR",
      "   9      5.00 EUR",
      "",
      "Inserted Notes...",
      "   1     10.00 EUR",
      "   1      5.00 EUR",
      "",
      "CashBox Notes...",
      "   1     10.00 EUR",
      "   1     20.00 EUR",
      "",
      "\tDeviation    -30.00",
  };
  // The same expected lines must come out for every form the base class feeds the trace in.
  expectReportInEveryForm(payoutDay(), expected);
}

TEST_F(SmartPayoutTest, ANoteReadCreditedAndStackedIsTimedToTheCashBox) {
  SspTrace trace;
  // The stacking time runs from the read at 1000 to 4200, giving 3.20s. The credit at 1500 neither
  // starts nor stops the clock.
  trace.exchange({0x05}, kEuroNotes)
      .exchangeAt(1000, kPoll, {kOk, 0xEF, 0x02})
      .exchangeAt(1500, kPoll, {kOk, 0xEE, 0x02})
      .exchangeAt(4200, kPoll, {kOk, 0xEB});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   1 Credit        \t(0xee)      10.00"));
  EXPECT_THAT(report, Contains("   1 Stacked       \t(0xeb)      10.00"));
  // Using "" as the end cuts the section at the blank line that closes it.
  EXPECT_EQ(section(report, "Accept to CashBox Times...", ""),
            (std::vector<std::string>{"Accept to CashBox Times...", "     Avg\t         3.20s (1)",
                                      "     Max\t         3.20s", "     Time:\t\t08:00:04-4200"}));
}

TEST_F(SmartPayoutTest, ARejectedNoteDropsItsReadAndTheNextCreditCountsAfterTheRejection) {
  SspTrace trace;
  // The read at 1000 is dropped by the rejection, so timing starts from the read at 3000. Reaching
  // the stack at 5000 gives 2.00s.
  trace.exchange({0x05}, kEuroNotes)
      .exchangeAt(1000, kPoll, {kOk, 0xEF, 0x02})
      .exchange(kPoll, {kOk, 0xEC})
      .exchangeAt(3000, kPoll, {kOk, 0xEF, 0x02})
      .exchange(kPoll, {kOk, 0xEE, 0x02})
      .exchangeAt(5000, kPoll, {kOk, 0xEB});
  const auto report = reportOf(trace.binary());
  // 100% is 1 rejection against the 1 credit that followed.
  EXPECT_THAT(report, Contains("   1 Rejected      \t(0xec)       0.00 (1) 100%"));
  EXPECT_THAT(report, Contains("     Avg\t         2.00s (1)")) << "timed from the second read";
}

TEST_F(SmartPayoutTest, ACashBoxRemovalCountsOnceUntilTheBoxIsReplaced) {
  SspTrace trace;
  // The first 0xE3 latches and the second in the same state is ignored. 0xE4 releases the latch,
  // so the next 0xE3 counts, and the one after it is ignored: 2 removals.
  trace.exchange(kPoll, {kOk, 0xE3}).exchange(kPoll, {kOk, 0xE3, 0xE4}).exchange(kPoll, {kOk, 0xE3, 0xE3});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   2 CashBox Rem.  \t(0xe3)       0.00"));
  EXPECT_THAT(report, Contains("   1 CashBox Repla.\t(0xe4)       0.00"));
}

TEST_F(SmartPayoutTest, AJamSkipsTheNextIncompletePaymentAndCountsOnceUntilAReset) {
  const Bytes incomplete = join({{0xDC}, littleEndian32(200), Bytes(8, 0)});
  SspTrace trace;
  // The 10.00 jam in the same reply is latched out, and the reset lets the 20.00 jam count: 5.00 +
  // 20.00 = 25.00. The first incomplete payment after the jam is skipped, and only the second
  // counts as 2.00.
  trace.exchange(kPoll, pollReply({notesEvent(0xD5, {500}), notesEvent(0xD5, {1000})}))
      .exchange(kPoll, pollReply({incomplete, incomplete}))
      .exchange(kPoll, pollReply({{0xF1}, notesEvent(0xD5, {2000})}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   2 Jammed        \t(0xd5)      25.00"));
  EXPECT_THAT(report, Contains("   1 Incomplete Pay\t(0xdc)       2.00"));
}

// Until the setup reply, channel n stands for a note worth n cents in "CAN"; the setup moves
// those notes to the channel's real value and corrects the credits' sum.
TEST_F(SmartPayoutTest, NotesCountedBeforeTheSetupMoveToTheirRealKeys) {
  SspTrace trace;
  // Channels 2 and 3 start as placeholders worth 0.02 and 0.03 CAN, and the setup reply gives them
  // 10.00 and 20.00 EUR.
  trace.exchange(kPoll, {kOk, 0xEE, 0x02, 0xDB})
      .exchange(kPoll, {kOk, 0xEE, 0x02, 0xDB})
      .exchange(kPoll, {kOk, 0xEE, 0x03, 0xEB})
      .exchange({0x05}, kEuroNotes)
      .exchange(kPoll, {kOk, 0xEE, 0x02, 0xDB});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   4 Credit        \t(0xee)      50.00")) << "3 x 10.00 and 20.00";
  // The two stores before the setup were summed at 0.02 each and the one after at 10.00, giving
  // 10.04. The stored notes themselves still move to 10.00 EUR.
  EXPECT_THAT(report, Contains("   3 Note 2 Payout \t(0xdb)      10.04")) << "stored sums keep the placeholders";
  EXPECT_EQ(section(report, "Final Notes...", "Inserted Notes..."),
            (std::vector<std::string>{"Final Notes...", "   3     10.00 EUR", ""}));
  EXPECT_EQ(section(report, "Inserted Notes...", "CashBox Notes..."),
            (std::vector<std::string>{"Inserted Notes...", "   3     10.00 EUR", "   1     20.00 EUR", ""}))
      << "the stacked note's channel was moved too";
  // The stacked note's cash-box entry keeps its placeholder value of 0.03 CAN, even though its
  // inserted entry was moved to 20.00 EUR.
  EXPECT_EQ(section(report, "CashBox Notes...", ""),
            (std::vector<std::string>{"CashBox Notes...", "   1      0.03 CAN"}));
}

// A channel that the setup describes as worth its own number in "CAN" keeps its entry whole.
TEST_F(SmartPayoutTest, AChannelWhoseRealKeyIsItsPlaceholderStaysAsItIs) {
  // The only channel's 32-bit value is 1 with a multiplier of 1 and currency CAN, which equals
  // channel 1's placeholder key.
  const Bytes sameAsPlaceholder = {kOk, 0x06, '0', '4', '3', '0', 'E', 'U', 'R', 0, 0, 1, 1, 1,
                                   2,   0,    0,   1,   7,   'C', 'A', 'N', 1,   0, 0, 0};  // channel 1: 1 cent "CAN"
  SspTrace trace;
  trace.exchange(kPoll, {kOk, 0xEE, 0x01, 0xDB})
      .exchange(kPoll, {kOk, 0xEE, 0x01, 0xDB})
      .exchange({0x05}, sameAsPlaceholder);
  const auto report = reportOf(trace.binary());
  EXPECT_EQ(section(report, "Inserted Notes...", "CashBox Notes..."),
            (std::vector<std::string>{"Inserted Notes...", "   2      0.01 CAN", ""}));
  // Nothing is moved, so both credits keep 0.01 each.
  EXPECT_THAT(report, Contains("   2 Credit        \t(0xee)       0.02"));
}

TEST_F(SmartPayoutTest, TenNotesOfFiveEurosAreTheFirstLevelAndAStoredCreditAddsUp) {
  SspTrace trace;
  // With no setup reply, the levels reply's first entry gives channel 1 its value of 5.00 EUR. The
  // credited note of channel 1 is then stored with 0xDB, turning 10 into 11 and leaving the
  // deviation at zero.
  trace.exchange(kAllLevels, levelsReply({{10, 500}})).exchange(kPoll, {kOk, 0xEE, 0x01}).exchange(kPoll, {kOk, 0xDB});
  const auto report = reportOf(trace.binary());
  EXPECT_EQ(section(report, "Initial Notes...", "Inserted Notes..."),
            (std::vector<std::string>{"Initial Notes...", "  10      5.00 EUR", "", "Final Notes...",
                                      "  11      5.00 EUR", ""}));
  EXPECT_EQ(report.back(), "\tDeviation      0.00");
}

TEST_F(SmartPayoutTest, NotesAreListedInTheByteOrderOfTheirKeys) {
  SspTrace trace;
  trace.exchange(kAllLevels, levelsReply({{1, 500}, {2, 1000}, {3, 2000}, {4, 10000}}));
  // The order is neither by value nor by reply order. It follows the keys' bytes, so any change to
  // the key's layout changes this listing.
  EXPECT_EQ(section(reportOf(trace.binary()), "Initial Notes...", ""),
            (std::vector<std::string>{"Initial Notes...", "   4    100.00 EUR", "   2     10.00 EUR",
                                      "   3     20.00 EUR", "   1      5.00 EUR"}));
}

TEST_F(SmartPayoutTest, ACommandTheDeviceDoesNotKnowIsNamed) {
  SspTrace trace;
  trace.exchange(kPoll, {0xF2});
  EXPECT_THAT(reportOf(trace.binary()), Contains("   1 Command not known \t(0xF2)"));
}

TEST_F(SmartPayoutTest, ASmartEmptyingEmptiesTheRecyclerAndCountsItsValue) {
  SspTrace trace;
  // 4 × 5.00 + 1 × 20.00 = 40.00 is counted for the emptying, and every level is cleared, leaving
  // Final Notes empty.
  trace.exchange(kAllLevels, levelsReply({{4, 500}, {1, 2000}})).exchange(kPoll, pollReply({notesEvent(0xB4, {})}));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("   1 Smart Emptied \t(0xb4)      40.00"));
  EXPECT_EQ(section(report, "Final Notes...", "Inserted Notes..."), (std::vector<std::string>{"Final Notes...", ""}));
}

// The user's locale (the environment's) differs from the process's here, so a switch to it
// would show.
TEST_F(SmartPayoutTest, AReportLeavesTheProcessLocaleAsItWas) {
  // The process locale and the environment's LC_ALL are both saved so they can be put back
  // whatever the analyser does.
  const std::string processLocale = std::setlocale(LC_ALL, nullptr);
  const char* userLocale = std::getenv("LC_ALL");
  // The text is copied because a later setenv may overwrite the storage that getenv's pointer
  // refers to. Below, the pointer is only tested for null.
  const std::string savedUserLocale = userLocale ? userLocale : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  // The process runs under "C" while the environment names another locale, so a switch to the
  // user's locale would leave `after` different from "C".
  std::setlocale(LC_ALL, "C");
  SspTrace trace;
  trace.exchange(kAllLevels, levelsReply({{1, 500}})).exchange(kPoll, {kOk, 0xEE, 0x01, 0xDB});
  const auto report = reportOf(trace.binary());
  const std::string after = std::setlocale(LC_ALL, nullptr);
  // Both are restored before the checks, so the rest of the test program runs under its own locale
  // even if an expectation fails.
  std::setlocale(LC_ALL, processLocale.c_str());
  if (userLocale) {
    setenv("LC_ALL", savedUserLocale.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_EQ(after, "C");
  // The amount must still be written as 5.00 with a dot, under "C".
  EXPECT_THAT(report, Contains("   1 Note 2 Payout \t(0xdb)       5.00"));
}

// Indexes taken from trace bytes that the tables do not have, and data the reply does not
// hold, are passed over and counted nowhere.
TEST_F(SmartPayoutTest, OutOfRangeAndCutShortDataCountNothing) {
  struct Case {
    const char* what;
    Bytes command;
    Bytes reply;
    const char* unexpected;
  };
  // Each case is a trace of a single exchange. The check passes only if no report line contains
  // the case's text. Channels 0 and 24 fall outside the kept range of 1 to 23.
  const std::vector<Case> cases = {
      {"reject reason 32", {0x17}, {kOk, 32}, "Reject Code"},
      {"reject reason 255", {0x17}, {kOk, 255}, "Reject Code"},
      {"a credit of channel 0", kPoll, {kOk, 0xEE, 0}, "(0xee)"},
      {"a credit of channel 24", kPoll, {kOk, 0xEE, 24}, "(0xee)"},
      {"a fraud attempt of channel 200", kPoll, {kOk, 0xE6, 200}, "(0xe6)"},
      {"a bezel reset of channel 24", kPoll, {kOk, 0xE1, 24}, "(0xe1)"},
      {"a cash-box reset of channel 0", kPoll, {kOk, 0xE2, 0}, "(0xe2)"},
      {"a credit without its channel", kPoll, {kOk, 0xEE}, "(0xee)"},
      {"a payment cut short", kPoll, {kOk, 0xD2, 2, 0xF4, 1, 0, 0, 'E', 'U', 'R', 0xF4}, "(0xd2)"},
      {"a cash-box note cut short", kPoll, {kOk, 0xC9, 0xF4, 1, 0}, "(0xc9)"},
      {"an error payout cut short", kPoll, {kOk, 0xB1, 0, 0xF4, 1}, "(0xb1)"},
      {"a time-out without its value", kPoll, {kOk, 0xD9, 2, 0, 0, 1}, "(0xd9)"},
      {"a level entry cut short", kAllLevels, {kOk, 1, 10, 0, 0xF4, 1, 0, 0, 'E', 'U'}, "5.00"},
      {"a level reply without its level", levelQuery(500), {kOk, 3}, "5.00"},
      {"a payout-error reply without its bits", {0x6C, 0x04}, {kOk, 0}, "Error possibly"},
      {"a serial number cut short", {0x0C}, {kOk, 0, 0, 7}, "Serial Number"},
  };
  for (const Case& c : cases) {
    SspTrace trace;
    trace.exchange(c.command, c.reply);
    EXPECT_THAT(reportOf(trace.binary()), Not(Contains(HasSubstr(c.unexpected)))) << c.what;
  }
}

// Channels past 23 of a setup or levels reply are not kept; a setup reply cut short keeps the
// channels it holds whole.
TEST_F(SmartPayoutTest, OnlyChannelsOneToTwentyThreeAreKeptAndOnlyWhole) {
  Bytes cut = kEuroNotes;
  // Removing the last two bytes leaves channel 4's 32-bit value incomplete. Channels 1 to 3 still
  // take their real values.
  cut.resize(cut.size() - 2);  // channel 4's value cut short
  SspTrace trace;
  trace.exchange({0x05}, cut).exchange(kPoll, {kOk, 0xEE, 0x03, 0xEE, 0x04});
  // 20.00 for channel 3 plus the 0.04 placeholder for channel 4 gives 20.04.
  EXPECT_THAT(reportOf(trace.binary()), Contains("   2 Credit        \t(0xee)      20.04"))
      << "channel 3 real, channel 4 its placeholder";

  SspTrace manyChannels;  // 24 channels, one past the table
  // All 24 channels are worth 1.00 EUR, but only the credit for channel 23 is counted. The credit
  // for channel 24 counts nowhere.
  manyChannels.exchange({0x05}, setupReply(Bytes(24, 1))).exchange(kPoll, {kOk, 0xEE, 23, 0xEE, 24});
  EXPECT_THAT(reportOf(manyChannels.binary()), Contains("   1 Credit        \t(0xee)       1.00"));

  std::initializer_list<std::pair<std::uint16_t, std::int32_t>> entries = {{1, 100}, {1, 200}};
  Bytes levels = levelsReply(entries);
  // Byte 1 of the reply is its entry count. Only the two whole entries become channels, so channel
  // 2 is worth 2.00.
  levels[1] = 30;  // names thirty entries, holds two
  SspTrace manyLevels;
  manyLevels.exchange(kAllLevels, levels).exchange(kPoll, {kOk, 0xEE, 0x02});
  EXPECT_THAT(reportOf(manyLevels.binary()), Contains("   1 Credit        \t(0xee)       2.00"));
}

// A channel's value is the device's 32-bit value times its 24-bit multiplier; a channel worth
// more than 2^31 - 1 cents is not taken, and keeps its placeholder.
TEST_F(SmartPayoutTest, AChannelWorthMoreThanTheLargest32BitAmountIsIgnored) {
  const std::uint32_t kLargestMultiplier = 0xFFFFFF;
  SspTrace trace;
  // 21474836 × 100 = 2147483600 fits under 2147483647. 21474837 × 100 = 2147483700 does not, so
  // channel 2 stays at its 0.02 CAN placeholder.
  trace.exchange({0x05}, setupReply({21474836, 21474837}, 100));
  for (int note = 0; note < 129; ++note) trace.exchange(kPoll, {kOk, 0xEE, 0x01, 0xEB, 0xEE, 0x02, 0xDB});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains(" 258 Credit        \t(0xee) 2770253846.58")) << "129 x (21474836.00 + 0.02)";
  EXPECT_EQ(section(report, "Final Notes...", "Inserted Notes..."),
            (std::vector<std::string>{"Final Notes...", " 129      0.02 CAN", ""}));
  // Channel 1's 129 stacked notes print as a count of 129 run straight into the 21474836.00
  // amount, because the number is wider than its column.
  EXPECT_EQ(section(report, "CashBox Notes...", ""),
            (std::vector<std::string>{"CashBox Notes...", " 12921474836.00 EUR"}));

  SspTrace largest;
  // 0xFFFFFFFF × 0xFFFFFF is far past the 32-bit limit, so channel 1 keeps its 0.01 placeholder.
  // Channel 2 is worth 1 × 16777215 cents, that is 167772.15.
  largest.exchange({0x05}, setupReply({0xFFFFFFFF, 1}, kLargestMultiplier));
  for (int note = 0; note < 129; ++note) largest.exchange(kPoll, {kOk, 0xEE, 0x01, 0xDB, 0xEE, 0x02, 0xDB});
  const auto largestReport = reportOf(largest.binary());
  EXPECT_THAT(largestReport, Contains(" 258 Note 2 Payout \t(0xdb) 21642608.64")) << "129 x (0.01 + 167772.15)";
  // Every credited note is stored, so what was given equals what is held.
  EXPECT_EQ(largestReport.back(), "\tDeviation      0.00");
}

// Sums of trace values stop at the largest 64-bit number: here the value of every Smart
// emptying, each of 28 denominations at the largest level and value.
TEST_F(SmartPayoutTest, SumsPastTheLargest64BitNumberStopThere) {
  SspTrace trace;
  for (int emptying = 0; emptying < 2400; ++emptying) {
    // The levels are set again before each emptying because 0xB4 clears them. Each of the 2400
    // emptyings then adds the full amount, and the sum stops at the 64-bit limit.
    trace.exchange(kAllLevels, fullestLevelsReply()).exchange(kPoll, pollReply({notesEvent(0xB4, {})}));
  }
  EXPECT_THAT(reportOf(trace.binary()),
              Contains("2400 Smart Emptied \t(0xb4) " + std::string(kLargestAmountText)));
}
