#pragma once

#include <functional>
#include <vector>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

/// One line of a laid-out label and the top-left corner where it is drawn.
struct LabelLine {
  wxString text;
  wxPoint at;
};

/// Width and height of a text in the font the label is drawn with.
using TextMeasure = std::function<wxSize(const wxString&)>;

/// Breaks the text into lines that fit the box (at line feeds, after spaces, and between
/// the characters of a word wider than the box) and places as many whole lines as the box
/// is high, centred line by line and as a block. Pure, so its cases run without a display.
std::vector<LabelLine> LayoutLabel(const wxString& text, const wxRect& box, const TextMeasure& measure);

/// Draws the label laid out in the box with the surface's current font, text colour and
/// background mode.
void DrawLabel(wxDC& dc, const wxString& text, const wxRect& box);

/// The height every line of the text takes, laid out in the font in a box `width` wide.
int LabelHeight(const wxString& text, int width, const wxFont& font);

/// True when the box is high enough for every line of the text laid out in the font.
bool LabelFits(const wxString& text, const wxRect& box, const wxFont& font);
