/*
 * Converts between twips and pixels at a given resolution, rounding to the nearest whole number,
 * and gives a twip rectangle's right and bottom edges.
 */
#include "monitor/foundation/dialogs/Twips.h"

#include <cmath>

namespace monitor {

namespace {

// The product is taken in double so it cannot overflow int, and lround sends halves away from
// zero.
int scaled(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

int twipsToPixels(int twips, int dotsPerInch) { return scaled(twips, dotsPerInch, kTwipsPerInch); }

int pixelsToTwips(int pixels, int dotsPerInch) { return scaled(pixels, kTwipsPerInch, dotsPerInch); }

}  // namespace monitor

namespace modQZ {

int Derecha(const monitor::TwipRect& control) { return control.left + control.width; }

int Abajo(const monitor::TwipRect& control) { return control.top + control.height; }

}  // namespace modQZ
