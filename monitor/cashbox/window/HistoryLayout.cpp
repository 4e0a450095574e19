#include "monitor/cashbox/window/HistoryLayout.h"

#include <algorithm>
#include <cmath>

using monitor::TwipRect;

namespace {

constexpr int kMargin = 120;
constexpr int kButtonGap = 60;
constexpr int kTerminalColumn = 2;
constexpr int kVendedorColumn = 3;

int orZero(int value) { return std::max(value, 0); }

// An equal share, to the nearest twip (a half to the even one).
int share(int width, int columns) {
  return orZero(static_cast<int>(std::nearbyint(static_cast<double>(width) / columns)));
}

}  // namespace

HistoryLayout layOutHistory(const HistoryLayoutInput& input) {
  const int width = input.inner.width;
  const int height = input.inner.height;
  HistoryLayout layout;

  layout.frameCab = {0, 0, width, input.headerHeight};
  layout.btnClose = {orZero(width - input.closeWidth), 0, input.closeWidth, input.headerHeight};

  const int barHeight = input.button.height + 2 * kButtonGap;
  layout.framePie = {0, orZero(height - barHeight), width, barHeight};
  const auto buttonAt = [&](int left) { return TwipRect{left, kButtonGap, input.button.width, input.button.height}; };
  layout.boton[0] = buttonAt(orZero(width - input.button.width - kButtonGap));
  layout.boton[1] = buttonAt(kButtonGap);
  layout.boton[3] = buttonAt(modQZ::Derecha(layout.boton[1]) + kButtonGap);
  layout.boton[4] = buttonAt(modQZ::Derecha(layout.boton[3]) + kButtonGap);
  layout.boton[2] = buttonAt(modQZ::Derecha(layout.boton[4]) + kButtonGap);

  // Both lists share what the header, the bar and the three gaps leave; the movements list
  // takes an odd twip, so it always ends 120 above the bar.
  const int listWidth = orZero(width - 2 * kMargin);
  const int lists = orZero(height - input.headerHeight - barHeight - 3 * kMargin);
  const int listHeight = lists / 2;
  layout.grdCierres = {kMargin, modQZ::Abajo(layout.frameCab) + kMargin, listWidth, listHeight};
  layout.lbHis = {kMargin, modQZ::Abajo(layout.grdCierres) + kMargin, listWidth, input.captionHeight};
  layout.grdHis = {kMargin, modQZ::Abajo(layout.lbHis), listWidth,
                   orZero(lists - listHeight - input.captionHeight)};

  const int closingsColumn = share(listWidth - input.scrollBarWidth, static_cast<int>(layout.closingsColumns.size()) - 1);
  std::fill(layout.closingsColumns.begin() + 1, layout.closingsColumns.end(), closingsColumn);

  const int shown = static_cast<int>(layout.movementsColumns.size()) - (input.colVendedor ? 0 : 1) -
                    (input.colTerminal ? 0 : 1);
  const int movementsColumn = share(listWidth - input.scrollBarWidth - 150, shown);
  layout.movementsColumns.fill(movementsColumn);
  if (!input.colTerminal) layout.movementsColumns[kTerminalColumn] = 0;
  if (!input.colVendedor) layout.movementsColumns[kVendedorColumn] = 0;
  return layout;
}
