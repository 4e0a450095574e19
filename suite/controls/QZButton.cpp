/*
 * Draws a rounded push button by hand and keeps two flags of its own, enabled and pressed, that
 * decide its look and how it reacts to the mouse. The setters only store a colour, label or
 * picture and ask for a repaint. Draw builds the bevel, face, picture and label from those fields
 * on whatever surface it is given. Mouse down, up and leave change the pressed flag and repaint at
 * once, and a release inside the window sends the click.
 */
#include "suite/controls/QZButton.h"

#include <wx/dcbuffer.h>

#include "suite/controls/OwnerDrawn.h"

QZButton::QZButton(wxWindow* parent, const wxPoint& position, const wxSize& size, Kind kind, int id)
    : wxWindow(parent, id, position, size, 0, "panel"), kind(kind) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(parent->GetBackgroundColour());
  // The enabled label colour starts as the window's current foreground, and the disabled one is
  // derived from it, so white (255,255,255) becomes (248,245,242).
  labelColour = GetForegroundColour();
  disabledColour = shiftedColour(labelColour, -7, -10, -13);
  Bind(wxEVT_PAINT, &QZButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &QZButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &QZButton::OnLeftUp, this);
  Bind(wxEVT_LEAVE_WINDOW, &QZButton::OnLeave, this);
}

void QZButton::SetColours(const wxColour& face, const wxColour& pressedFace) {
  faceColour = face;
  pressedColour = pressedFace;
  Refresh();
}

bool QZButton::SetForegroundColour(const wxColour& colour) {
  labelColour = colour;
  if (enabled) {
    wxWindow::SetForegroundColour(colour);
    Refresh();
  }
  return true;
}

void QZButton::SetDisabledColour(const wxColour& colour) {
  disabledColour = colour;
  if (!enabled) {
    wxWindow::SetForegroundColour(colour);
    Refresh();
  }
}

void QZButton::SetEnabled(bool enable) {
  if (enable == enabled) return;
  // Draw takes the label colour from the window's foreground, so switching state swaps that colour
  // and Draw never chooses one itself.
  wxWindow::SetForegroundColour(enable ? labelColour : disabledColour);
  enabled = enable;
  Refresh();
}

void QZButton::SetLabel(const wxString& text, const wxRect& box) {
  hasLabel = true;
  label = text;
  labelRect = box;
  Refresh();
}

void QZButton::SetBitmap(const wxBitmap& picture, const wxPoint& at) {
  hasBitmap = true;
  bitmap = picture;
  bitmapPos = at;
  Refresh();
}

void QZButton::SetDisabledBitmap(const wxBitmap& picture, const wxPoint& at) {
  hasDisabledBitmap = true;
  disabledBitmap = picture;
  disabledBitmapPos = at;
  Refresh();
}

void QZButton::Draw(wxDC& dc) {
  const wxSize size = GetSize();
  const int w = size.x, h = size.y;
  const wxColour background = GetBackgroundColour();
  const wxColour light = shiftedColour(background, 10), dark = shiftedColour(background, -10);
  clearTo(dc, background);
  if (kind == Kind::Raised) {
    drawRaisedEdges(dc, background, size);
    fillRoundedRect(dc, pressed ? pressedColour : background, 2, 2, w - 5, h - 5, 10);
    DrawPicture(dc);
  } else {
    // The inset kind reverses the raised plates, dark at the top left and light at the bottom
    // right, so the rim looks sunk.
    fillRoundedRect(dc, shiftedColour(background, -10), 0, 0, w - 6, h - 6, 10);
    fillRoundedRect(dc, shiftedColour(background, 10), 6, 6, w - 6, h - 6, 10);
    // Only a button with a picture darkens this whole plate while pressed; without a picture, the
    // pressed colour goes to the smaller face at 9,9 below.
    fillRoundedRect(dc, pressed && hasBitmap ? pressedColour : background, 3, 3, w - 5, h - 5, 10);
    if (hasBitmap) {
      DrawPicture(dc);
    } else {
      fillRoundedRect(dc, pressed ? pressedColour : faceColour, 9, 9, w - 18, h - 18, 8);
    }
  }
  if (hasLabel) drawControlLabel(dc, GetFont(), GetForegroundColour(), label, labelRect);
}

// While disabled the raised kind shows its disabled picture whatever `hasBitmap` says; the
// inset kind only reaches here with a picture.
void QZButton::DrawPicture(wxDC& dc) {
  if (enabled) {
    if (hasBitmap) drawPicture(dc, bitmap, bitmapPos);
  } else if (hasDisabledBitmap) {
    drawPicture(dc, disabledBitmap, disabledBitmapPos);
  }
}

void QZButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

// Drawn through an immediate paint of the window: GTK 3 draws only inside paint events.
void QZButton::PaintNow() {
  Refresh(false);
  Update();
}

void QZButton::OnLeftDown(wxMouseEvent&) {
  if (!enabled) return;
  pressed = true;
  PaintNow();
}

void QZButton::OnLeftUp(wxMouseEvent& event) {
  if (!enabled) return;
  pressed = false;
  // The released look is painted before the click goes out, so it is already on screen while the
  // command's handler runs.
  PaintNow();
  if (isInside(*this, event)) sendButtonClick(*this);
}

void QZButton::OnLeave(wxMouseEvent&) {
  // Leaving the window while pressed brings back the unpressed look and sends no click.
  if (!enabled || !pressed) return;
  pressed = false;
  PaintNow();
}
