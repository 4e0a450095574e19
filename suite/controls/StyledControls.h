#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/controls/Theme.h"

class wxTextCtrl;

// Orbanex's controls in the looks its screens share. Each takes as its background the colour
// drawn beneath it: a plate's fill when its parent is a plate, else its parent's background.

/// How a button is coloured: its face, its face while pressed, its label, and its label while
/// disabled.
struct ButtonLook {
  Colour face;
  Colour pressed;
  Colour label;
  Colour disabledLabel;
};

/// Going ahead: connect, accept, disconnect.
inline constexpr ButtonLook kGreenButton{Colour::Green, Colour::GreenDark, Colour::Face, Colour::GreyDeep};
/// A second choice beside the green one; the update bar's button.
inline constexpr ButtonLook kOrangeButton{Colour::Orange, Colour::OrangeDark, Colour::Face, Colour::GreyDeep};
/// Going back: cancel, back.
inline constexpr ButtonLook kGreyButton{Colour::Grey, Colour::GreyDark, Colour::Face, Colour::GreyDeep};
/// A menu tile or a key: a green label on the screen's face.
inline constexpr ButtonLook kTileButton{Colour::Face, Colour::FaceDark, Colour::Green, Colour::GreyDeep};
/// A small button: a grey label on the screen's face.
inline constexpr ButtonLook kQuietButton{Colour::Face, Colour::FaceDark, Colour::Grey, Colour::GreyDeep};
/// A picture on the screen's face, without a label.
inline constexpr ButtonLook kPictureButton{Colour::Face, Colour::FaceDark, Colour::Face, Colour::GreyDeep};

/// A button of `look` at `rect` of `parent`; a label given later takes `font`.
QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font);

/// A button of `look` at `rect` of `parent` with `label` laid out over the whole button.
QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font, const wxString& label);

/// A button of `look` at `rect` of `parent` with `label` laid out in `labelBox` (button pixels).
QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font, const wxString& label, const wxRect& labelBox);

/// A raised or sunken plate filled with `fill` at `rect` of `parent`.
QZShape* newPlate(wxWindow* parent, const Theme& theme, QZShape::Kind kind, const wxRect& rect, Colour fill);

/// A text in `colour` and `font`, fitted to `box` of `parent`.
FittedLabel* newLabel(wxWindow* parent, const Theme& theme, const wxString& text, const wxRect& box, int alignment,
                      Colour colour, FontSize font, FittedLabel::Overflow overflow = FittedLabel::Overflow::Grow);

/// A field box: a sunken plate at `box` of `parent` holding a borderless one-line text field
/// `margin` in from the plate's top-left corner (and as far in from its right edge), grey
/// text on the face colour in `font`. `style` adds to the field's style (wxTE_PASSWORD).
wxTextCtrl* newFieldBox(wxWindow* parent, const Theme& theme, const wxRect& box, const wxPoint& margin, FontSize font,
                        long style = 0);
