#include "suite/controls/OwnerDrawn.h"

#include "suite/controls/DrawLabel.h"

namespace {

unsigned char wrapped(unsigned char channel, int delta) { return static_cast<unsigned char>((channel + delta) & 0xFF); }

}  // namespace

wxColour shiftedColour(const wxColour& colour, int delta) { return shiftedColour(colour, delta, delta, delta); }

wxColour shiftedColour(const wxColour& colour, int red, int green, int blue) {
  return wxColour(wrapped(colour.Red(), red), wrapped(colour.Green(), green), wrapped(colour.Blue(), blue));
}

void fillRoundedRect(wxDC& dc, const wxColour& colour, int x, int y, int width, int height, int radius) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawRoundedRectangle(x, y, width, height, radius);
}

void clearTo(wxDC& dc, const wxColour& background) {
  dc.SetBackground(wxBrush(background));
  dc.Clear();
}

void drawRaisedEdges(wxDC& dc, const wxColour& background, const wxSize& size) {
  fillRoundedRect(dc, shiftedColour(background, 10), 0, 0, size.x - 6, size.y - 6, 10);
  fillRoundedRect(dc, shiftedColour(background, -10), 6, 6, size.x - 6, size.y - 6, 10);
}

void drawControlLabel(wxDC& dc, const wxFont& font, const wxColour& colour, const wxString& text, const wxRect& box) {
  dc.SetFont(font);
  dc.SetTextForeground(colour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  DrawLabel(dc, text, box);
}

void drawPicture(wxDC& dc, const wxBitmap& picture, const wxPoint& at) {
  if (picture.IsOk()) dc.DrawBitmap(picture, at, false);
}
