#pragma once

#include <array>

#include <wx/colour.h>
#include <wx/font.h>

/// The colours of Orbanex's palette, in the palette's order; the names are those the
/// picture generator (scripts/pictures) draws with.
enum class Colour {
  Face,        // 38, 38, 38: the screens' background
  Green,       // 131, 184, 26
  Orange,      // 243, 153, 16
  Grey,        // 159, 165, 169: texts and fields
  FaceDark,    // 31, 31, 31: a face while pressed
  GreenDark,   // 111, 160, 21
  OrangeDark,  // 217, 130, 13
  GreyDark,    // 126, 133, 138
  White,
  Black,
  Red,
  GreyDeep,    // 100, 100, 100: a disabled label
  Pale,        // 230, 230, 230
};

/// The five fonts: Arial at the system GUI font's size -1, +2, +4, +6 and +7 points.
enum class FontSize { Small, Medium, Large, Larger, Largest };

/// The palette and fonts every window of Orbanex draws with. Made once, by the main window,
/// after the toolkit has started (the fonts follow the system's GUI font).
class Theme {
 public:
  static constexpr int kColourCount = 13;
  static constexpr int kFontCount = 5;

  /// The theme of this system, whose GUI font the fonts follow.
  Theme();
  /// The theme of a system whose GUI font is `guiFont` (desktops set it larger or smaller).
  explicit Theme(const wxFont& guiFont);

  const wxColour& colour(Colour name) const { return palette[static_cast<int>(name)]; }
  const wxFont& font(FontSize size) const { return fonts[static_cast<int>(size)]; }

 private:
  std::array<wxColour, kColourCount> palette;
  std::array<wxFont, kFontCount> fonts;
};
