/*
 * Tests the list-column width functions against tables of cases. shareWidth splits a width alike
 * over the shown columns, but no column gets less than its text needs. cutAlike cuts needs that
 * exceed the width down to a common level, keeping floors while they fit. shareOrCutTexts keeps
 * the figure columns' room and makes the other texts give way, and fitToNeeds widens columns from
 * their design widths. charactersBeforeEllipsis counts the characters that fit beside an ellipsis.
 */
#include "monitor/foundation/ColumnShares.h"

#include <gtest/gtest.h>

namespace {

struct ShareCase {
  const char* name;
  int width;
  std::vector<int> needs;
  std::vector<bool> shown;
  std::vector<int> widths;
};

TEST(ColumnSharesTest, ShownColumnsShareAlikeAndNoneIsNarrowerThanItsText) {
  const std::vector<bool> four(4, true);
  // 14625 / 6 is 2437.5 and 10 / 4 is 2.5: halves go to the even number, 2438 and 2. With needs
  // {300, 240}, 300 takes its need, leaving 700 / 3 = 233 each. That is less than 240, so 240
  // takes its need too, and the last two share 460 as 230 each. A negative width gives zeros, and
  // missing needs count as zero.
  const std::vector<ShareCase> cases = {
      {"texts that fit their share", 14625, {0, 100, 0, 2000, 0, 0}, std::vector<bool>(6, true),
       {2438, 2438, 2438, 2438, 2438, 2438}},
      {"a half goes to the even", 10, {0, 0, 0, 0}, four, {2, 2, 2, 2}},
      {"a wide text takes what it needs", 1000, {300, 0, 0, 0}, four, {300, 233, 233, 233}},
      {"what it takes narrows another below its text", 1000, {300, 240, 0, 0}, four, {300, 240, 230, 230}},
      {"a hidden column takes nothing, whatever its text", 1000, {0, 900, 0, 0}, {true, false, true, true},
       {333, 0, 333, 333}},
      {"texts wider than the whole", 500, {300, 300, 10}, {true, true, true}, {300, 300, 10}},
      {"a window too small", -50, {0, 0}, {true, true}, {0, 0}},
      {"columns measured before no text", 1000, {}, four, {250, 250, 250, 250}},
      {"no columns", 1000, {}, {}, {}},
  };
  for (const ShareCase& row : cases) {
    EXPECT_EQ(monitor::shareWidth(row.width, row.needs, row.shown), row.widths) << row.name;
  }
}

struct CutCase {
  const char* name;
  int width;
  std::vector<int> needs;
  std::vector<int> floors;
  std::vector<bool> shown;
  std::vector<int> widths;
};

TEST(ColumnSharesTest, TextsWiderThanTheWholeAreCutAlikeNoneBelowItsFloorWhileTheFloorsFit) {
  const std::vector<bool> three(3, true);
  // {100, 500, 500} at 900: 100 keeps its need and the rest share 800 as 400 each. A floor of 400
  // keeps 400, leaving 250 each. A floor of 600 is capped at its need of 200, leaving 350 each.
  // Floors {400, 200, 50} total 650, more than 300: 50 stays, and the other two split 250 as 125
  // each. At width 10, the levels are 3, 3, 3 with one unit over, which goes to the first column.
  const std::vector<CutCase> cases = {
      {"cut to a level alike", 900, {500, 500, 500}, {}, three, {300, 300, 300}},
      {"a column needing less keeps its need", 900, {100, 500, 500}, {}, three, {100, 400, 400}},
      {"a floor above the level is kept", 900, {500, 500, 500}, {400, 0, 0}, three, {400, 250, 250}},
      {"a floor is never more than the need", 900, {200, 500, 500}, {600, 0, 0}, three, {200, 350, 350}},
      {"floors that cannot all fit are cut alike", 300, {500, 500, 500}, {400, 200, 50}, three, {125, 125, 50}},
      {"the odd units go to the first at the level", 10, {9, 9, 9}, {}, three, {4, 3, 3}},
      {"a hidden column takes nothing, whatever its text", 600, {500, 900, 500}, {}, {true, false, true},
       {300, 0, 300}},
      {"needs that fit are kept", 1000, {100, 200}, {}, {true, true}, {100, 200}},
      {"a window too small", -50, {100, 100}, {50, 50}, {true, true}, {0, 0}},
      {"no columns", 1000, {}, {}, {}, {}},
  };
  for (const CutCase& row : cases) {
    EXPECT_EQ(monitor::cutAlike(row.width, row.needs, row.floors, row.shown), row.widths) << row.name;
  }
}

struct FigureCase {
  const char* name;
  int width;
  std::vector<int> texts;
  std::vector<int> headings;
  std::vector<bool> shown;
  std::vector<int> figures;
  std::vector<int> widths;
};

// The lists' columns: where the texts fit they share the width; where they do not, the figures
// keep what their texts take, the first first, and the other texts give way alike.
TEST(ColumnSharesTest, WhereTheTextsDoNotFitTheFiguresKeepTheirRoomAndTheOtherTextsGiveWay) {
  const std::vector<bool> four(4, true);
  // Figure columns are listed in the order they keep their room. In the second row, figures 3 and
  // 0 keep 150 and 200, and the other two split 650 as 325 each. At width 600, 250 is left, and
  // the headings of 200 and 50 act as floors. At width 300, figure 3 keeps 150; figure 0 needs 200
  // and does not fit, so it is hidden, and the texts split 150 as 75 each.
  const std::vector<FigureCase> cases = {
      {"texts that fit share the width", 1000, {100, 300, 100, 100}, {50, 50, 50, 50}, four, {0, 3},
       {233, 300, 233, 233}},
      {"the figures keep theirs, the texts are cut alike", 1000, {200, 900, 700, 150}, {50, 50, 50, 50}, four, {3, 0},
       {200, 325, 325, 150}},
      {"a text needing less than the others' share keeps its need", 1000, {200, 900, 100, 150}, {50, 50, 50, 50},
       four, {3, 0}, {200, 550, 100, 150}},
      {"no text narrower than its heading while the headings fit", 600, {200, 900, 700, 150}, {50, 200, 50, 50}, four,
       {3, 0}, {200, 200, 50, 150}},
      {"a figure with no room left is hidden, the first kept", 300, {200, 900, 700, 150}, {50, 50, 50, 50}, four,
       {3, 0}, {0, 75, 75, 150}},
      {"a hidden column gets nothing, a hidden figure too", 1000, {200, 900, 700, 150}, {50, 50, 50, 50},
       {true, true, false, false}, {3, 0}, {200, 800, 0, 0}},
      {"a window too small", -50, {200, 900}, {50, 50}, {true, true}, {0}, {0, 0}},
  };
  for (const FigureCase& row : cases) {
    // The headings go first in the pair, as the texts' floors.
    EXPECT_EQ(monitor::shareOrCutTexts(row.width, {row.headings, row.texts}, row.shown, row.figures), row.widths)
        << row.name;
  }
}

TEST(ColumnSharesTest, ACutTextKeepsTheCharactersThatFitBesideItsEllipsis) {
  // Each extent reads as the width of the first n characters. With an ellipsis of 8, n fits while
  // extent + 8 is within the room: 20 + 8 = 28 fits in 35, but 30 + 8 = 38 does not.
  const std::vector<int> extents{10, 20, 30, 40};
  EXPECT_EQ(monitor::charactersBeforeEllipsis(extents, 8, 35), 2);
  EXPECT_EQ(monitor::charactersBeforeEllipsis(extents, 8, 38), 3) << "to the pixel";
  EXPECT_EQ(monitor::charactersBeforeEllipsis(extents, 8, 17), 0) << "the ellipsis alone";
  EXPECT_EQ(monitor::charactersBeforeEllipsis(extents, 8, 5), 0) << "no room even for the ellipsis";
  EXPECT_EQ(monitor::charactersBeforeEllipsis({}, 8, 100), 0) << "no text";
}

struct FitCase {
  const char* name;
  std::vector<int> design;
  std::vector<int> needs;
  std::vector<int> widths;
};

TEST(ColumnSharesTest, ColumnsWidenToTheirTextsTakingFromColumnsWithRoomToSpare) {
  // {100, 200, 200} with needs {160, 50, 50}: column 0 lacks 60, and the two roomy columns give 30
  // each, ending at 170. With needs {220, 180, 50}, column 1 can spare only 20, so column 2 gives
  // the other 100. For 103 from two equal columns, the 3 units split as 2 from the first and 1
  // from the second. When nothing is spare, the total grows instead, and a column designed at 0
  // stays hidden.
  const std::vector<FitCase> cases = {
      {"every text fits its design", {100, 200, 300}, {50, 200, 10}, {100, 200, 300}},
      {"columns measured before no text", {100, 200, 300}, {}, {100, 200, 300}},
      {"the roomy columns give alike", {100, 200, 200}, {160, 50, 50}, {160, 170, 170}},
      {"a column gives no more than its room", {100, 200, 200}, {220, 180, 50}, {220, 180, 100}},
      {"an odd unit comes from the first of equals", {100, 100, 100}, {103, 0, 0}, {103, 98, 99}},
      {"no room left: the total grows by what is lacking", {100, 100, 100}, {150, 120, 100}, {150, 120, 100}},
      {"a hidden column stays hidden, whatever its text", {0, 100, 100}, {500, 0, 0}, {0, 100, 100}},
      {"no columns", {}, {}, {}},
  };
  for (const FitCase& row : cases) {
    EXPECT_EQ(monitor::fitToNeeds(row.design, row.needs), row.widths) << row.name;
  }
}

}  // namespace
