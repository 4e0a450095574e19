#pragma once

#include <wx/dcmemory.h>
#include <wx/image.h>

// Draws an owner-drawn control off screen through its own drawing operation, so a test can
// read its pixels without depending on what the window manager shows.
template <class Control>
wxImage rendered(Control& control, void (Control::*draw)(wxDC&)) {
  wxBitmap bitmap(control.GetSize());
  {
    wxMemoryDC dc(bitmap);
    (control.*draw)(dc);
  }
  return bitmap.ConvertToImage();
}

inline wxColour pixelAt(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// A picture of one colour, for telling pictures apart in pixels.
inline wxBitmap solidPicture(const wxColour& colour, int size = 10) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}
