#include "monitor/queue/GridScrolling.h"

#include <gtest/gtest.h>

namespace {

using monitor::GridScroll;
using monitor::ScrollKey;

TEST(GridScrolling, EnablingFollowsTheTopRowTheRowsAndThePage) {
  struct Case {
    GridScroll grid;
    bool up;
    bool down;
  };
  const Case cases[] = {
      {{1, 1, 9}, false, false},     // header row alone
      {{1, 2, 9}, false, false},     // one data row
      {{1, 2, 0}, false, true},      // one data row and no page: the Part's own arithmetic
      {{1, 101, 9}, false, true},    // 100 rows at the top
      {{10, 101, 9}, true, true},
      {{91, 101, 9}, true, true},    // the last page starts at 91: 91 + 9 = 100
      {{92, 101, 9}, true, false},
      {{100, 101, 9}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.grid.top << ", rows " << c.grid.rows << ", page " << c.grid.page);
    EXPECT_EQ(monitor::scrollEnabling(c.grid), (monitor::ScrollEnabling{c.up, c.down}));
  }
}

TEST(GridScrolling, PagesStopAtTheFirstAndTheLastRow) {
  GridScroll grid{1, 101, 9};
  grid.top = monitor::pageDown(grid);
  EXPECT_EQ(grid.top, 10);
  grid.top = monitor::pageUp(grid);
  EXPECT_EQ(grid.top, 1);
  EXPECT_EQ(monitor::pageUp(grid), 1);
  EXPECT_EQ(monitor::pageDown({95, 101, 9}), 100);  // asks for the last row; the grid clamps it
  EXPECT_EQ(monitor::pageDown({100, 101, 9}), 100);
  EXPECT_EQ(monitor::pageUp({5, 101, 9}), 1);
  EXPECT_EQ(monitor::pageDown({1, 2, 9}), 1);
}

TEST(GridScrolling, ArrowKeysMoveOneRowAndAreLeftToTheGridAtTheEnds) {
  struct Case {
    GridScroll grid;
    ScrollKey key;
    std::optional<int> top;
  };
  const Case cases[] = {
      {{1, 101, 9}, ScrollKey::Up, std::nullopt},
      {{2, 101, 9}, ScrollKey::Up, 1},
      {{1, 101, 9}, ScrollKey::Down, 2},
      {{99, 101, 9}, ScrollKey::Down, 100},
      {{100, 101, 9}, ScrollKey::Down, std::nullopt},
      {{1, 2, 9}, ScrollKey::Down, std::nullopt},
      {{1, 1, 9}, ScrollKey::Down, std::nullopt},
      {{5, 101, 9}, ScrollKey::Other, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.grid.top << ", rows " << c.grid.rows);
    EXPECT_EQ(monitor::keyStep(c.grid, c.key), c.top);
  }
}

TEST(GridScrolling, PageIsTheWholeRowsShownLessTheHeader) {
  EXPECT_EQ(monitor::rowsPerGrid(3000, 300), 10);
  EXPECT_EQ(monitor::rowsPerGrid(3299, 300), 10);
  EXPECT_EQ(monitor::rowsPerGrid(-50, 300), 0);
  EXPECT_EQ(monitor::rowsPerGrid(3000, 0), 0);
  EXPECT_EQ(monitor::pageSize(10), 9);
  EXPECT_EQ(monitor::pageSize(0), 0);
}

TEST(GridScrolling, AMarkedRowIsBroughtIntoView) {
  struct Case {
    GridScroll grid;
    int row;
    int top;
  };
  // Ten rows shown: the header and nine data rows.
  const Case cases[] = {
      {{1, 101, 9}, 5, 1},     // already in view
      {{1, 101, 9}, 9, 1},     // the last row in view stays there
      {{1, 101, 9}, 20, 12},   // below the view: it becomes the bottom row
      {{1, 101, 9}, 100, 92},  // the last row: the last full page
      {{1, 6, 9}, 5, 1},       // every row fits
      {{50, 101, 9}, 10, 10},  // above the view: it becomes the top row
      {{50, 101, 9}, 1, 1},
      {{50, 101, 9}, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.grid.top << ", row " << c.row);
    EXPECT_EQ(monitor::topRowShowing(c.grid, c.row, 10), c.top);
  }
}

}  // namespace
