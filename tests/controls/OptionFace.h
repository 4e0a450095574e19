#pragma once

#include <string>

#include "platform/gui/Fonts.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/Theme.h"
#include "tests/controls/Rendering.h"

// How many pixels of the option's word are not on its coloured face: where the option drawn
// with its word in blue and in red differ (the word's ink, its soft edges too), the option
// drawn without a word must show the colour of its face.
inline int wordPixelsOffFace(QZOption& option) {
  const wxColour wordColour = option.GetForegroundColour();
  option.SetForegroundColour(*wxBLUE);
  const wxImage blue = rendered(option, &QZOption::Draw);
  option.SetForegroundColour(*wxRED);
  const wxImage red = rendered(option, &QZOption::Draw);
  option.SetForegroundColour(wordColour);
  auto* bare = new QZOption(option.GetParent(), wxPoint(0, 0), option.GetSize());
  bare->SetNormalLook(wxNullBitmap, wxPoint(), option.CurrentLook().colour);
  bare->SetInnerFace(true);
  const wxImage face = rendered(*bare, &QZOption::Draw);
  bare->Destroy();
  int off = 0;
  for (int y = 0; y < blue.GetHeight(); ++y) {
    for (int x = 0; x < blue.GetWidth(); ++x) {
      if (pixelAt(blue, x, y) != pixelAt(red, x, y) && pixelAt(face, x, y) != option.CurrentLook().colour) ++off;
    }
  }
  return off;
}

/// Gives the main window's theme each desktop font a PC may have, 9 to 16 points, and runs
/// `check` with its description: a screen built then takes its fonts from it.
template <class MainWindow, class Check>
void forEachDesktopFont(MainWindow& window, Check check) {
  for (const int points : {9, 10, 11, 12, 14, 16}) {
    window.theme = Theme(wxFont(wxFontInfo(points).FaceName(platform::arialFaceName())));
    check("a desktop font of " + std::to_string(points) + " points");
  }
}
