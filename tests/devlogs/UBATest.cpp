/*
 * Tests the UBA analyser's report on ID003 traces built with UbaTrace. Replies to the status
 * request 0x11 carry the note states and error states the report counts, an escrow state with its
 * escrow code, a stacked one with its box. Commands beginning F0 20 reach the recycler for its
 * firmware, counters, box denominations and levels, and the 0x8A reply maps escrow codes to
 * values. Tests compare the whole report, or the lines of one section found by its title.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "suite/devlogs/UBA.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

const Bytes kStatusRequest = {0x11};
const Bytes kCurrencyRequest = {0x8A};

// A recycler command's reply repeats these three bytes, so its data starts at byte 3.
Bytes recyclerCommand(std::uint8_t code) { return {0xF0, 0x20, code}; }

// A recycler reply: its command's three bytes, then the data.
Bytes recyclerReply(std::uint8_t code, const Bytes& data) { return join({{0xF0, 0x20, code}, data}); }

// Unlike the fixture's one-argument textReply, this reply starts with the command's own code, not
// 0xF0.
Bytes textReply(std::uint8_t code, std::string_view text) { return join({{code}, Bytes(text.begin(), text.end())}); }

// One byte per box from data byte 3, every second byte.
Bytes perBox(std::uint8_t box1, std::uint8_t box2, std::uint8_t box3, std::uint8_t box4) {
  // Each box byte sets bit n-1 for denomination n. So 0x02 is denomination 2, escrow code 0x62,
  // and 0x08 is denomination 4.
  return {box1, 0, box2, 0, box3, 0, box4};
}

// Entries of escrow code, country, base and exponent.
Bytes currencies(std::initializer_list<Bytes> entries) { return join({{0x8A}, join(entries)}); }

// The country byte the report shows as EUR. An entry's value is base times ten to the exponent, so
// {0x62, kEuro, 1, 1} is 10.00 EUR.
constexpr std::uint8_t kEuro = 0xE0;

class UBATest : public AnalyserTest<UBA> {
 protected:
  UBATest() : AnalyserTest("UBA00.log") {}
};

// A day of the acceptor: a note credited before the currencies are known, identity and
// recycler counters, box denominations and levels, notes recycled, stacked, paid out and
// collected, error states and time-outs, and the boxes' last levels.
UbaTrace ubaDay() {
  UbaTrace trace;
  // The note escrowed as 0x64 before any currency reply is credited as '0.04 cha', its
  // denomination number in hundredths. Boxes 1 and 3 both hold denomination 2 (10 EUR), so their
  // first levels 10 and 20 give 30 initial notes and their last levels 9 and 18 give 27. The three
  // time-outs in a row count once and the fourth once more, making two. 0x45 also makes two, since
  // 0x11 breaks its run.
  trace.exchange(kStatusRequest, {0x13, 0x64})
      .exchange(kStatusRequest, {0x15})
      .exchange({0x88}, textReply(0x88, "UBA-10-SS V1.23"))
      .exchange({0x91}, textReply(0x91, "BOOT V2.01"))
      .exchange(recyclerCommand(0x93), recyclerReply(0x93, {'R', 'C', '-', '1', '.', '0'}))
      .exchange(recyclerCommand(0xA0), recyclerReply(0xA0, {120, 0, 0, 80, 0, 0, 5, 0, 0}))
      .exchange(kCurrencyRequest, currencies({{0x61, kEuro, 5, 0},
                                              {0x62, kEuro, 1, 1},
                                              {0x63, kEuro, 2, 1},
                                              {0x64, kEuro, 5, 1},
                                              {0x65, 0x12, 1, 2},
                                              {0x71, kEuro, 5, 0},
                                              {0x66, kEuro, 0, 0},
                                              {0x67, kEuro, 255, 255}}))
      .exchange(recyclerCommand(0x90), recyclerReply(0x90, perBox(0x02, 0x04, 0x02, 0x08)))
      .exchange(recyclerCommand(0xA2), recyclerReply(0xA2, perBox(10, 5, 20, 3)))
      .exchange(kStatusRequest, {0x11})
      .exchange(kStatusRequest, {0x13, 0x63})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x16, 0x02})
      .exchange(kStatusRequest, {0x13, 0x61})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x16, 0x00})
      .exchange(kStatusRequest, {0x13, 0x65})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x11})
      .exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x4B})
      .exchange(kStatusRequest, {0x43})
      .exchange(kStatusRequest, {}, 0)
      .exchange(kStatusRequest, {}, 0)
      .exchange(kStatusRequest, {}, 0)
      .exchange(join({recyclerCommand(0x4A), {0x01, 0x04}}), {0x4A})
      .exchange(kStatusRequest, {0x20})
      .exchange(kStatusRequest, {0x23})
      .exchange(kStatusRequest, {0x22, 0x01})
      .exchange(kStatusRequest, {}, 0)
      .exchange(recyclerCommand(0xA2), recyclerReply(0xA2, perBox(9, 6, 18, 2)));
  return trace;
}

}  // namespace

TEST_F(UBATest, AWholeDayGivesItsWholeReportInEitherForm) {
  // The 20 EUR note stacked into box 2 is recycled, and the 5 EUR note stacked into box 0 goes to
  // the cash box. The 10 EUR note collected from box 1 is listed with the stacked notes. The
  // payout from box 4 gives the dispensed 50 EUR note. The counters 120, 80 and 5 are the three
  // 3-byte fields of the 0xA0 reply, and 0x4B has no name, so it shows as its code.
  const std::vector<std::string> expected = {
      "Serial Number BOOT V2.01",
      "Firmware UBA-10-SS V1.23",
      "Recycler Firmware RC-1.0",
      "Recycled notes 120",
      "Dispensed notes 80",
      "Stacked recycled notes 5",
      "",
      "",
      "Errors...",
      "\t   2 Comunication TimeOut.",
      "\t   1 Stacker Full",
      "\t   2 Jam in Acceptor",
      "\t   1 0x4b",
      "",
      "Stats...",
      "\t     2 Enable (IDLING)",
      "\t     4 Escrow",
      "\t     4 Vend Valid",
      "\t     2 Stacked",
      "\t     1 Paying",
      "\t     1 Collected",
      "\t     1 Pay Valid",
      "",
      "Initial Notes...",
      "\t  30  10.00 EUR",
      "\t   5  20.00 EUR",
      "\t   3  50.00 EUR",
      "Recicled Notes...",
      "\t   1  20.00 EUR",
      "Stacked Notes...",
      "\t   1  10.00 EUR",
      "\t   1   5.00 EUR",
      "Dispensed Notes...",
      "\t   1  50.00 EUR",
      "Final Notes...",
      "\t  27  10.00 EUR",
      "\t   6  20.00 EUR",
      "\t   2  50.00 EUR",
      "Credited Notes...",
      "\t   1 100.00 UNK",
      "\t   1  20.00 EUR",
      "\t   1   0.04 cha",
      "\t   1   5.00 EUR",
  };
  // The same expected lines must hold for every form of the trace.
  expectReportInEveryForm(ubaDay(), expected);
}

TEST_F(UBATest, ATraceThatCannotBeReadGivesTheTitlesOnly) {
  // Nothing is read, so only the section titles and their blank separators remain.
  EXPECT_THAT(reportOf(""),
              ElementsAreArray({"", "Stats...", "", "Initial Notes...", "Recicled Notes...", "Stacked Notes...",
                                "Dispensed Notes...", "Final Notes...", "Credited Notes..."}));
}

TEST_F(UBATest, AnErrorStateRepeatedInARowCountsOnce) {
  UbaTrace trace;
  // 0x45 twice in a row counts once, and again after 0x11 breaks the run. 0x4B has no name, so it
  // shows as its code in lowercase hex.
  trace.exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x11})
      .exchange(kStatusRequest, {0x45})
      .exchange(kStatusRequest, {0x4B});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("\t   2 Jam in Acceptor"));
  EXPECT_THAT(report, Contains("\t   1 0x4b"));
  EXPECT_THAT(report, Contains("\t     1 Enable (IDLING)"));
}

TEST_F(UBATest, ACreditedNoteTakesTheValueAndCurrencyOfItsDenomination) {
  UbaTrace trace;
  // Country 0x12 is not the euro's, so the 500 of entry 0x63 shows as UNK, while the same value
  // under kEuro shows EUR.
  trace.exchange(kCurrencyRequest, currencies({{0x62, kEuro, 10, 0}, {0x63, 0x12, 5, 2}, {0x64, kEuro, 5, 2}}))
      .exchange(kStatusRequest, {0x13, 0x62})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x13, 0x63})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x13, 0x64})
      .exchange(kStatusRequest, {0x15});
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> credited(std::find(report.begin(), report.end(), "Credited Notes..."), report.end());
  EXPECT_THAT(credited,
              ElementsAreArray({"Credited Notes...", "\t   1  10.00 EUR", "\t   1 500.00 EUR", "\t   1 500.00 UNK"}))
      << "a country other than the euro's is UNKNOWN and its code, cut to three letters";
}

TEST_F(UBATest, AStackedNoteGoesToItsBoxOrToTheCashBox) {
  UbaTrace trace;
  // Here box n holds denomination n. Notes stacked into boxes 2 and 4 are recycled and stay among
  // the final notes; the one stacked into box 0 goes to the cash box. No currency reply comes, so
  // each note shows its denomination number in hundredths with 'cha'.
  trace.exchange(recyclerCommand(0x90), recyclerReply(0x90, perBox(0x01, 0x02, 0x04, 0x08)))
      .exchange(kStatusRequest, {0x13, 0x62})
      .exchange(kStatusRequest, {0x16, 0x02})
      .exchange(kStatusRequest, {0x13, 0x64})
      .exchange(kStatusRequest, {0x16, 0x04})
      .exchange(kStatusRequest, {0x13, 0x61})
      .exchange(kStatusRequest, {0x16, 0x00});
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> notes(std::find(report.begin(), report.end(), "Recicled Notes..."), report.end());
  EXPECT_THAT(notes, ElementsAreArray({"Recicled Notes...", "\t   1   0.02 cha", "\t   1   0.04 cha",
                                       "Stacked Notes...", "\t   1   0.01 cha", "Dispensed Notes...", "Final Notes...",
                                       "\t   1   0.02 cha", "\t   1   0.04 cha", "Credited Notes..."}));
}

TEST_F(UBATest, OnlyTheFirstLevelsFillTheInitialNotesAndBoxesOfOneDenominationAddUp) {
  UbaTrace trace;
  // Denomination 1 is 5 x 10^2 = 500 EUR and is held by boxes 1 and 2; box 4 holds denomination 2,
  // which has no currency entry. The levels that are all 0 are passed over. The first levels 3 and
  // 4 then give 7 initial notes, and the last levels 5 and 6 give 11.
  trace.exchange(kCurrencyRequest, currencies({{0x61, kEuro, 5, 2}}))
      .exchange(recyclerCommand(0x90), recyclerReply(0x90, perBox(0x01, 0x01, 0x00, 0x02)))
      .exchange(recyclerCommand(0xA2), recyclerReply(0xA2, perBox(0, 0, 0, 0)))
      .exchange(recyclerCommand(0xA2), recyclerReply(0xA2, perBox(3, 4, 0, 1)))
      .exchange(recyclerCommand(0xA2), recyclerReply(0xA2, perBox(5, 6, 1, 0)));
  const auto report = reportOf(trace.binary());
  const std::vector<std::string> initial(std::find(report.begin(), report.end(), "Initial Notes..."),
                                         std::find(report.begin(), report.end(), "Recicled Notes..."));
  EXPECT_THAT(initial, ElementsAreArray({"Initial Notes...", "\t   1   0.02 cha", "\t   7 500.00 EUR"}))
      << "the first levels above 0";
  const std::vector<std::string> final(std::find(report.begin(), report.end(), "Final Notes..."),
                                       std::find(report.begin(), report.end(), "Credited Notes..."));
  EXPECT_THAT(final, ElementsAreArray({"Final Notes...", "\t  11 500.00 EUR", "\t   1   0.08 cha"}));
}

// Escrow codes outside 0x61..0x70, boxes outside 1..4 and data the reply lacks are passed over:
// the one note credited (denomination 1) is then the only note anywhere.
TEST_F(UBATest, OutOfRangeAndCutShortDataCountNothing) {
  struct Case {
    const char* what;
    Bytes command;
    Bytes reply;
    std::string unexpected;
  };
  // Denomination 1 is in no box, so a stack, collection or payout naming a box outside 1 to 4 must
  // add no note line. 22 x 10^8 = 2,200,000,000 exceeds the largest 32-bit value, 2,147,483,647,
  // so that entry is dropped. Eight counter bytes are one short of three 3-byte fields.
  const std::vector<Case> cases = {
      {"stacked into box 5", kStatusRequest, {0x16, 0x05}, {}},
      {"stacked into box 255", kStatusRequest, {0x16, 0xFF}, {}},
      {"a stacked state without its box", kStatusRequest, {0x16}, {}},
      {"collected from box 0", kStatusRequest, {0x22, 0x00}, "0.00 cha"},
      {"collected from box 9", kStatusRequest, {0x22, 0x09}, "0.00 cha"},
      {"pay out from box 5", join({recyclerCommand(0x4A), {0x01, 0x05}}), {0x4A}, {}},
      {"a currency entry cut short", kCurrencyRequest, {0x8A, 0x61, kEuro, 1}, "EUR"},
      {"an escrow code below 0x61", kCurrencyRequest, currencies({{0x60, kEuro, 1, 0}}), "EUR"},
      {"an escrow code above 0x70", kCurrencyRequest, currencies({{0x71, kEuro, 1, 0}}), "EUR"},
      {"a value past 32 bits", kCurrencyRequest, currencies({{0x61, kEuro, 22, 8}}), "EUR"},
      {"recycler counters cut short", recyclerCommand(0xA0), recyclerReply(0xA0, {1, 0, 0, 2, 0, 0, 3, 0}), "notes "},
  };
  for (const Case& c : cases) {
    UbaTrace trace;
    trace.exchange(kStatusRequest, {0x13, 0x61})
        .exchange(kStatusRequest, {0x13, 0x80})  // an escrow code out of range: still denomination 1
        .exchange(c.command, c.reply)
        .exchange(kStatusRequest, {0x15});
    const auto report = reportOf(trace.binary());
    // Exactly one line of the credited note in the whole report means no case moved it or added
    // another.
    EXPECT_EQ(std::count(report.begin(), report.end(), "\t   1   0.01 cha"), 1) << c.what;
    if (!c.unexpected.empty()) {
      EXPECT_THAT(report, Not(Contains(HasSubstr(c.unexpected)))) << c.what;
    }
  }
}

TEST_F(UBATest, ANoteOfFiveHundredEurosShowsWhole) {
  UbaTrace trace;
  // 0x70 is the last escrow code accepted, giving 5 x 10^2 = 500 EUR. 50 x 10^2 gives 5000.00 for
  // 0x61.
  trace.exchange(kCurrencyRequest, currencies({{0x70, kEuro, 5, 2}, {0x61, kEuro, 50, 2}}))
      .exchange(kStatusRequest, {0x13, 0x70})
      .exchange(kStatusRequest, {0x15})
      .exchange(kStatusRequest, {0x13, 0x61})
      .exchange(kStatusRequest, {0x15});
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("\t   1 500.00 EUR"));
  EXPECT_THAT(report, Contains("\t   15000.00 EUR")) << "5,000.00 fills its seven characters";
}
