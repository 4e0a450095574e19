/*
 * Reads a wxGrid as a printable table with the column labels as an extra first row, so table row n
 * is grid row n − 1, and the row count is one more than the grid's.
 */
#include "monitor/queue/printing/WxGridSource.h"

#include <wx/grid.h>

int WxGridSource::rowCount() const { return grid_.GetNumberRows() + 1; }

int WxGridSource::columnCount() const { return grid_.GetNumberCols(); }

std::string WxGridSource::cellText(int row, int column) const {
  // Row 0 is the label row, so table row 3 reads grid row 2.
  const wxString text = row == 0 ? grid_.GetColLabelValue(column) : grid_.GetCellValue(row - 1, column);
  return text.ToStdString(wxConvUTF8);
}

// A hidden column reports width 0.
int WxGridSource::columnWidth(int column) const { return grid_.IsColShown(column) ? grid_.GetColSize(column) : 0; }

// A column's alignment is that of its cells; the first row stands for them.
bool WxGridSource::rightAligned(int column) const {
  // With no data rows there is no cell to ask, so the column counts as left-aligned.
  if (grid_.GetNumberRows() == 0) return false;
  int horizontal = wxALIGN_LEFT;
  int vertical = wxALIGN_CENTRE;
  grid_.GetCellAlignment(0, column, &horizontal, &vertical);
  return horizontal == wxALIGN_RIGHT;
}
