/*
 * Computes the closing-history window's rectangles and column widths in twips, from its inner size
 * and the measured needs of its two lists. The frame layout places the header, its close button
 * and the button bar, and the five buttons are taken from the bar in a fixed order. The space left
 * between header and bar is split into the closings list, the movements caption and the movements
 * list. The closings columns share the width, leaving out the id. The movements columns share it
 * too or cut their texts, keeping the figure columns whole.
 */
#include "monitor/cashbox/window/HistoryLayout.h"

#include <algorithm>
#include <vector>

#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/cashbox/window/ListFrameLayout.h"

using monitor::TwipRect;

namespace {

constexpr int kMargin = 120;
constexpr std::size_t kTerminalColumn = 2;
constexpr std::size_t kVendedorColumn = 3;

}  // namespace

HistoryLayout layOutHistory(const HistoryLayoutInput& input) {
  const int width = input.inner.width;
  const int height = input.inner.height;
  HistoryLayout layout;

  const ListFrameLayout frame(input.inner, input.headerHeight, input.closeWidth, input.button);
  layout.frameCab = frame.frameCab;
  layout.btnClose = frame.btnClose;
  layout.framePie = frame.framePie;
  // Across the bar the buttons go 1, 3, 4, 2, with button 0 in the last place.
  layout.boton[0] = frame.lastButton();
  layout.boton[1] = frame.firstButton();
  layout.boton[3] = frame.buttonAfter(layout.boton[1]);
  layout.boton[4] = frame.buttonAfter(layout.boton[3]);
  layout.boton[2] = frame.buttonAfter(layout.boton[4]);
  const int barHeight = frame.framePie.height;

  // Both lists share what the header, the bar and the three gaps leave; the movements list
  // takes an odd twip, so it always ends 120 above the bar.
  const int listWidth = orZero(width - 2 * kMargin);
  // For example, 7001 twips of lists give the closings 3500; the movements then get 3501 less the
  // caption, 3186 with a 315 caption.
  const int lists = orZero(height - input.headerHeight - barHeight - 3 * kMargin);
  const int listHeight = lists / 2;
  layout.grdCierres = {kMargin, modQZ::Abajo(layout.frameCab) + kMargin, listWidth, listHeight};
  layout.lbHis = {kMargin, modQZ::Abajo(layout.grdCierres) + kMargin, listWidth, input.captionHeight};
  layout.grdHis = {kMargin, modQZ::Abajo(layout.lbHis), listWidth,
                   orZero(lists - listHeight - input.captionHeight)};

  std::vector<bool> closingsShown(layout.closingsColumns.size(), true);
  closingsShown[0] = false;  // the closing's id
  const std::vector<int> closings =
      monitor::shareWidth(listWidth - input.scrollBarWidth, input.closingsNeeds.texts, closingsShown);
  std::copy(closings.begin(), closings.end(), layout.closingsColumns.begin());

  std::vector<bool> movementsShown(layout.movementsColumns.size(), true);
  // The terminal and vendor columns show only when the input asks for them; hidden ones get no
  // width.
  movementsShown[kTerminalColumn] = input.colTerminal;
  movementsShown[kVendedorColumn] = input.colVendedor;
  // The movements get the width less the scroll bar and a further 150 twips. The columns
  // figureColumns names are kept whole when the texts must be cut.
  const std::vector<int> movements = monitor::shareOrCutTexts(listWidth - input.scrollBarWidth - 150,
                                                              input.movementsNeeds, movementsShown,
                                                              figureColumns(historyColumns()));
  std::copy(movements.begin(), movements.end(), layout.movementsColumns.begin());
  return layout;
}
