#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

/// The owner-drawn progress bar of the progress dialog: a raised frame in the background
/// colour holding a striped bar in the foreground colour, of which the part value / range
/// is shown from the left. Frame and bar are drawn once into bitmaps (at construction and
/// whenever the foreground colour is set), so a change of value only copies bitmaps.
class QZGauge : public wxWindow {
 public:
  QZGauge(wxWindow* parent, const wxPoint& position, const wxSize& size);

  /// The value of a full bar; 0 counts as 100.
  void SetRange(int newRange);
  void SetValue(int newValue);
  int GetRange() const { return range; }
  int GetValue() const { return value; }
  /// The stripe colour; rebuilds the bitmaps with the current colours.
  bool SetForegroundColour(const wxColour& colour) override;

  /// Pixels of the bar shown inside the 8-pixel margin of a gauge `width` wide.
  static int BarLength(int range, int value, int width);

  /// Draws the gauge on any surface, as its paint handler does.
  void DrawGauge(wxDC& dc);

 private:
  void BuildBitmaps();
  void OnPaint(wxPaintEvent& event);

  int range = 100;
  int value = 0;
  wxBitmap frameBitmap;
  wxBitmap stripeBitmap;
};
