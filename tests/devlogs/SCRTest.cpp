/*
 * Tests the SCR analyser by building binary recycler traces from byte helpers and checking the
 * report lines it writes. The helpers lay out omnibus, extended and auxiliary commands and
 * replies, each with its control byte and an optional acknowledge toggle in bit 0. They put status
 * flags, note counts and note descriptors at the byte offsets the analyser reads. SCRTest hands
 * the file name SCR30.log to the AnalyserTest fixture, whose reportOf and expectReportInEveryForm
 * run the analyser on a built trace. The cases cover a whole day, both toggles, jams, rejections,
 * descriptor parsing and replies cut short.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "suite/devlogs/SCR.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// Control bytes, with and without the acknowledge toggle.
constexpr std::uint8_t kOmnibus = 0x10;
// Bit 0 of each base value is clear, so toggled can set it: 0x30 becomes 0x31.
constexpr std::uint8_t kAuxiliary = 0x30;
constexpr std::uint8_t kExtended = 0x38;

// A note descriptor: currency, base value, exponent sign and exponent.
Bytes descriptor(std::string_view currency, int base, char sign, int exponent) {
  // The result is nine bytes: three currency letters, three base digits, the sign and two exponent
  // digits. For example, "EUR", 200, '-', 1 gives the text EUR200-01.
  Bytes bytes(currency.begin(), currency.end());
  // The base must lie in 0..999 to fit three digits; 5 gives '0', '0', '5'.
  for (const int digit : {base / 100, base / 10 % 10, base % 10}) {
    bytes.push_back(static_cast<std::uint8_t>('0' + digit));
  }
  bytes.push_back(static_cast<std::uint8_t>(sign));
  bytes.push_back(static_cast<std::uint8_t>('0' + exponent / 10));
  bytes.push_back(static_cast<std::uint8_t>('0' + exponent % 10));
  return bytes;
}

// These descriptors are worth five, ten and twenty euros, since 1e1 = 10 and 200e-1 = 20. The
// report prints them as 5.00, 10.00 and 20.00 EUR.
const Bytes kFive = descriptor("EUR", 5, '+', 0);
const Bytes kTen = descriptor("EUR", 1, '+', 1);
const Bytes kTwenty = descriptor("EUR", 200, '-', 1);
// Nine zero bytes hold no currency letters or digits, so a note stacked with this descriptor is
// listed as Unknown.
const Bytes kUnknownNote(9, 0);

// Only bit 0 changes, and only when toggle is true.
std::uint8_t toggled(std::uint8_t control, bool toggle) {
  return static_cast<std::uint8_t>(control | (toggle ? 1 : 0));
}

Bytes omnibusCommand(bool toggle = false) { return {toggled(kOmnibus, toggle), 0x7F, 0x10, 0x00}; }

// An omnibus reply with its status bytes DATA1 and DATA2 (DATA0: idling).
Bytes omnibusReply(std::uint8_t data1, std::uint8_t data2, bool toggle = true) {
  // DATA1 sits at index 2 and DATA2 at index 3, so omnibusReply(0x06, 0x40) carries 0x06 and 0x40
  // there; the other bytes are the same in every reply.
  return {toggled(kOmnibus, toggle), 0x01, data1, data2, 0x00, 0x00, 0x12};
}

// The subtype at index 1 picks the request: the replies built for them show 0x13 asks for a note
// count, 0x17 for a status and 0x1A for missing notes. noteType at index 5 names the type a count
// asks for.
Bytes extendedCommand(std::uint8_t subtype, bool toggle = false, std::uint8_t noteType = 0) {
  return {toggled(kExtended, toggle), subtype, 0x7F, 0x10, 0x00, noteType};
}

// An extended status reply: DATA0, the recycler flags (byte 8), the note flags (byte 9), then
// the note's descriptor at byte 11.
Bytes extendedStatus(std::uint8_t data0, std::uint8_t recycler, std::uint8_t flags, const Bytes& note,
                     bool toggle = true) {
  // Zeros fill indices 3..7 and 10, which places the descriptor at 11; with kTen the reply is 20
  // bytes long.
  return join({{toggled(kExtended, toggle), 0x17, data0, 0, 0, 0, 0, 0, recycler, flags, 0}, note});
}

// kEscrowed and kStackedBit go in DATA0, kIntoRecycler in the recycler byte, and kPaidOut and
// kMissingReport in the note flags. That is why kIntoRecycler and kMissingReport can both be 0x08.
constexpr std::uint8_t kEscrowed = 0x04;
constexpr std::uint8_t kStackedBit = 0x10;
constexpr std::uint8_t kIntoRecycler = 0x08;
constexpr std::uint8_t kPaidOut = 0x01;
constexpr std::uint8_t kMissingReport = 0x08;

// The count of one note type: byte 10 the count, byte 12 the type, the descriptor at 13.
Bytes noteCountReply(std::uint8_t type, std::uint8_t count, const Bytes& note) {
  // The reply always carries the toggle bit. noteCountReply(4, 9, kTwenty) is 22 bytes, with 9 at
  // index 10 and 4 at index 12.
  return join({{kExtended | 1, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, count, 0, type}, note});
}

// The code at index 3 picks what is asked, as scrDay's report shows: 0x04 the device, 0x05 the
// serial number, 0x07 the firmware, 0x09 the data block and 0x0A the usage counters.
Bytes auxiliaryCommand(std::uint8_t code, bool toggle = false) { return {toggled(kAuxiliary, toggle), 0, 0, code}; }

// The reply is the control byte without its toggle, then the text, then a closing zero byte.
Bytes auxiliaryReply(std::string_view text) { return join({{kAuxiliary}, Bytes(text.begin(), text.end()), {0}}); }

// Usage counters: four counters of eight hexadecimal digits from data byte 49.
Bytes usageReply(std::initializer_list<std::uint32_t> counters) {
  // Index 0 holds the control byte and indices 1..48 hold zeros, so the first digit lands at index
  // 49.
  Bytes reply(49, 0);
  reply[0] = kAuxiliary;
  for (const std::uint32_t counter : counters) {
    // Each digit is a raw nibble from 0 to 15, not an ASCII character; the counter 0x10 gives
    // 0,0,0,0,0,0,1,0.
    for (int shift = 28; shift >= 0; shift -= 4) reply.push_back(static_cast<std::uint8_t>(counter >> shift & 0xF));
  }
  return reply;
}

class SCRTest : public AnalyserTest<SCR> {
 protected:
  SCRTest() : AnalyserTest("SCR30.log") {}
};

// A day of the recycler: identity, the first note counts, status bits rising and falling,
// notes credited, recycled, stacked and paid out, missing notes and time-outs.
ScrTrace scrDay() {
  ScrTrace trace;
  // Identity queries repeated under the other toggle still give one report line each. The usage
  // counters 1 + 2 + 3 + 16 give Total Note Cycles 22. The two omnibus exchanges with an empty
  // reply are the two communication time-outs.
  trace.exchange(auxiliaryCommand(0x04), auxiliaryReply("SCR Advance"))
      .exchange(auxiliaryCommand(0x04, true), auxiliaryReply("SCR Advance"))
      .exchange(auxiliaryCommand(0x05), auxiliaryReply("12345678"))
      .exchange(auxiliaryCommand(0x05, true), auxiliaryReply("12345678"))
      .exchange(auxiliaryCommand(0x07), auxiliaryReply("286101040 with more"))
      .exchange(auxiliaryCommand(0x09), auxiliaryReply("286102002"))
      .exchange(auxiliaryCommand(0x0A), usageReply({1, 2, 3, 0x10}))
      .exchange(extendedCommand(0x02), {kExtended})
      .exchange(extendedCommand(0x13, true, 1), noteCountReply(1, 10, kFive))
      .exchange(extendedCommand(0x13, false, 2), noteCountReply(2, 0, kTen))
      .exchange(extendedCommand(0x13, true, 3), noteCountReply(4, 9, kTwenty))
      .exchange(extendedCommand(0x13, false, 3), noteCountReply(3, 5, kTwenty))
      .exchange(omnibusCommand(), omnibusReply(0x00, 0x41))
      .exchange(omnibusCommand(true), omnibusReply(0x06, 0x40, false))
      .exchange(omnibusCommand(), omnibusReply(0x06, 0x44))
      .exchange(omnibusCommand(true), omnibusReply(0x08, 0x04, false))
      .exchange(omnibusCommand(), omnibusReply(0x04, 0x00))
      .exchange(extendedCommand(0x17), extendedStatus(kEscrowed, 0, 0, kTen))
      .exchange(extendedCommand(0x17, true), extendedStatus(kEscrowed, 0, 0, kTen, false))
      .exchange(extendedCommand(0x15), extendedStatus(kEscrowed, 0, 0, kTen))
      .exchange(extendedCommand(0x17, true), extendedStatus(kStackedBit, kIntoRecycler, 0, kTen, false))
      .exchange(extendedCommand(0x17), extendedStatus(kEscrowed, 0, 0, kTwenty))
      .exchange(extendedCommand(0x17, true), extendedStatus(kStackedBit, 0, 0, kTwenty))
      .exchange(extendedCommand(0x17), extendedStatus(kStackedBit, 0, 0, kUnknownNote))
      .exchange(extendedCommand(0x17, true), extendedStatus(0, 0, kPaidOut | kMissingReport, kFive))
      .exchange(extendedCommand(0x1A), {kExtended, 0x1A, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3})
      .exchange(omnibusCommand(), {}, 0)
      .exchange(omnibusCommand(), {}, 0)
      .exchange(omnibusCommand(), omnibusReply(0x00, 0x00));
  return trace;
}

}  // namespace

TEST_F(SCRTest, AWholeDayGivesItsWholeReportInEitherForm) {
  // "(100%) of 2" sets the two rejections against the two credited notes listed at the end.
  const std::vector<std::string> expected = {
      "Device SCR Advance",
      "Serial Number 12345678",
      "Firmware 286101040",
      "DataBlock 286102002",
      "Total Note Cycles 22",
      "",
      "Events...",
      "\t   2 Notes rejected (100%) of 2.",
      "",
      "Errors...",
      "\t   2 Jammed.",
      "\t   1 Failures.",
      "\t   2 Comunication TimeOut.",
      "\t   1 Type 2 Notes missing.",
      "\t   3 Type 7 Notes missing.",
      "\t   1 Stacker Full.",
      "\t   1 PowerUp.",
      "\t   1 Bill Path Opened.",
      "\t   1 Missing Note Report.",
      "",
      "Initial Notes...",
      "\t  10   5.00 EUR",
      "Recicled Notes...",
      "\t   1  10.00 EUR",
      "Stacked Notes...",
      "\t   1 Unknown ",
      "\t   1  20.00 EUR",
      "Dispensed Notes...",
      "\t   1   5.00 EUR",
      "Final Notes...",
      "\t   1  10.00 EUR",
      "\t   5  20.00 EUR",
      "\t   9   5.00 EUR",
      "Credited Notes...",
      "\t   1  10.00 EUR",
      "\t   1  20.00 EUR",
  };
  // The same expected lines must come out of each form the fixture writes the trace in.
  expectReportInEveryForm(scrDay(), expected);
}

TEST_F(SCRTest, RepliesThatAllArrivedWithNoStatusBitGiveTheTitlesOnly) {
  // Every status byte is zero, so the report keeps its headings but has no counts, and with no
  // error it has no Errors... heading.
  ScrTrace trace;
  trace.exchange(auxiliaryCommand(0x04), auxiliaryReply("SCR"))
      .exchange(omnibusCommand(), omnibusReply(0, 0))
      .exchange(omnibusCommand(true), omnibusReply(0, 0, false));
  EXPECT_THAT(reportOf(trace.binary()),
              ElementsAreArray({"Device SCR", "", "Events...", "", "Initial Notes...", "Recicled Notes...",
                                "Stacked Notes...", "Dispensed Notes...", "Final Notes...", "Credited Notes..."}));
}

// Each control byte counts with either acknowledge toggle.
TEST_F(SCRTest, EveryControlByteIsReadWithEitherToggle) {
  for (const bool toggle : {false, true}) {
    ScrTrace trace;
    // The toggle goes on the command and the reply alike, so each pass tests one toggle end to
    // end.
    trace.exchange(auxiliaryCommand(0x05, toggle), auxiliaryReply("77"))
        .exchange(extendedCommand(0x17, toggle), extendedStatus(kEscrowed, 0, 0, kTen, toggle))
        .exchange(omnibusCommand(toggle), omnibusReply(0x02, 0, toggle));
    const auto report = reportOf(trace.binary());
    EXPECT_EQ(report.front(), "Serial Number 77") << toggle;
    EXPECT_THAT(report, Contains("\t   1 Notes rejected (100%) of 1.")) << toggle;
  }
}

TEST_F(SCRTest, AJamCountsWhenItBeginsAndTheBillPathWhenItCloses) {
  ScrTrace trace;
  // Five replies in a row with DATA1 0x04 are one continuing jam and count once.
  for (int i = 0; i < 5; ++i) trace.exchange(omnibusCommand(i % 2 == 1), omnibusReply(0x04, 0x40));
  // Clearing the status and then setting it again counts a second jam. The bill path counts only
  // when it closes, and the trace ends with it open again, so it counts once.
  trace.exchange(omnibusCommand(), omnibusReply(0x00, 0x00)).exchange(omnibusCommand(true), omnibusReply(0x04, 0x40));
  const auto report = reportOf(trace.binary());
  EXPECT_THAT(report, Contains("\t   2 Jammed."));
  EXPECT_THAT(report, Contains("\t   1 Bill Path Opened.")) << "the trace ends while it is open again";
}

TEST_F(SCRTest, RejectionsWithoutACreditShowNoShare) {
  ScrTrace trace;
  // With no credited note there is nothing to take a share of, so the line leaves out the
  // percentage.
  trace.exchange(omnibusCommand(), omnibusReply(0x02, 0)).exchange(omnibusCommand(), omnibusReply(0x02, 0));
  EXPECT_THAT(reportOf(trace.binary()), Contains("\t   2 Notes rejected."));
}

TEST_F(SCRTest, NoteDescriptorsAreReadWholeOrNotAtAll) {
  struct Case {
    Bytes descriptor;
    std::int64_t value;
    std::string currency;
  };
  // A value is base times ten to the signed exponent, in cents. EUR 500-02 is 5 units, giving 500.
  // EUR 999+04 is 9990000 units, giving 999000000. At +05 the result would be 9990000000, past the
  // 32-bit limit, so no note is read and the currency stays empty.
  const std::vector<Case> cases = {
      {descriptor("EUR", 5, '+', 0), 500, "EUR"},
      {descriptor("USD", 100, '+', 0), 10000, "USD"},
      {descriptor("EUR", 500, '-', 2), 500, "EUR"},
      {descriptor("GBP", 1, '-', 3), 0, "GBP"},  // a tenth of a cent, cut to nothing
      {descriptor("EUR", 999, '+', 4), 999000000, "EUR"},
      {descriptor("EUR", 999, '+', 5), 0, ""},  // past 2^31 - 1
      {descriptor("EUR", 1, '+', 99), 0, ""},
      {Bytes{'E', 'U', 'R', '0', 'x', '5', '+', '0', '0'}, 0, ""},
      {Bytes{'E', 'U', 'R', '0', '0', '5', '+', '0', ' '}, 0, ""},
      {Bytes{0, 'U', 'R', '0', '0', '5', '+', '0', '0'}, 0, ""},
      {Bytes{'E', 'U', 'R', '0', '0', '5', '+', '0'}, 0, ""},  // cut short by the record's end
  };
  for (const Case& c : cases) {
    TraceRecord record;
    // Two leading bytes put the descriptor at offset 2, the position passed to NoteAt.
    for (const std::uint8_t byte : join({{0, 0}, c.descriptor})) record.append(byte);
    const SCR::Note note = SCR::NoteAt(record, 2);
    EXPECT_EQ(note.value, c.value) << std::string(c.descriptor.begin(), c.descriptor.end());
    EXPECT_EQ(note.currency, c.currency) << std::string(c.descriptor.begin(), c.descriptor.end());
  }
}

// Indexes and lengths taken from trace bytes that the reply does not back are passed over.
TEST_F(SCRTest, CutShortRepliesCountNothing) {
  struct Case {
    const char* what;
    Bytes command;
    Bytes reply;
    const char* unexpected;
  };
  // Each reply stops just before a byte the analyser needs, and unexpected is text the report
  // would show if that byte had been read. The usage reply of 56 bytes ends inside the first
  // counter, which needs indices 49..56. The 11-byte note count holds its count at index 10 but
  // not its type at index 12.
  const std::vector<Case> cases = {
      {"an omnibus reply without DATA2", omnibusCommand(), {kOmnibus | 1, 0x01, 0x06}, "Notes rejected"},
      {"an extended status without its flags", extendedCommand(0x17), {kExtended | 1, 0x17, kEscrowed, 0, 0}, "\t   1"},
      {"a note count without its type",
       extendedCommand(0x13),
       {kExtended | 1, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 7},
       "\t   7"},
      {"missing notes cut short", extendedCommand(0x1A), {kExtended | 1, 0x1A, 0, 0, 0, 0, 0, 0, 4}, "Type 2"},
      {"usage counters cut short", auxiliaryCommand(0x0A), Bytes(56, 1), "Total Note Cycles"},
  };
  for (const Case& c : cases) {
    ScrTrace trace;
    trace.exchange(c.command, c.reply);
    // The check fails if any report line contains the text.
    EXPECT_THAT(reportOf(trace.binary()), Not(Contains(HasSubstr(c.unexpected)))) << c.what;
  }
}
