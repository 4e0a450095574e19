#pragma once

#include <string>
#include <vector>

#include <wx/window.h>

/// Every text of `window` and of the controls within it that does not read whole, one line
/// each naming the text and what cuts it: a label smaller than its text, cut by its parent or
/// by the edge of its window, or lying under another control; a grid heading or cell wider than
/// its column; a grid whose columns reach beyond it with no horizontal scroll bar in sight.
/// Empty when every text reads whole.
std::vector<std::string> textsNotReadWhole(wxWindow& window);
