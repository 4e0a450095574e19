/*
 * Feeds controller logs to the DOLM analyser through AnalyserTest and compares the report lines it
 * builds. Each log line carries a clock stamp, a tick count and a keyword. The report gathers
 * family, versions, serial, machine id and cycle totals. It then lists counted errors, cashbox
 * errors, warnings, and commands with their summed amounts. It ends with operation times, measured
 * from a state change to 7 until the next DISABLED event. The tests pin down line endings, the
 * byte order mark, Windows-1252 bytes, the trimmed-mean threshold, overlapping operations, keyword
 * variants and overlong lines.
 */
#include "suite/devlogs/DOLM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "tests/devlogs/AnalyserTest.h"
#include "tests/devlogs/TraceFixtures.h"

using testing::Contains;
using testing::Not;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines of a controller log, each ended by `lineEnd`.
std::string logOf(const std::vector<std::string>& lines, std::string_view lineEnd = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(lineEnd);
  return text;
}

// One operation of `milliseconds`: a state change to 7 and the "disabled" event that ends it.
std::vector<std::string> operation(std::int32_t startTicks, std::int32_t milliseconds) {
  // Ticks are milliseconds and the clock stamp is 08:00:00 plus ticks/1000 seconds, so a start at
  // 100000 ticks is stamped 08:01:40.
  const std::int32_t endTicks = startTicks + milliseconds;
  return {stampedLine(8 * 3600 + startTicks / 1000, startTicks, "RAISEEVENT STATECHANGE A B 7 C D 1", ""),
          stampedLine(8 * 3600 + endTicks / 1000, endTicks, "RAISEEVENT DISABLED (0,OK)", "")};
}

class DOLMTest : public AnalyserTest<DOLM> {
 protected:
  DOLMTest() : AnalyserTest("dolm3.log") {}
};

// A day that touches every section: versions repeated in either letter case collapse to one, the
// four note numbers sum to 100, CASHBOX 1 twice counts 2 while CASHBOX 7 adds no line, and the
// DISABLED (50,INTERNAL) before the state change ends no operation.
const std::vector<std::string> kControllerDay = {
    "08:00:00-1000 NODRIX V1.2",
    "08:00:00-1010 nodrix V1.2",
    "08:00:00-1020 NODRIX V1.3",
    "08:00:01-1100 DATE 03/06/2024",
    "08:00:01-1110 SN:qz123456",
    "08:00:01-1120 MI:4711",
    "08:00:01-1130 TOTAL CYCLES COINS: 12",
    "08:00:01-1140 TOTAL NOTE CYCLES: 10 20 30 40",
    "08:00:02-2000 CMD RECEIVED: C_PAY 0|1500|0#",
    "08:00:02-2010 CMD RECEIVED: C_PAY 0|250|1#",
    "08:00:02-2020 CMD RECEIVED: C_TOTALIZE 0|2 000|1#",
    "08:00:02-2030 CMD RECEIVED: C_PAYSPECIFIC 0|500,1000|2,1|0#",
    "08:00:02-2040 CMD RECEIVED: C_STATUS",
    "08:00:02-2050 CMD RECEIVED:",
    "08:00:03-3000 CMD RESPONSE: C_PAY|0|E12|NOTE JAM#",
    "08:00:03-3010 CMD RESPONSE: C_GETNETWORK|1|a|b|c|d|e|f|g|h|i|j|k|2.70.3#",
    "08:00:03-3020 RESPONSE 0|0|E40|BAD COIN#",
    "08:00:03-3030 USB RESET",
    "08:00:03-3040 CASHBOX 1",
    "08:00:03-3050 CASHBOX 1",
    "08:00:03-3060 CASHBOX 3",
    "08:00:03-3070 CASHBOX 7",
    "08:00:04-4000 RAISEEVENT WARNING (12-LOW COINS)",
    "08:00:04-4010 RAISEEVENT DISABLED (50,INTERNAL)",
    "08:00:05-5000 RAISEEVENT STATECHANGE A B 7 C D 1",
    "08:00:07-7500 RAISEEVENT DISABLED (0,OK)",
    "08:00:07-7600 RAISEEVENT VALUEIN 1000",
    "08:00:07-7700 RAISEEVENT VALUEOUT 500",
    "08:00:08-8000 CMD RESPONSE: C_STATUS|0|E99",
};

// Error texts are capitalised and then lowered. A CMD RESPONSE keeps its trailing # while a plain
// RESPONSE drops it, E99 with no text leaves its bracket open, and USB RESET counts as error USB.
// Amounts are cents with two decimals: C_PAY counts both commands but totals 15.00, and C_TOTALIZE
// reads 2 000 as 20.00. The single operation runs from tick 5000 to 7500, 2.50s, and its maximum
// and minimum carry the end stamp 08:00:07.
const std::vector<std::string> kControllerDayReport = {
    "DOLM Version 3",
    "Date 03/06/2024",
    "Version V1.2,V1.3,V2.70.3",
    "Morvantile SN: QZ123456",
    "Machine ID: 4711",
    "Total Coin cicles: 12",
    "Total Note cicles: 100",
    "",
    "Errors",
    "     1 (E12 - Note jam#)",
    "     1 (E40 - Bad coin)",
    "     1 (E99 - ",
    "     1 (USB - Usb reset)",
    "",
    "Errors caixons",
    "     2 CashBox 1 is not detected.",
    "     1 CashBox 3 is not detected.",
    "",
    "Avisos",
    "     1 (12 - Low coins)",
    "",
    "Comandes",
    "        C_INTERNAL                   1",
    "        C_PAY                        2     15.00\x80",
    "        C_PAYSPECIFIC                1     20.00\x80",
    "        C_STATUS                     1",
    "        C_TOTALIZE                   1     20.00\x80",
    "",
    "    Average time operacion = 2.50s (1)",
    "    Maximum time operacion = 2.50s (08:00:07)",
    "    Minimum time operacion = 2.50s (08:00:07)",
    "    Operations with movement = 1",
};

}  // namespace

TEST_F(DOLMTest, AControllerDayGivesItsWholeReport) { EXPECT_EQ(reportOf(logOf(kControllerDay)), kControllerDayReport); }

TEST_F(DOLMTest, CrLfLinesAndTheByteOrderMarkReadLikePlainLines) {
  EXPECT_EQ(reportOf(std::string(kByteOrderMark) + logOf(kControllerDay, "\r\n")), kControllerDayReport);
}

// With no lines the report is only the family line and a blank line, and a lone byte order mark
// counts as no lines.
TEST_F(DOLMTest, AnEmptyLogReportsTheFamilyOnly) {
  EXPECT_EQ(reportOf(""), (std::vector<std::string>{"DOLM Version 3", ""}));
  EXPECT_EQ(reportOf(std::string(kByteOrderMark)), (std::vector<std::string>{"DOLM Version 3", ""}));
}

// Controller bytes are Windows-1252: the euro sign is byte 0x80 in the log and in the report,
// and letters are upper- and lower-cased only within A-Z.
TEST_F(DOLMTest, TheEuroSignIsWindows1252) {
  // 1250 cents becomes 12.50 followed by the 0x80 byte, and the C_PAY row is the report's
  // second-to-last line.
  const auto report = reportOf(logOf({"08:00:00-1000 CMD RESPONSE: C_PAY|0|E13|Saldo 5\x80 \xE9xito#",
                                      "08:00:00-1010 CMD RECEIVED: C_PAY 0|1250|0"}));
  EXPECT_THAT(report, Contains("     1 (E13 - Saldo 5\x80 \xE9xito#)"));
  EXPECT_THAT(report, Contains("        C_PAY                        1     12.50\x80"));
  EXPECT_EQ(platform::fromCp1252(report.at(report.size() - 2)).Right(6), wxString::FromUTF8("12.50€"));
}

// Operation i starts at i×100000 ticks and lasts i seconds, so 1 to 25 seconds average 13.00 and
// the trimmed mean is also 13.00. The longest ends at 2525000 ticks, stamped 08:42:05, and the
// shortest ends at 101000, stamped 08:01:41.
TEST_F(DOLMTest, OperationTimesShowTheTrimmedMeanFromTwentyOneOperations) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= 25; ++i) {
    for (const std::string& line : operation(i * 100000, i * 1000)) lines.push_back(line);
  }
  const auto report = reportOf(logOf(lines));
  // The last four lines are the time block, and the percentile line comes first among them once
  // there are at least 21 operations.
  const std::vector<std::string> times(report.end() - 4, report.end());
  EXPECT_EQ(times, (std::vector<std::string>{
                       "    Time operacion percentile(10) = 13.00s (5)",
                       "    Average time operacion = 13.00s (25)",
                       "    Maximum time operacion = 25.00s (08:42:05)",
                       "    Minimum time operacion = 1.00s (08:01:41)",
                   }));
}

// Twenty operations, one below that threshold, leave out the percentile line and show only the
// plain 2.00s average.
TEST_F(DOLMTest, TwentyOperationsShowNoTrimmedMean) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= 20; ++i) {
    for (const std::string& line : operation(i * 100000, 2000)) lines.push_back(line);
  }
  const auto report = reportOf(logOf(lines));
  EXPECT_THAT(report, Not(Contains(testing::HasSubstr("percentile"))));
  EXPECT_THAT(report, Contains("    Average time operacion = 2.00s (20)"));
}

// The second state change arrives while the first operation runs and is ignored, so the one
// operation spans ticks 1000 to 3500, 2.50s.
TEST_F(DOLMTest, AnOperationDoesNotStartWhileAnotherRuns) {
  const auto report = reportOf(logOf({
      "08:00:00-1000 RAISEEVENT STATECHANGE A B 7 C D 1",
      "08:00:01-2000 RAISEEVENT STATECHANGE A B 7 C D 1",
      "08:00:03-3500 RAISEEVENT DISABLED (0,OK)",
  }));
  EXPECT_THAT(report, Contains("    Average time operacion = 2.50s (1)"));
}

// A keyword case checks only that its expected line appears somewhere in the report, not where.
struct KeywordCase {
  const char* name;
  std::vector<std::string> lines;
  std::string expected;  // a line the report holds
};

TEST_F(DOLMTest, KeywordRules) {
  // Family 1 rows begin with a VELDRAS line because the family changes how later lines are read,
  // for example which word of a received command names it.
  const std::vector<KeywordCase> cases = {
      {"VELDRAS names family 1 and its version", {"08:00:00-1 VELDRAS 4.1"}, "Version 4.1"},
      {"MORVANTILE names family 2", {"08:00:00-1 MORVANTILE FW 2.3"}, "DOLM Version 2"},
      {"MORVANTILE's version is its third word", {"08:00:00-1 MORVANTILE FW 2.3"}, "Version 2.3"},
      {"a line without a blank is all payload, less its '='", {"=SN:77"}, "Morvantile SN: 77"},
      {"family 1 counts the fourth word of a received command",
       {"08:00:00-1 VELDRAS 4.1", "08:00:00-2 CMD RECEIVED: 12 C_CHARGE 100|0"},
       "        C_CHARGE                     1"},
      {"family 1 errors", {"08:00:00-1 VELDRAS 4.1", "08:00:00-1000 RAISEEVENT ERROR (12-NOTE JAM)"},
       "     1 (12 - Note jam)"},
      {"family 1 warnings", {"08:00:00-1 VELDRAS 4.1", "08:00:00-1000 RAISEEVENT WARNINGSYNC (13-LOW)"},
       "     1 (13 - Low)"},
      {"family 1 operations",
       {"08:00:00-1 VELDRAS 4.1", "08:00:00-1000 RAISEEVENT STATECHANGE 7", "08:00:01-1750 RAISEEVENT DISABLED"},
       "    Average time operacion = 0.75s (1)"},
      {"a smart hopper's total is the coin cycles", {"08:00:00-1 SMART HOPPER CYCLES: X 55"}, "Total Coin cicles: 55"},
      {"another smart device's total is the note cycles", {"08:00:00-1 SMART PAYOUT CYCLES: X 66"},
       "Total Note cicles: 66"},
      {"a short note total is its first number", {"08:00:00-1 TOTAL NOTE CYCLES: 70"}, "Total Note cicles: 70"},
      {"dates list once", {"08:00:00-1 DATE 1/1", "08:00:00-2 DATE 1/1", "08:00:00-3 DATE 2/1"}, "Date 1/1,2/1"},
  };
  for (const KeywordCase& row : cases) {
    EXPECT_THAT(reportOf(logOf(row.lines)), Contains(row.expected)) << row.name;
  }
}

TEST_F(DOLMTest, OverlongLinesAndPayloadsAreIgnoredWhole) {
  // The line is padded to 1023 characters before A CASHBOX 2, reaching 1034, and neither its
  // leading CASHBOX 0 nor its trailing CASHBOX 2 may count, which shows it is neither cut nor
  // split.
  std::string overlong = "08:00:00-1000 CASHBOX 0 ";
  overlong += std::string(1023 - overlong.size(), 'X') + "A CASHBOX 2";
  // A line whose payload after CASHBOX runs 300 bytes is dropped as well, while the ordinary
  // CASHBOX 3 line after it still counts.
  const std::string longPayload = "08:00:00-1000 CASHBOX 1 " + std::string(300, 'X');
  const auto report = reportOf(logOf({overlong, longPayload, "08:00:00-2000 CASHBOX 3"}));
  EXPECT_THAT(report, Contains("     1 CashBox 3 is not detected."));
  EXPECT_THAT(report, Not(Contains(testing::HasSubstr("CashBox 0"))));
  EXPECT_THAT(report, Not(Contains(testing::HasSubstr("CashBox 1"))));
  EXPECT_THAT(report, Not(Contains(testing::HasSubstr("CashBox 2"))));
}

TEST_F(DOLMTest, ALogBeginningWithACIsStillReadAsText) {
  // A first line holding only C must not stop the log being read as text: the serial on the next
  // line becomes the report's second line.
  EXPECT_EQ(reportOf("C\n08:00:00-1 SN:42\n").at(1), "Morvantile SN: 42");
}
