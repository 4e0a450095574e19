#pragma once

#include "monitor/foundation/dialogs/Twips.h"

// What the closing history and the registers share of their arrangement, in twips: the header
// band with its close button across the top and the bar of buttons across the bottom.
struct ListFrameLayout {
  ListFrameLayout(monitor::TwipSize inner, int headerHeight, int closeWidth, monitor::TwipSize button);

  /// The bar's buttons: the first from the left, the one after another, and the last on the right.
  monitor::TwipRect firstButton() const;
  monitor::TwipRect buttonAfter(const monitor::TwipRect& previous) const;
  monitor::TwipRect lastButton() const;

  monitor::TwipRect frameCab;
  monitor::TwipRect btnClose;
  monitor::TwipRect framePie;

 private:
  monitor::TwipRect buttonAt(int left) const;

  monitor::TwipSize button_;
};

/// A length cut at 0, for windows shrunk below their design.
inline int orZero(int length) { return length < 0 ? 0 : length; }
