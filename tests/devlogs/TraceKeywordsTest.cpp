/*
 * Checks that KeywordOfTrace picks the analyser and its title from a trace's file name. The rows
 * show a keyword matched in either case and anywhere inside the name, as in myscrlog and info. A
 * name holding two keywords goes to the one first in the table. Directory names are not searched,
 * so a path ending in '/' finds nothing.
 */
#include "suite/devlogs/TraceKeywords.h"

#include <gtest/gtest.h>

TEST(TraceKeywords, TheFirstWordOfTheTableInTheFileNameChoosesTheAnalyser) {
  struct Row {
    const char* path;
    std::optional<AnalyserKind> analyser;
    const char* title;
  };
  const Row rows[] = {
      {"/logs/Bulk13.log", AnalyserKind::Tavorino, "Coin Validator"},
      {"/logs/Hopper03.log", AnalyserKind::SmartHopper, "Coin Recycler"},
      {"/logs/Payout15.log", AnalyserKind::SmartPayout, "Note Validator"},
      {"/logs/SCR120.log", AnalyserKind::SCR, "Note Validator"},
      {"/logs/ZLT01.log", AnalyserKind::ZLT, "Coin Recycler"},
      {"/logs/NF43.log", AnalyserKind::NV11, "Note Validator"},
      {"/logs/dolm5.log", AnalyserKind::DOLM, "Nodrix"},
      {"/logs/UBA04.log", AnalyserKind::UBA, "Note Validator"},
      {"BULK_HOPPER.LOG", AnalyserKind::Tavorino, "Coin Validator"},
      {"/x/NFSCR1.LOG", AnalyserKind::SCR, "Note Validator"},
      {"/x/myscrlog.txt", AnalyserKind::SCR, "Note Validator"},
      {"/x/info.txt", AnalyserKind::NV11, "Note Validator"},
      {"/x/Hopper/trace.log", std::nullopt, ""},
      {"/x/report.txt", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"/x/Hopper/", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    const std::optional<TraceKeyword> found = KeywordOfTrace(row.path);
    // This is an assert, so a row whose presence differs stops before the optional is
    // dereferenced.
    ASSERT_EQ(found.has_value(), row.analyser.has_value()) << row.path;
    if (!found) continue;
    EXPECT_EQ(found->analyser, *row.analyser) << row.path;
    EXPECT_EQ(found->title, row.title) << row.path;
  }
}

TEST(TraceKeywords, ALongPathStillGivesItsName) {
  // A 300-character directory stands ahead of the name.
  const std::string path = "/" + std::string(300, 'd') + "/Hopper03.log";
  ASSERT_TRUE(KeywordOfTrace(path));
  EXPECT_EQ(KeywordOfTrace(path)->analyser, AnalyserKind::SmartHopper);
}
