#pragma once

#include <wx/stattext.h>

/// A static text laid out in a box of the screen's fixed layout. Fonts follow the system's
/// size, so a text may be larger than the box: by default the label then grows out of its
/// box, about its centre (centred text), or keeping its left or right edge (left or right
/// aligned), and about its vertical centre, instead of cutting the text.
class FittedLabel : public wxStaticText {
 public:
  /// What becomes of a text wider than the box.
  enum class Overflow {
    Grow,       // the label grows as above
    Wrap,       // the text is broken into lines at the box's width; the label grows in height only
    Ellipsize,  // the text is cut at the box's width with an ellipsis (outside texts of any length)
  };

  /// `alignment` is wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT.
  FittedLabel(wxWindow* parent, const wxString& text, const wxRect& box, int alignment, const wxColour& background,
              const wxColour& foreground, const wxFont& font, Overflow overflow = Overflow::Grow);

  /// Shows the text as it is (an ampersand is no mnemonic) and fits the label to it.
  void SetText(const wxString& text);
  /// Moves the label to another box and fits it there.
  void SetBox(const wxRect& box);
  const wxRect& GetBox() const { return box; }

 private:
  void FitToBox();

  wxRect box;
  int alignment;
  Overflow overflow;
  wxString text;
};
