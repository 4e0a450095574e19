/*
 * Draws a progress bar by hand from two bitmaps that BuildBitmaps makes: a raised frame the
 * gauge's full size, and a striped rounded bar the size of the area inside an 8-pixel margin.
 * Range and value only trigger a repaint. DrawGauge copies the frame and then the leftmost
 * BarLength columns of the bar. The bitmaps take the window's size and colours at the moment they
 * are built.
 */
#include "suite/controls/QZGauge.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "suite/controls/OwnerDrawn.h"

namespace {

constexpr int kMargin = 8;

}  // namespace

QZGauge::QZGauge(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, wxID_ANY, position, size, 0, "panel") {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(parent->GetBackgroundColour());
  BuildBitmaps();
  Bind(wxEVT_PAINT, &QZGauge::OnPaint, this);
}

void QZGauge::SetRange(int newRange) {
  range = newRange;
  Refresh();
}

void QZGauge::SetValue(int newValue) {
  value = newValue;
  Refresh();
}

bool QZGauge::SetForegroundColour(const wxColour& colour) {
  const bool changed = wxWindow::SetForegroundColour(colour);
  BuildBitmaps();
  return changed;
}

// Example: a width of 216 gives a full bar of 200. Range 0 counts as 100, so value 50 gives 100
// pixels, and any value of 100 or more gives a full bar. The product is taken in 64 bits, so width
// times value cannot overflow an int.
int QZGauge::BarLength(int range, int value, int width) {
  const int full = width - 2 * kMargin;
  const int r = range == 0 ? 100 : range;
  const int v = std::min(value, r);
  if (v >= r) return full;
  return static_cast<int>(static_cast<long long>(full) * v / r);
}

void QZGauge::BuildBitmaps() {
  const wxSize size = GetSize();
  const int w = size.x, h = size.y;
  frameBitmap = wxNullBitmap;
  stripeBitmap = wxNullBitmap;
  // A gauge with no room for a bar inside its margins shows nothing (and needs no stripe step).
  if (w <= 2 * kMargin || h <= 2 * kMargin) return;
  const wxColour background = GetBackgroundColour();

  frameBitmap.Create(w, h);
  {
    wxMemoryDC dc(frameBitmap);
    clearTo(dc, background);
    drawRaisedEdges(dc, background, size);
    fillRoundedRect(dc, background, 2, 2, w - 5, h - 5, 10);
  }

  stripeBitmap.Create(w - 2 * kMargin, h - 2 * kMargin);
  wxMemoryDC dc(stripeBitmap);
  clearTo(dc, background);
  fillRoundedRect(dc, GetForegroundColour(), 0, 0, w - 2 * kMargin, h - 2 * kMargin, 8);
  dc.SetPen(wxPen(background, 4));
  dc.SetBrush(wxBrush(background));
  // With h 40 the step is 16, and the background strokes, 4 pixels wide, start at x 8 and slant 16
  // pixels to the right. They run past the bitmap's edges and are cut off by them.
  const int step = (h - kMargin) / 2;
  for (int x = step / 2; x < w - kMargin; x += step) dc.DrawLine(x, 0, x + step, h - kMargin);
}

void QZGauge::DrawGauge(wxDC& dc) {
  const int w = GetSize().x;
  clearTo(dc, GetBackgroundColour());
  if (!frameBitmap.IsOk()) return;
  dc.DrawBitmap(frameBitmap, 0, 0);
  const int length = BarLength(range, value, w);
  if (length <= 0) return;
  // A full bar is drawn whole, with its rounded right end; a shorter one is the left part of the
  // bitmap, cut straight.
  if (length == w - 2 * kMargin) {
    dc.DrawBitmap(stripeBitmap, kMargin, kMargin);
  } else {
    dc.DrawBitmap(stripeBitmap.GetSubBitmap(wxRect(0, 0, length, stripeBitmap.GetHeight())), kMargin, kMargin);
  }
}

void QZGauge::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DrawGauge(dc);
}
