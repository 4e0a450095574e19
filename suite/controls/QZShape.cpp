/*
 * A rounded plate, sunken or raised, or a picture, drawn by the window itself, with an optional
 * label over it, that also acts as a click target. The constructor binds paint and mouse handlers.
 * SetBitmap and SetLabel store what Draw paints and ask for a repaint. Draw clears to the
 * background, paints the fill for the kind, then the label. A click needs a left press on the
 * shape and a release inside it, with no leave event in between.
 */
#include "suite/controls/QZShape.h"

#include <wx/dcbuffer.h>

#include "suite/controls/OwnerDrawn.h"

QZShape::QZShape(wxWindow* parent, const wxPoint& position, const wxSize& size, Kind kind, int id)
    : wxWindow(parent, id, position, size, 0, "panel"), kind(kind) {
  // wxAutoBufferedPaintDC in OnPaint needs the paint background style; the parent's colour is
  // taken so the cleared corners match what surrounds the shape.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(parent->GetBackgroundColour());
  Bind(wxEVT_PAINT, &QZShape::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &QZShape::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &QZShape::OnLeftUp, this);
  Bind(wxEVT_LEAVE_WINDOW, &QZShape::OnLeave, this);
}

void QZShape::SetBitmap(const wxBitmap& picture, const wxPoint& at) {
  hasBitmap = true;
  bitmap = picture;
  bitmapPos = at;
  // The window is resized to the picture, but `at` only moves the picture inside it.
  SetSize(picture.IsOk() ? picture.GetSize() : wxSize(0, 0));
  Refresh();
}

void QZShape::SetLabel(const wxString& text, const wxPoint& position, const wxSize& size, const wxColour& colour) {
  hasLabel = true;
  label = text;
  labelRect = wxRect(position, size);
  labelColour = colour;
  Refresh();
}

void QZShape::Draw(wxDC& dc) {
  const wxSize size = GetSize();
  const int w = size.x, h = size.y;
  const wxColour background = GetBackgroundColour();
  const wxColour light = shiftedColour(background, 10), dark = shiftedColour(background, -10);
  // Clearing first lets the rounded corners show the background rather than old pixels.
  clearTo(dc, background);
  switch (kind) {
    case Kind::Raised:
      // Each fill paints over the one before it, so only the offset edges of the light and dark
      // fills stay visible around the foreground fill.
      fillRoundedRect(dc, light, 0, 0, w, h, 7);
      fillRoundedRect(dc, dark, 1, 1, w - 1, h - 1, 7);
      fillRoundedRect(dc, GetForegroundColour(), 1, 1, w - 3, h - 3, 7);
      break;
    case Kind::Sunken:
      fillRoundedRect(dc, dark, 0, 0, w - 5, h - 5, 7);
      fillRoundedRect(dc, light, 5, 5, w - 5, h - 5, 7);
      fillRoundedRect(dc, GetForegroundColour(), 3, 3, w - 5, h - 5, 7);
      break;
    case Kind::Picture:
      // A picture shape has no fill; with no bitmap set it shows only the cleared background and
      // any label.
      if (hasBitmap) drawPicture(dc, bitmap, bitmapPos);
      break;
  }
  if (hasLabel) drawControlLabel(dc, GetFont(), labelColour, label, labelRect);
}

void QZShape::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

void QZShape::OnLeftDown(wxMouseEvent&) { pressed = true; }

void QZShape::OnLeftUp(wxMouseEvent& event) {
  // A release with no press on this shape, or after the pointer left it, sends nothing.
  if (!pressed) return;
  pressed = false;
  if (isInside(*this, event)) sendButtonClick(*this);
}

void QZShape::OnLeave(wxMouseEvent&) { pressed = false; }
