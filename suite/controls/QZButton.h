#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

/// The owner-drawn push button of Orbanex: a rounded bevel, raised or inset, a face, an
/// optional picture and an optional word-wrapped label. A left click
/// sends the toolkit's button command event with the button's id. Its own enabled state dims
/// the label and swaps the picture while the window stays enabled for the system.
class QZButton : public wxWindow {
 public:
  /// A raised button's face is its background colour; an inset button shows its face colour
  /// (when it has no picture) inside a sunken rim.
  enum class Kind { Raised, Inset };

  QZButton(wxWindow* parent, const wxPoint& position, const wxSize& size, Kind kind, int id = wxID_ANY);

  /// The face colour (inset kind without picture) and the face while pressed.
  void SetColours(const wxColour& face, const wxColour& pressed);
  /// The label colour while enabled; while disabled it waits until the button is enabled.
  bool SetForegroundColour(const wxColour& colour) override;
  /// The label colour while disabled.
  void SetDisabledColour(const wxColour& colour);
  /// Switches the look and the reaction to the mouse; a call that changes nothing does nothing.
  void SetEnabled(bool enable);
  /// The label, laid out in `box` (button pixels); may hold line feeds.
  void SetLabel(const wxString& text, const wxRect& box);
  /// The picture shown while enabled, its top-left corner at `at`.
  void SetBitmap(const wxBitmap& picture, const wxPoint& at);
  /// The picture shown while disabled.
  void SetDisabledBitmap(const wxBitmap& picture, const wxPoint& at);

  bool IsButtonEnabled() const { return enabled; }
  bool IsPressed() const { return pressed; }
  const wxString& GetLabelText() const { return label; }
  const wxColour& GetFaceColour() const { return faceColour; }
  const wxColour& GetPressedColour() const { return pressedColour; }
  const wxColour& GetDisabledColour() const { return disabledColour; }

  /// Draws the button on any surface, as its paint handler does.
  void Draw(wxDC& dc);

 protected:
  wxSize DoGetBestSize() const override { return wxSize(1, 1); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void PaintNow();
  void DrawPicture(wxDC& dc);

  Kind kind;
  bool pressed = false;
  wxBitmap bitmap;
  wxPoint bitmapPos;
  bool hasBitmap = false;
  wxString label;
  wxRect labelRect;
  bool hasLabel = false;
  bool enabled = true;
  wxColour labelColour;
  wxColour disabledColour;
  wxBitmap disabledBitmap;
  wxPoint disabledBitmapPos;
  bool hasDisabledBitmap = false;
  wxColour faceColour;
  wxColour pressedColour{29, 42, 52};
};
