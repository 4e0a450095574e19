#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/Theme.h"

class wxWindow;

/// The bar of a screen without a connection status line: a raised plate at (31, 15),
/// 738 x 40, filled with `fill`, and the title centred in `titleBox` of the plate in the
/// largest font. Returns the title.
FittedLabel* newTitleBar(wxWindow* screen, const Theme& theme, Colour fill, const wxRect& titleBox,
                         const wxString& title, FittedLabel::Overflow overflow = FittedLabel::Overflow::Grow);
