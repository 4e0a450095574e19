/*
 * Keeps a static text's shown words and its window rectangle in step with a stored text and box.
 * The constructor, SetText and SetBox all end in FitToBox, which measures in the label's font on a
 * screen surface, ellipsizes or wraps according to the overflow mode, then sizes and places the
 * window.
 */
#include "suite/controls/FittedLabel.h"

#include <algorithm>

#include <wx/dcscreen.h>

namespace {

// Room beside the text, so that no glyph touches the label's edge.
constexpr int kMargin = 4;

}  // namespace

FittedLabel::FittedLabel(wxWindow* parent, const wxString& text, const wxRect& box, int alignment,
                         const wxColour& background, const wxColour& foreground, const wxFont& font, Overflow overflow)
    : wxStaticText(parent, wxID_ANY, wxString(), box.GetPosition(), box.GetSize(), alignment | wxST_NO_AUTORESIZE),
      box(box),
      alignment(alignment),
      overflow(overflow) {
  SetBackgroundColour(background);
  SetForegroundColour(foreground);
  // The font goes in before the text, because fitting measures with the window's current font.
  SetFont(font);
  SetText(text);
}

void FittedLabel::SetText(const wxString& newText) {
  text = newText;
  FitToBox();
}

void FittedLabel::SetBox(const wxRect& newBox) {
  box = newBox;
  FitToBox();
}

void FittedLabel::FitToBox() {
  wxScreenDC dc;
  dc.SetFont(GetFont());
  const int width = box.width - kMargin;
  SetLabelText(overflow == Overflow::Ellipsize ? wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, width) : text);
  if (overflow == Overflow::Wrap) Wrap(width);
  const wxString shown = GetLabelText();
  // An empty label still measures one line's height. With a box at left 10 and 100 wide and a text
  // 120 wide, the label becomes 124 wide: it starts at -2 when centred and at -14 when right
  // aligned.
  const wxSize extent = dc.GetMultiLineTextExtent(shown.IsEmpty() ? wxString("Ag") : shown);
  const wxSize size(std::max(box.width, extent.x + kMargin), std::max(box.height, extent.y));
  int x = box.GetLeft();
  if (alignment & wxALIGN_CENTRE_HORIZONTAL) {
    x = box.GetLeft() + (box.width - size.x) / 2;
  } else if (alignment & wxALIGN_RIGHT) {
    x = box.GetRight() + 1 - size.x;
  }
  SetSize(wxRect(x, box.GetTop() + (box.height - size.y) / 2, size.x, size.y));
}
