#pragma once

#include <optional>

// How the monitor's grids scroll with their own buttons and the arrow keys instead of a scroll
// bar: the queue grid of the main window and the registers grid. Rows are counted as the grid
// counts them: row 0 is the one header row, data rows start at 1.
namespace monitor {

/// Where a grid stands: its top visible data row, its row count (the header row included) and
/// its page, the number of rows one page button moves.
struct GridScroll {
  int top = 1;
  int rows = 1;
  int page = 0;
};

/// Which scroll buttons can act: `up` for a page up and the first row, `down` for a page down
/// and the last row.
struct ScrollEnabling {
  bool up = false;
  bool down = false;

  friend bool operator==(const ScrollEnabling&, const ScrollEnabling&) = default;
};

ScrollEnabling scrollEnabling(const GridScroll& grid);

/// The top row after a page down: one page further, but never past the last row (nor above
/// the first, in an empty grid).
int pageDown(const GridScroll& grid);

/// The top row after a page up: one page back, but never above the first data row.
int pageUp(const GridScroll& grid);

enum class ScrollKey { Up, Down, Other };

/// The top row after an arrow key moves the grid by one row; nothing when the key is left to
/// the grid (another key, or Up or Down at its end).
std::optional<int> keyStep(const GridScroll& grid, ScrollKey key);

/// How many rows (the header row included) a grid of that height shows whole; 0 for a row
/// height that is not positive.
int rowsPerGrid(int gridHeight, int rowHeight);

/// The page of a grid that shows that many rows whole: one less, for the header row.
int pageSize(int rowsShown);

/// The top row that brings `row` into view after it was made the current row, in a grid that
/// shows `rowsShown` rows whole (the header row included): a row below the view ends up at its
/// bottom, the last row shows the last full page, a row above the view becomes the top row.
int topRowShowing(const GridScroll& grid, int row, int rowsShown);

}  // namespace monitor
