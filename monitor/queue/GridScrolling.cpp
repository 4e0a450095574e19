/*
 * Works out where a header-topped grid's top data row goes after page buttons, arrow keys or a
 * change of the current row, and which scroll buttons can act; every top row it returns is at
 * least 1.
 */
#include "monitor/queue/GridScrolling.h"

#include <algorithm>

namespace monitor {

namespace {

int lastRow(const GridScroll& grid) { return grid.rows - 1; }

// The header row takes one of the rows shown.
bool isVisible(int row, int top, int rowsShown) { return row >= top && row <= top + rowsShown - 2; }

}  // namespace

ScrollEnabling scrollEnabling(const GridScroll& grid) {
  // Down can act while a page down would still move the top. For example, with top 1, page 10 and
  // rows 12, 11 <= 11 holds.
  return {grid.top != 1, grid.top + grid.page <= lastRow(grid)};
}

int pageDown(const GridScroll& grid) { return std::max(std::min(grid.top + grid.page, lastRow(grid)), 1); }

int pageUp(const GridScroll& grid) { return std::max(grid.top - grid.page, 1); }

std::optional<int> keyStep(const GridScroll& grid, ScrollKey key) {
  if (key == ScrollKey::Up && grid.top > 1) return grid.top - 1;
  if (key == ScrollKey::Down && grid.top < lastRow(grid)) return grid.top + 1;
  return std::nullopt;
}

int rowsPerGrid(int gridHeight, int rowHeight) {
  if (rowHeight <= 0) return 0;
  return std::max(gridHeight, 0) / rowHeight;
}

int pageSize(int rowsShown) { return std::max(rowsShown - 1, 0); }

int topRowShowing(const GridScroll& grid, int row, int rowsShown) {
  int top = grid.top;
  if (top < row) {
    const bool last = row == lastRow(grid);
    // A row below the view becomes its bottom row. For example, with top 1, rowsShown 5 and row 6,
    // row 7 is not visible, so top becomes 3, showing rows 3 to 6.
    if ((!last && !isVisible(row + 1, top, rowsShown)) || (last && grid.rows > rowsShown)) top = row - rowsShown + 2;
  } else if (row >= 1 && !isVisible(row, top, rowsShown)) {
    top = row;
  }
  return std::max(top, 1);
}

}  // namespace monitor
