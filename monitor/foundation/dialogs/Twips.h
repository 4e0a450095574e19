#pragma once

// Tessivane's windows are laid out in twips (1/1440 inch), as its forms always were; each
// window turns them into pixels at the screen's resolution (15 twips to a pixel at 96 dpi).
namespace monitor {

inline constexpr int kTwipsPerInch = 1440;

struct TwipSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const TwipSize&, const TwipSize&) = default;
};

/// A control's place in its parent, in twips.
struct TwipRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  TwipSize size() const { return {width, height}; }
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

/// Twips as pixels at `dotsPerInch`, rounded to the nearest pixel (a half away from zero).
int twipsToPixels(int twips, int dotsPerInch);

/// Pixels as twips at `dotsPerInch`, rounded the same way.
int pixelsToTwips(int pixels, int dotsPerInch);

}  // namespace monitor

namespace modQZ {

/// A control's right edge: left + width.
int Derecha(const monitor::TwipRect& control);

/// A control's bottom edge: top + height.
int Abajo(const monitor::TwipRect& control);

}  // namespace modQZ
