#include "monitor/cashbox/window/HistoryLayout.h"

#include <algorithm>
#include <cmath>

#include "monitor/cashbox/window/ListFrameLayout.h"

using monitor::TwipRect;

namespace {

constexpr int kMargin = 120;
constexpr int kTerminalColumn = 2;
constexpr int kVendedorColumn = 3;

// An equal share, to the nearest twip (a half to the even one).
int share(int width, int columns) {
  return orZero(static_cast<int>(std::nearbyint(static_cast<double>(width) / columns)));
}

}  // namespace

HistoryLayout layOutHistory(const HistoryLayoutInput& input) {
  const int width = input.inner.width;
  const int height = input.inner.height;
  HistoryLayout layout;

  const ListFrameLayout frame(input.inner, input.headerHeight, input.closeWidth, input.button);
  layout.frameCab = frame.frameCab;
  layout.btnClose = frame.btnClose;
  layout.framePie = frame.framePie;
  layout.boton[0] = frame.lastButton();
  layout.boton[1] = frame.firstButton();
  layout.boton[3] = frame.buttonAfter(layout.boton[1]);
  layout.boton[4] = frame.buttonAfter(layout.boton[3]);
  layout.boton[2] = frame.buttonAfter(layout.boton[4]);
  const int barHeight = frame.framePie.height;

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
