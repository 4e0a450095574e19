#include "suite/controls/OwnerDrawn.h"

#include <algorithm>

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

// A point is inside when it lies within the radius of the rounded rectangle's core, the
// rectangle its corner circles' centres span; both shapes are convex, so their corners tell.
// The radius is at most half the shorter side, as the surfaces draw it.
bool insideRoundedRect(const wxRect& inner, const wxRect& rounded, int radius) {
  const double r = std::min(static_cast<double>(radius), std::min(rounded.width, rounded.height) / 2.0);
  const double left = rounded.x + r, right = rounded.x + rounded.width - r;
  const double top = rounded.y + r, bottom = rounded.y + rounded.height - r;
  const auto inside = [&](double x, double y) {
    const double dx = x - std::clamp(x, left, right), dy = y - std::clamp(y, top, bottom);
    return dx * dx + dy * dy <= r * r;
  };
  const double x0 = inner.x, x1 = inner.x + inner.width, y0 = inner.y, y1 = inner.y + inner.height;
  return inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1);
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
