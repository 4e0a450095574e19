/*
 * Puts a raised plate filled with the given colour at the top of a screen, with a centred title
 * label on it. It returns the label, not the plate.
 */
#include "suite/screens/TitleBar.h"

#include "suite/controls/StyledControls.h"

FittedLabel* newTitleBar(wxWindow* screen, const Theme& theme, Colour fill, const wxRect& titleBox,
                         const wxString& title, FittedLabel::Overflow overflow) {
  QZShape* bar = newPlate(screen, theme, QZShape::Kind::Raised, wxRect(31, 15, 738, 40), fill);
  return newLabel(bar, theme, title, titleBox, wxALIGN_CENTRE_HORIZONTAL, Colour::Face, FontSize::Largest, overflow);
}
