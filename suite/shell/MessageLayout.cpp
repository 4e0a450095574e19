#include "suite/shell/MessageLayout.h"

#include <algorithm>

namespace {

const wxRect kTitleBand(70, 145, 660, 55);
const wxRect kBody(70, 210, 660, 220);
const wxRect kText(50, 20, kMessageTextWidth, 105);
constexpr int kButtonsTop = 150;
// The title band then stands 20 pixels from the box's top, the body's foot 45 from its bottom.
constexpr int kMostGrowth = 250;

}  // namespace

MessageLayout messageLayout(int textHeight) {
  const int growth = std::clamp(textHeight - kText.height, 0, kMostGrowth);
  const int rise = growth / 2;
  MessageLayout layout{kTitleBand, kBody, kText, kButtonsTop + growth};
  layout.titleBand.Offset(0, -rise);
  layout.body.Offset(0, -rise);
  layout.body.height += growth;
  layout.text.height += growth;
  return layout;
}
