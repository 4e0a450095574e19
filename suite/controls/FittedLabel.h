#pragma once

#include <wx/stattext.h>

/// A static text laid out in a box of the screen's fixed layout. Fonts follow the system's
/// size, so a text may be larger than the box: the label then grows out of its box, about
/// its centre (centred text), or keeping its left or right edge (left or right aligned), and
/// about its vertical centre, instead of cutting the text; or, when asked, it wraps the text
/// at the box's width and grows in height only.
class FittedLabel : public wxStaticText {
 public:
  /// `alignment` is wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT.
  FittedLabel(wxWindow* parent, const wxString& text, const wxRect& box, int alignment, const wxColour& background,
              const wxColour& foreground, const wxFont& font);

  /// Shows the text as it is (an ampersand is no mnemonic) and fits the label to it.
  void SetText(const wxString& text);
  /// Moves the label to another box and fits it there.
  void SetBox(const wxRect& box);
  /// From now on a text wider than the box is broken into lines at its width; the label then
  /// grows in height only.
  void WrapInBox();
  const wxRect& GetBox() const { return box; }

 private:
  void Fit();

  wxRect box;
  int alignment;
  bool wrapping = false;
};
