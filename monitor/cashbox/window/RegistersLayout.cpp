/*
 * Computes the registers window's arrangement in twips from a RegistersLayoutInput. The header,
 * the bottom bar and its buttons come from ListFrameLayout. The scroll-button panel and the grid
 * share the height left between them. The grid's column widths start from a design for the
 * register's kind, which fittedColumns then fits to the measured text needs. layOutRegisters is
 * the one entry point; the helpers above it run in that order.
 */
#include "monitor/cashbox/window/RegistersLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "monitor/cashbox/RegisterList.h"
#include "monitor/cashbox/window/ListFrameLayout.h"
#include "monitor/queue/GridScrolling.h"

using monitor::TwipRect;

namespace {

constexpr int kGridGap = 10;
constexpr int kDiscardColumn = 0;
constexpr int kResendColumn = 13;

int rounded(double value) { return static_cast<int>(std::nearbyint(value)); }

// Gives fixed widths to columns 0, 3, 5, 6, 7, 11 and 13, with 0 for the discard, column 11 and
// resend outside Incidencias. The remainder, less the scroll bar and 30 twips, is shared equally
// by columns 2, 4, 8, 9, 10 and 12, so the kind must have at least 14 columns.
std::vector<int> operationColumns(const RegistersLayoutInput& input, int gridWidth) {
  const bool incidents = input.kind == RegisterKind::Incidencias;
  std::vector<int> widths(static_cast<std::size_t>(columnCount(input.kind)), 0);
  widths[0] = incidents ? input.discardWidth : 0;
  widths[3] = 1500;
  widths[5] = 1200;
  widths[6] = 1200;
  widths[7] = 1200;
  widths[11] = incidents ? 1500 : 0;
  widths[13] = incidents ? input.resendWidth : 0;
  int fixed = 0;
  for (int width : widths) fixed += width;
  // At the design width the grid is 14415 twips wide. In Incidencias the fixed columns take 9000,
  // leaving 5385, and 5385 / 6 = 897.5, which rounds to 898. In Cobros 5100 is fixed, giving 9285
  // / 6 = 1547.5, which rounds to 1548.
  const int rest = orZero(gridWidth - fixed - input.scrollBarWidth - 30);
  for (int column : {2, 4, 8, 9, 10, 12}) widths[static_cast<std::size_t>(column)] = orZero(rounded(rest / 6.0));
  return widths;
}

// Accesos has five columns: the first two are hidden, the next two take an eighth of the grid
// each, and the last takes the rest. At 14415 twips that is 1802, 1802 and 10811.
std::vector<int> accessColumns(int gridWidth) {
  const int eighth = rounded(gridWidth / 8.0);
  return {0, 0, eighth, eighth, orZero(gridWidth - 2 * eighth)};
}

// Each column as designed, widened to its texts where the others have room to spare; where they
// have too little, the discard and resend cells keep their designed width (or their headings'),
// the amounts and then the date what their texts take, and the other texts are cut alike to
// what is left of `width`.
std::vector<int> fittedColumns(const RegistersLayoutInput& input, const std::vector<int>& design, int width) {
  const std::vector<int> fitted = monitor::fitToNeeds(design, input.columnNeeds.texts);
  // When the widened columns fit the width, they are used as they are and nothing is cut.
  if (std::accumulate(fitted.begin(), fitted.end(), 0) <= width) return fitted;
  monitor::ColumnNeeds needs = input.columnNeeds;
  // The needs are padded with zeros to one per designed column, so the indexes used below stay in
  // range.
  needs.texts.resize(design.size(), 0);
  std::vector<int> kept;
  if (input.kind != RegisterKind::Accesos) {
    for (const int action : {kDiscardColumn, kResendColumn}) {
      const auto column = static_cast<std::size_t>(action);
      // Discard and resend take at least their designed width, so a heading narrower than the
      // picture cannot shrink them.
      needs.texts[column] = std::max(needs.texts[column], design[column]);
      kept.push_back(action);
    }
  }
  for (const int figure : figureColumns(input.kind)) kept.push_back(figure);
  std::vector<bool> shown(design.size());
  // A column designed at 0 stays hidden in the cut.
  for (std::size_t column = 0; column < design.size(); ++column) shown[column] = design[column] > 0;
  return monitor::cutTextsBesideFigures(width, needs, shown, kept);
}

}  // namespace

RegistersLayout layOutRegisters(const RegistersLayoutInput& input) {
  const int width = input.inner.width;
  const int height = input.inner.height;
  RegistersLayout layout;

  const ListFrameLayout frame(input.inner, input.headerHeight, input.closeWidth, input.button);
  layout.frameCab = frame.frameCab;
  layout.btnClose = frame.btnClose;
  layout.framePie = frame.framePie;
  const int barHeight = frame.framePie.height;
  // The last button is placed first because the totals are measured leftward from it. At the
  // design size it sits at 15270 − 1110 − 60 = 14100, the totals at 14100 − 1800 − 240 = 12060,
  // and their captions at 12060 − 1800 − 120 = 10140.
  layout.boton[1] = frame.lastButton();
  layout.totalsLeft = orZero(layout.boton[1].left - input.totalWidth - 240);
  layout.totalCaptionsLeft = orZero(layout.totalsLeft - input.totalCaptionWidth - 120);
  layout.boton[0] = frame.firstButton();
  // boton[3] is second from the left and boton[2] third, so the array's order is not the bar's
  // order.
  layout.boton[3] = frame.buttonAfter(layout.boton[0]);
  // In the charges register the clear button is hidden; it keeps its place.
  layout.boton[2] = frame.buttonAfter(layout.boton[3]);

  // The height between the header and the bar. At the design size it is 10725 − 855 − 1230 = 8640.
  const int between = orZero(height - input.headerHeight - barHeight);
  const int panelWidth = input.scrollButton.width;
  layout.pctScrollBar = {orZero(width - panelWidth), input.headerHeight, panelWidth, between};
  // Tops are relative to the panel, not to the window.
  const auto scrollButtonAt = [&](int top) { return TwipRect{0, top, panelWidth, input.scrollButton.height}; };
  layout.btnTop = scrollButtonAt(0);
  // Top and up stack from the panel's top, while bottom and down stack from its bottom, so the
  // space between the pairs grows with the window.
  layout.btnArriba = scrollButtonAt(modQZ::Abajo(layout.btnTop));
  layout.btnBottom = scrollButtonAt(orZero(between - input.scrollButton.height));
  layout.btnAbajo = scrollButtonAt(orZero(layout.btnBottom.top - input.scrollButton.height));

  // The grid ends at the panel: it shows no scroll bar of its own.
  layout.grdQZ = {0, input.headerHeight + kGridGap, orZero(width - panelWidth), orZero(between - kGridGap)};
  const std::vector<int> design = input.kind == RegisterKind::Accesos ? accessColumns(layout.grdQZ.width)
                                                                      : operationColumns(input, layout.grdQZ.width);
  // Fitting is to the grid's width less any scroll bar, and that bar is 0 by default for this
  // grid.
  layout.columnWidths = fittedColumns(input, design, layout.grdQZ.width - input.scrollBarWidth);
  // The page is derived from how many rows of rowHeight fit in the grid's height.
  layout.pageSize = monitor::pageSize(monitor::rowsPerGrid(layout.grdQZ.height, input.rowHeight));
  return layout;
}
