#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/window.h>

/// The text a grid's cell reads whole as its tip where its column cuts it short (drawn with a
/// mark that it is cut); empty for none.
using CellTip = std::function<wxString(wxGrid& grid, int row, int column)>;

/// Every text of `window` and of the controls within it that does not read whole, one line
/// each naming the text and what cuts it: a label smaller than its text, cut by its parent or
/// by the edge of its window, or lying under another control; a grid heading or cell wider than
/// its column, but for a cell whose tip (`tipOf`) reads it whole; a grid whose columns reach
/// beyond it with no horizontal scroll bar in sight. Empty when every text reads whole.
std::vector<std::string> textsNotReadWhole(wxWindow& window, const CellTip& tipOf = {});
