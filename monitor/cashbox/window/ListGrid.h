#pragma once

#include <functional>
#include <vector>

#include <wx/grid.h>

#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/window/GridSourceTable.h"

// The lists of the cash-box side (the history's two grids, the registers) on wxGrid: one
// header row (the column labels), no row labels, read only, whole rows selected, rows as tall
// as the header, scrolled by whole rows. Rows are counted here as the lists count them: row 0
// is the header, data rows start at 1.
namespace monitor {

/// A new list grid over its own table, its scroll bars in sight, a text its column cuts short
/// reading whole as its cell's tip.
wxGrid* newListGrid(wxWindow* parent, GridSourceTable*& table);

/// Scroll bars that show whenever there is something to scroll to, beside the window's content:
/// GTK's overlay scroll bars stay out of sight until the pointer moves over the window, so a
/// cashier would never learn that a list's columns go on beyond its edge.
void keepScrollBarsInSight(wxWindow& window);

/// Gives each column its alignment (vertically centred), its font and, when not null, its
/// cell renderer; after the columns change.
void setColumnLooks(wxGrid& grid, const std::function<CellAlignment(int)>& alignment,
                    const std::function<bool(int)>& bold = {},
                    const std::function<wxGridCellRenderer*(int)>& renderer = {});

/// The height of one row in twips (the header row is as tall).
int rowHeightInTwips(const wxGrid& grid);

/// The top visible data row (1 when the grid shows its first).
int topRow(const wxGrid& grid);
/// Scrolls so that `row` is the top visible data row, as far as the grid can.
void scrollToTop(wxGrid& grid, int row);

/// Makes `row` the current row with its whole row selected; nothing without data rows.
void selectRow(wxGrid& grid, int row);

/// The screen's working area where the window is: the lists open maximised to it (the
/// window manager may not maximise a dialog).
wxRect workArea(const wxWindow* window);

/// A renderer that draws the picture in the middle of the cell, of the rows `drawnOn` (from 0)
/// names; of every row when it is empty.
wxGridCellRenderer* newPictureRenderer(const wxBitmap& picture, std::function<bool(int)> drawnOn = {});

/// The renderer of a column of texts, which draws one its column cuts short with "…" at its end
/// (CutCellText over the grid's table); none for one of the `figures`, never cut.
wxGridCellRenderer* newTextRenderer(GridSourceTable& table, const std::vector<int>& figures, int column);

}  // namespace monitor
