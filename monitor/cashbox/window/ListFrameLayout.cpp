/*
 * Derives the rectangles that the list windows share from their inner size. The header band and
 * its close button are fixed at construction. The bottom bar is a button's height plus two gaps
 * tall, and every button sits one gap below the bar's top.
 */
#include "monitor/cashbox/window/ListFrameLayout.h"

namespace {

constexpr int kButtonGap = 60;

}  // namespace

using monitor::TwipRect;

ListFrameLayout::ListFrameLayout(monitor::TwipSize inner, int headerHeight, int closeWidth, monitor::TwipSize button)
    : frameCab{0, 0, inner.width, headerHeight},
      btnClose{orZero(inner.width - closeWidth), 0, closeWidth, headerHeight},
      button_(button) {
  // For a 1110-twip button, the bar is 1110 + 2 × 60 = 1230 twips tall.
  const int barHeight = button.height + 2 * kButtonGap;
  framePie = {0, orZero(inner.height - barHeight), inner.width, barHeight};
}

TwipRect ListFrameLayout::firstButton() const { return buttonAt(kButtonGap); }

TwipRect ListFrameLayout::buttonAfter(const TwipRect& previous) const {
  return buttonAt(modQZ::Derecha(previous) + kButtonGap);
}

// Leaves one gap at the right end of the bar. This is cut to 0 when the bar is narrower than a
// button plus a gap.
TwipRect ListFrameLayout::lastButton() const { return buttonAt(orZero(framePie.width - button_.width - kButtonGap)); }

TwipRect ListFrameLayout::buttonAt(int left) const { return {left, kButtonGap, button_.width, button_.height}; }
