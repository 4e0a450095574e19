/*
 * Tests the text-trace parsers on single lines. The time stamp is read into a TraceRecord's
 * seconds and ticks, and hex tokens and bracketed decimal tokens into its data. StatusAfter finds
 * the status digit after a mark, and Ana::FormatTime turns a record's time back into text.
 */
#include "suite/devlogs/TraceText.h"

#include <gtest/gtest.h>

#include "suite/devlogs/Ana.h"
#include "tests/devlogs/TraceFixtures.h"

namespace {

// Only the first length bytes of the record's data count.
Bytes dataOf(const TraceRecord& record) { return Bytes(record.data.begin(), record.data.begin() + record.length); }

}  // namespace

TEST(TraceText, TimeOfDayComesFromFixedColumns) {
  struct Row {
    std::string line;
    std::int32_t seconds;
    std::int32_t ticks;
  };
  // Hours, minutes, seconds and ticks are read as C's %i reads them from columns 0, 3, 6 and 9,
  // and each is 0 when nothing reads. In '123:45:06-7', columns 3 and 6 hold ':', so only the
  // hours count: 123 x 3600 = 442800 seconds, with ticks -7. '1:02:03-5' is too short to reach
  // column 9, so its ticks stay 0.
  const std::vector<Row> rows = {
      {"08:09:07-250 TX 0x01", 29347, 250},
      {"00:00:00-0", 0, 0},
      {"23:59:59-0x10", 86399, 16},
      {"12:00:00-010 octal, as C's %i reads it", 43200, 8},
      {"12:00:00- -7", 43200, -7},
      {"08:0", 28800, 0},
      {"", 0, 0},
      {"99999999999999999999:99:99-99999999999999999999", -53333581, 1215752191},
      {"1:02:03-5", 3723, 0},
      {"123:45:06-7", 442800, -7},
      {"08:5x:1a-9", 29101, 9},
      {"08: 7:-3-1", 29217, 1},
      {"0a:0b:0c-1", 0, 1},
  };
  for (const Row& row : rows) {
    TraceRecord record;
    ParseTimeOfDay(record, row.line);
    EXPECT_EQ(record.seconds, row.seconds) << row.line;
    EXPECT_EQ(record.ticks, row.ticks) << row.line;
  }
}

// Numbers are read into 64 bits and held at the largest instead of overflowing; the record
// keeps their low 32 bits.
TEST(TraceText, TicksNearTheLimitOf64BitsAreExactUpToItAndHeldAtItBeyond) {
  struct Row {
    std::string ticks;
    std::int32_t low32;
  };
  // The largest 64-bit value has its low 32 bits all ones, which is -1. That value, and every
  // larger one in any base, reads as -1.
  const std::vector<Row> rows = {
      {"922337203685477580", -858993460},     {"9223372036854775806", -2},
      {"9223372036854775807", -1},            {"9223372036854775808", -1},
      {"123456789012345678901234", -1},       {"-9223372036854775808", 1},
      {"0x7ffffffffffffffe", -2},             {"0x8000000000000000", -1},
      {"0777777777777777777776", -2},         {"01000000000000000000000", -1},
  };
  for (const Row& row : rows) {
    TraceRecord record;
    ParseTimeOfDay(record, "00:00:00-" + row.ticks);
    EXPECT_EQ(record.ticks, row.low32) << row.ticks;
  }
}

TEST(TraceText, HexTokensAreZeroXAndTwoDigitsOfEitherCase) {
  TraceRecord record;
  // Each '0x' followed by two hex digits gives a byte, even inside '00x12'. '0XAA', '0xZZ' and the
  // one-digit '0x7' give nothing.
  ParseHexBytes("08:00:00-1000 0x1f 0XAA 0xAb 00x12 0xZZ 0x7", record);
  EXPECT_EQ(dataOf(record), (Bytes{0x1F, 0xAB, 0x12}));
}

TEST(TraceText, DecimalTokensFollowABracketAndKeepTheirLow8Bits) {
  TraceRecord record;
  // 300 keeps its low 8 bits, 44, and -1 gives 255. '[abc' still adds a 0 byte, and '[010]' reads
  // as octal 8.
  ParseDecimalBytes("08:00:00-1000 [1] [0x10] [010] [300] [-1] [abc [7", record);
  EXPECT_EQ(dataOf(record), (Bytes{1, 16, 8, 44, 255, 0, 7}));
}

TEST(TraceText, ALineWithMoreTokensThanARecordHoldsKeepsThe255First) {
  std::string line = "08:00:00-1000";
  for (int i = 0; i < 300; ++i) line += " 0x01";
  TraceRecord record;
  ParseHexBytes(line, record);
  EXPECT_EQ(record.length, 255);
  EXPECT_EQ(record.byte(255), 0) << "nothing is read beyond the record's length";
}

TEST(TraceText, StatusIsTheDigitAfterTheMark) {
  EXPECT_EQ(StatusAfter("08:00:00-1000 RX #6 0x00", "#"), 6);
  EXPECT_EQ(StatusAfter("08:00:00-1000 RX 0x00", "#"), 0);
  // The first mark in the line decides.
  EXPECT_EQ(StatusAfter("Status=5 =3", "="), 5);
  EXPECT_EQ(StatusAfter("08:00:00-1040 RX 0xF0 Status=3", "Status="), 3);
  // With nothing after the mark, the terminating '\0' is taken as the digit: '\0' - '0' is -48,
  // which is 208 as a byte.
  EXPECT_EQ(StatusAfter("08:00:00-1040 RX 0xF0 Status=", "Status="), static_cast<std::uint8_t>('\0' - '0'));
}

TEST(TraceText, FormatTimePrintsHoursMinutesSecondsAndTicks) {
  TraceRecord record;
  record.seconds = 3725;
  record.ticks = 512;
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(Ana::FormatTime(record), "01:02:05-512");
  EXPECT_EQ(Ana::FormatTime(TraceRecord{}), "00:00:00-0");
}
