/*
 * Keeps the grid's row count in step with the texts after a reload. It compares the current row
 * count with shownRows_, sends one deleted or appended message for the difference, and then
 * redraws every cell.
 */
#include "monitor/cashbox/window/MovementGridTable.h"

void MovementGridTable::reloaded() {
  wxGrid* grid = GetView();
  const int rows = GetNumberRows();
  if (grid && rows < shownRows_) {
    // Rows are removed from the end: with 10 shown and 7 now, rows 7 to 9 go.
    wxGridTableMessage gone(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shownRows_ - rows);
    grid->ProcessTableMessage(gone);
  } else if (grid && rows > shownRows_) {
    wxGridTableMessage added(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shownRows_);
    grid->ProcessTableMessage(added);
  }
  shownRows_ = rows;
  if (grid) grid->ForceRefresh();
}
