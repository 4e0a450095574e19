#pragma once

#include <string>
#include <vector>

#include <wx/grid.h>

// What a grid of the monitor shows of its cells on the screen, as a cashier sees it.

/// Where a column lies on the screen, as far as the grid scrolled (the grid has a row).
wxRect columnOnScreen(wxGrid& grid, int column);

/// The grid's cells in sight: its cells' client area, as far as its window shows it.
wxRect cellsOnScreen(wxGrid& grid);

/// Whether the text reads whole in its column, in the cell's font (a pixel of margin each side).
bool readsWhole(wxGrid& grid, int row, int column);

/// Each of the columns that is not wholly within `shown`, and each of their cells whose text does
/// not read whole, one line each; empty when every one reads whole in sight.
std::vector<std::string> figuresNotWholeInSight(wxGrid& grid, const std::vector<int>& columns, const wxRect& shown);

/// The text the cell reads whole as its tip, where its column draws it cut short with "…"
/// (CutCellText); empty for none.
wxString cutCellTip(wxGrid& grid, int row, int column);

/// Whether the cell, as the X server shows it, holds anything drawn on its background (a picture,
/// a text): some pixel inside its lines differs from the others.
bool showsSomethingIn(wxGrid& grid, int row, int column);

/// Whether what the X server shows of the grid's cells is what the grid shows once it has
/// painted them all again: no change it was told of left unpainted.
bool showsWhatItsWholePaintShows(wxGrid& grid);

/// Moves the pointer over the cell (`row` and `column` from 0) through the X server, as a cashier
/// does, until the tip of the grid's cells is `tip`: a pixel aside each time, since a pointer
/// already there moves nothing, and where the cell is now, should the window still be settling.
/// Whether the tip came.
bool pointUntilTip(wxGrid& grid, int row, int column, const wxString& tip);
