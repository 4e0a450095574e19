#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

/// The owner-drawn plate and picture of Orbanex: a raised or sunken rounded plate in the
/// foreground colour, or a picture, with an optional
/// word-wrapped label in a colour of its own. It may carry other windows, and a press and
/// a release on it send the toolkit's button command event with its id.
class QZShape : public wxWindow {
 public:
  enum class Kind { Raised, Sunken, Picture };

  QZShape(wxWindow* parent, const wxPoint& position, const wxSize& size, Kind kind, int id = wxID_ANY);

  /// The picture of a picture shape at `at`; the shape takes the picture's size (0 x 0 for a null one).
  void SetBitmap(const wxBitmap& picture, const wxPoint& at);
  /// The label laid out in the box at `position` of `size`, drawn in `colour`.
  void SetLabel(const wxString& text, const wxPoint& position, const wxSize& size, const wxColour& colour);

  Kind GetKind() const { return kind; }
  const wxString& GetLabelText() const { return label; }
  /// The box the label is laid out in.
  const wxRect& GetLabelBox() const { return labelRect; }
  const wxColour& GetLabelColour() const { return labelColour; }

  /// Draws the shape on any surface, as its paint handler does.
  void Draw(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);

  Kind kind;
  bool pressed = false;
  wxString label;
  wxRect labelRect;
  bool hasLabel = false;
  wxColour labelColour;
  wxBitmap bitmap;
  wxPoint bitmapPos;
  bool hasBitmap = false;
};
