/*
 * Draws a selectable tile by hand. Two flags, selected and locked, pick one of three stored looks,
 * and the setters store a look, label or flag and ask for a repaint. Draw shows the look either as
 * a full face with its picture or as a smaller inner face without one. The static helpers find one
 * font size at which each of a set of labels sits on one line inside that inner face, so tiles
 * side by side can share it.
 */
#include "suite/controls/QZOption.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>

#include "suite/controls/DrawLabel.h"
#include "suite/controls/OwnerDrawn.h"

QZOption::QZOption(wxWindow* parent, const wxPoint& position, const wxSize& size, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel") {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(parent->GetBackgroundColour());
  // The window is created at the default position and size; Move and SetTileSize then place it, so
  // its size hints are pinned to the given size.
  Move(position);
  SetTileSize(size);
  // Default looks: the selected one uses the background colour, and the normal and locked ones
  // take 10 and 20 from each channel, wrapping as shiftedColour does.
  const wxColour background = GetBackgroundColour();
  selectedLook.colour = background;
  normalLook.colour = shiftedColour(background, -10);
  disabledLook.colour = shiftedColour(background, -20);
  Bind(wxEVT_PAINT, &QZOption::OnPaint, this);
  Bind(wxEVT_LEFT_UP, &QZOption::OnLeftUp, this);
}

namespace {

constexpr int kSmallestFittedPoints = 7;

}  // namespace

wxRect QZOption::InnerFace(const wxSize& size) { return wxRect(8, 8, size.x - 16, size.y - 16); }

bool QZOption::LabelFitsOnFace(const wxFont& font, const wxString& label, const wxSize& size, const wxRect& labelBox) {
  wxScreenDC dc;
  dc.SetFont(font);
  const std::vector<LabelLine> lines =
      LayoutLabel(label, labelBox, [&dc](const wxString& text) { return dc.GetTextExtent(text); });
  // Two or more lines, or a height above the box, fail first. After that only the drawn line's
  // rectangle, not the whole box, is tested against the round corners.
  if (lines.size() != 1 || !LabelFits(label, labelBox, font)) return false;
  const wxRect drawn(lines[0].at, dc.GetTextExtent(lines[0].text));
  return insideRoundedRect(drawn, InnerFace(size), kInnerFaceRadius);
}

wxFont QZOption::FontFittingEvery(const wxFont& font, const std::vector<wxString>& labels, const wxSize& size,
                                  const wxRect& labelBox) {
  wxFont fitted = font;
  const auto everyFits = [&] {
    const auto fits = [&](const wxString& label) { return LabelFitsOnFace(fitted, label, size, labelBox); };
    return std::all_of(labels.begin(), labels.end(), fits);
  };
  while (fitted.GetPointSize() > kSmallestFittedPoints && !everyFits()) fitted.SetPointSize(fitted.GetPointSize() - 1);
  return fitted;
}

// The size hints go first: the toolkit holds a window's size within them.
void QZOption::SetTileSize(const wxSize& size) {
  SetMinSize(wxDefaultSize);
  SetMaxSize(wxDefaultSize);
  SetSize(size);
  SetMinSize(size);
  SetMaxSize(size);
}

void QZOption::SetSelectedLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour) {
  SetLook(selectedLook, picture, at, colour);
}

void QZOption::SetNormalLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour) {
  SetLook(normalLook, picture, at, colour);
}

void QZOption::SetDisabledLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour) {
  SetLook(disabledLook, picture, at, colour);
}

void QZOption::SetLook(OptionLook& look, const wxBitmap& picture, const wxPoint& at, const wxColour& colour) {
  look.bitmap = picture;
  look.bitmapPos = at;
  // A picture that is not OK, such as wxNullBitmap, clears the look's picture.
  look.hasBitmap = picture.IsOk();
  look.colour = colour;
  Refresh();
}

void QZOption::SetInnerFace(bool inner) {
  innerFace = inner;
  Refresh();
}

void QZOption::SetLabel(const wxString& text, const wxRect& box) {
  hasLabel = true;
  label = text;
  labelRect = box;
  Refresh();
}

void QZOption::SetLocked(bool lock) {
  locked = lock;
  Refresh();
}

void QZOption::SetSelected(bool select) {
  selected = select;
  PaintNow();
}

const OptionLook& QZOption::CurrentLook() const {
  // Selection wins over locking, so a tile that is both locked and selected shows the selected
  // look.
  if (selected) return selectedLook;
  return locked ? disabledLook : normalLook;
}

// Drawn through an immediate paint of the window: GTK 3 draws only inside paint events.
void QZOption::PaintNow() {
  Refresh(false);
  Update();
}

void QZOption::Draw(wxDC& dc) {
  const wxSize size = GetSize();
  const int w = size.x, h = size.y;
  const wxColour background = GetBackgroundColour();
  clearTo(dc, background);
  drawRaisedEdges(dc, background, size);
  const OptionLook& look = CurrentLook();
  if (innerFace) {
    const wxRect face = InnerFace(size);
    fillRoundedRect(dc, background, 2, 2, w - 5, h - 5, 10);
    fillRoundedRect(dc, look.colour, face.x, face.y, face.width, face.height, kInnerFaceRadius);
  } else {
    fillRoundedRect(dc, look.colour, 2, 2, w - 5, h - 5, 10);
    if (look.hasBitmap) drawPicture(dc, look.bitmap, look.bitmapPos);
  }
  if (hasLabel) drawControlLabel(dc, GetFont(), GetForegroundColour(), label, labelRect);
}

void QZOption::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

void QZOption::OnLeftUp(wxMouseEvent& event) {
  if (locked || !isInside(*this, event)) return;
  // The state flips before the click goes out, so the command's handler reads the new IsSelected.
  selected = !selected;
  PaintNow();
  sendButtonClick(*this, this, this);
}
