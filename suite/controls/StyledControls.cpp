/*
 * Factory functions that build themed buttons, plates, labels and field boxes as children of a
 * parent window, taking colours and fonts from a Theme. Each picks its background through
 * colourBeneath, so rounded corners blend with whatever is painted under them. The button
 * overloads chain into one another: the label forms add a label to the bare button. newFieldBox
 * builds a sunken plate and returns the text field inside it. The parent window owns every control
 * made here.
 */
#include "suite/controls/StyledControls.h"

#include <wx/textctrl.h>

namespace {

constexpr int kFieldHeight = 24;

// A plate draws its fill in its foreground colour; a control on it takes that colour as its
// background, or its rounded corners would show the plate's surroundings.
wxColour colourBeneath(wxWindow* parent) {
  // A picture shape paints no fill, so its own background colour is the one that shows beneath a
  // child.
  const auto* plate = dynamic_cast<QZShape*>(parent);
  return plate && plate->GetKind() != QZShape::Kind::Picture ? plate->GetForegroundColour()
                                                             : parent->GetBackgroundColour();
}

}  // namespace

QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font) {
  auto* button = new QZButton(parent, rect.GetPosition(), rect.GetSize(), kind);
  button->SetBackgroundColour(colourBeneath(parent));
  button->SetColours(theme.colour(look.face), theme.colour(look.pressed));
  button->SetForegroundColour(theme.colour(look.label));
  button->SetDisabledColour(theme.colour(look.disabledLabel));
  button->SetFont(theme.font(font));
  return button;
}

QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font, const wxString& label) {
  // The label box is in the button's own pixels, so it starts at (0, 0) and covers the button's
  // full size.
  return newButton(parent, theme, kind, look, rect, font, label, wxRect(wxPoint(0, 0), rect.GetSize()));
}

QZButton* newButton(wxWindow* parent, const Theme& theme, QZButton::Kind kind, const ButtonLook& look,
                    const wxRect& rect, FontSize font, const wxString& label, const wxRect& labelBox) {
  QZButton* button = newButton(parent, theme, kind, look, rect, font);
  button->SetLabel(label, labelBox);
  return button;
}

QZShape* newPlate(wxWindow* parent, const Theme& theme, QZShape::Kind kind, const wxRect& rect, Colour fill) {
  auto* plate = new QZShape(parent, rect.GetPosition(), rect.GetSize(), kind);
  plate->SetBackgroundColour(colourBeneath(parent));
  plate->SetForegroundColour(theme.colour(fill));
  return plate;
}

FittedLabel* newLabel(wxWindow* parent, const Theme& theme, const wxString& text, const wxRect& box, int alignment,
                      Colour colour, FontSize font, FittedLabel::Overflow overflow) {
  return new FittedLabel(parent, text, box, alignment, colourBeneath(parent), theme.colour(colour), theme.font(font),
                         overflow);
}

wxTextCtrl* newFieldBox(wxWindow* parent, const Theme& theme, const wxRect& box, const wxPoint& margin, FontSize font,
                        long style) {
  // The plate is not returned; a caller reaches it as the field's parent, for example to move or
  // hide the whole box.
  QZShape* plate = newPlate(parent, theme, QZShape::Kind::Sunken, box, Colour::Face);
  // The field's height is fixed and only its width follows the box: a box 200 wide with margin (8,
  // 4) gives a field 184 by 24 placed at (8, 4) on the plate.
  auto* field = new wxTextCtrl(plate, wxID_ANY, wxString(), margin, wxSize(box.width - 2 * margin.x, kFieldHeight),
                               wxBORDER_NONE | style);
  // This matches the plate's Face fill, so the borderless field blends into the plate.
  field->SetBackgroundColour(theme.colour(Colour::Face));
  field->SetForegroundColour(theme.colour(Colour::Grey));
  field->SetFont(theme.font(font));
  return field;
}
