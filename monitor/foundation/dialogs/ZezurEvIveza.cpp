#include "monitor/foundation/dialogs/ZezurEvIveza.h"

#include <wx/dcbuffer.h>

#include "monitor/foundation/dialogs/Look.h"
#include "platform/gui/ButtonClick.h"

namespace {

constexpr int kRadius = 6;
constexpr int kPictureMargin = 4;

constexpr int kCaptionMargin = 4;

// The caption's lines: "¬" breaks a line, and a line too wide for the button wraps between
// words.
wxString shownCaption(wxDC& dc, const wxString& caption, int width) {
  wxString shown;
  for (const wxString& line : wxSplit(caption, wxUniChar(0x00AC), '\0')) {
    wxString current;
    for (const wxString& word : wxSplit(line, ' ', '\0')) {
      const wxString longer = current.empty() ? word : current + " " + word;
      if (!current.empty() && dc.GetTextExtent(longer).x > width) {
        shown += current + "\n";
        current = word;
      } else {
        current = longer;
      }
    }
    shown += current + "\n";
  }
  shown.RemoveLast();
  return shown;
}

}  // namespace

ZezurEvIveza::ZezurEvIveza(wxWindow* parent, const wxString& caption, const wxBitmap& picture)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), caption_(caption),
      picture_(picture) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(parent->GetBackgroundColour());
  // Every paint asks the button's colours: without one of its own, the foreground was the
  // toolkit's, read from the GTK style each time, though the caption is drawn in the look's.
  SetOwnForegroundColour(look::buttonCaption());
  SetFont(look::font(10, true));
  Bind(wxEVT_PAINT, &ZezurEvIveza::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &ZezurEvIveza::OnLeftDown, this);
  // A quick second press comes as a double click: it is a press all the same (a keypad's
  // backspace pressed twice deletes two characters).
  Bind(wxEVT_LEFT_DCLICK, &ZezurEvIveza::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &ZezurEvIveza::OnLeftUp, this);
}

void ZezurEvIveza::SetCaption(const wxString& caption) {
  caption_ = caption;
  Refresh();
}

void ZezurEvIveza::SetPicture(const wxBitmap& picture) {
  picture_ = picture;
  Refresh();
}

void ZezurEvIveza::SetFlat(bool flat) {
  flat_ = flat;
  Refresh();
}

void ZezurEvIveza::SetValue(bool pressed) {
  if (pressed == value_) return;
  value_ = pressed;
  Refresh();
}

void ZezurEvIveza::Press() {
  if (!IsEnabled() || !IsShown()) return;
  platform::sendButtonClick(*this);
}

void ZezurEvIveza::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  const bool on = value_ && !held_;
  if (!flat_) {
    dc.SetPen(wxPen(look::buttonEdge()));
    dc.SetBrush(wxBrush(held_ ? look::buttonHeld() : on ? look::buttonOn() : look::buttonFace()));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, kRadius);
  } else if (held_ || value_) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(look::buttonHeld()));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, kRadius);
  }
  wxRect captionBox(size);
  if (picture_.IsOk()) {
    const int top = caption_.empty() ? (size.y - picture_.GetHeight()) / 2 : kPictureMargin;
    dc.DrawBitmap(picture_, (size.x - picture_.GetWidth()) / 2, top, true);
    captionBox.y = top + picture_.GetHeight();
    captionBox.height = size.y - captionBox.y;
  }
  if (caption_.empty()) return;
  dc.SetFont(GetFont());
  dc.SetTextForeground(!IsEnabled() ? look::buttonDisabled() : on ? look::buttonOnCaption() : look::buttonCaption());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawLabel(shownCaption(dc, caption_, size.x - 2 * kCaptionMargin), captionBox, wxALIGN_CENTRE);
}

void ZezurEvIveza::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

// GTK 3 draws only inside paint events, so a change shows through an immediate repaint.
void ZezurEvIveza::PaintNow() {
  Refresh(false);
  Update();
}

void ZezurEvIveza::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  held_ = true;
  PaintNow();
}

void ZezurEvIveza::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  if (!held_) return;
  held_ = false;
  PaintNow();
  if (platform::isInside(*this, event)) platform::sendButtonClick(*this);
}
