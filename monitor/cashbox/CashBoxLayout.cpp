/*
 * Places every control of the cash-box window from its inner size: the header and close button
 * across the top, the button bar along the bottom with one group packed from the right edge and
 * one from the left, the panel of amounts anchored to the right margin, and the grid filling what
 * the panel leaves to its left. The panel is laid out before the grid because the grid's width is
 * derived from where the panel's captions start, and the grid's column widths come from that
 * width. Buttons are placed inside the bar, a gap below its top. minimumCashBoxSize sums the same
 * button widths and gaps and adds the panel's designed bottom.
 */
#include "monitor/cashbox/CashBoxLayout.h"

#include <algorithm>

#include "monitor/cashbox/MovementGrid.h"

namespace {

using monitor::TwipRect;

constexpr int kHeaderHeight = 855;
constexpr int kCloseSize = 855;
constexpr int kGap = 60;
constexpr int kRightMargin = 240;
constexpr int kGridLeft = 120;
constexpr int kGridTop = 1320;
constexpr int kGridLabelHeight = 315;
// The grid's label sits directly above the grid: 1320 - 315 = 1005.
constexpr int kGridLabelTop = kGridTop - kGridLabelHeight;
// The designed gap between the grid and the panel's captions.
constexpr int kGridBeforeCaptions = 165;
constexpr int kCaptionsBeforeAmounts = 3600;
// The least gap between a caption and its amount.
constexpr int kCaptionGap = 120;
constexpr int kAmountWidth = 1515;
constexpr int kContenidoWidth = 1395;
constexpr int kSaldoCierreWidth = 1995;
constexpr int kMonedasWidth = 1215;
constexpr int kBilletesWidth = 2055;
// The bottom of the panel's lowest row, "SALDO CIERRE" (top 7200, 14.25-point text).
constexpr int kPanelBottom = 7560;

// The first index takes the outermost place, so button 0 sits at the right edge and button 1 at
// the left edge.
constexpr std::array kRightGroup{0, 8, 7, 4};        // from the right edge inwards
constexpr std::array kLeftGroup{1, 9, 2, 3, 5, 6};  // from the left edge outwards

// Clamps a derived length that would go negative when the window is narrower or lower than its
// fixed parts need.
int orZero(int length) { return std::max(length, 0); }

// Columns 2 and 3 are shown only when their flags are set, and the others always are; the width
// shared among them leaves the scroll bar's width free.
std::array<int, 6> columnWidths(const CashBoxLayoutInput& input, int gridWidth) {
  const std::vector<bool> shown{true, true, input.colVendedor, input.colTerminal, true, true};
  const std::vector<int> shared = monitor::shareOrCutTexts(gridWidth - input.scrollBarWidth, input.columnNeeds, shown,
                                                           figureColumns(cashBoxColumns()));
  std::array<int, 6> widths{};
  std::copy(shared.begin(), shared.end(), widths.begin());
  return widths;
}

// The panel's amount fields, anchored to the right edge, each as wide as designed or as its
// text; the captions start where the designed panel starts, or further left where a caption
// would not otherwise clear its amounts.
void layOutPanel(const CashBoxLayoutInput& input, CashBoxLayout& layout) {
  const CashBoxPanelNeeds& needs = input.panel;
  const int right = input.inner.width - kRightMargin;
  layout.amountsWidth = std::max(kAmountWidth, needs.amounts);
  layout.amountsLeft = right - layout.amountsWidth;
  layout.lbContenidoWidth = std::max(kContenidoWidth, needs.contenido);
  layout.lbContenidoLeft = right - layout.lbContenidoWidth;
  layout.lbSaldoCierreWidth = std::max(kSaldoCierreWidth, needs.saldoCierre);
  layout.lbSaldoCierreLeft = right - layout.lbSaldoCierreWidth;
  layout.monedasWidth = std::max({kMonedasWidth, needs.monedas, input.lblMonedasWidth});
  layout.monedasLeft = right - layout.monedasWidth;
  layout.lblMonedasLeft = right - input.lblMonedasWidth;
  layout.billetesWidth = std::max({kBilletesWidth, needs.billetes, input.lblBilletesWidth});
  // The notes column sits one margin to the left of the coins column, so both grow leftwards from
  // the right edge.
  layout.billetesLeft = layout.monedasLeft - kRightMargin - layout.billetesWidth;
  layout.lblBilletesLeft = layout.monedasLeft - kRightMargin - input.lblBilletesWidth;
  // With the designed width of 15210 and no text needs, right is 14970 and the designed start is
  // 14970 - 1515 - 3600 = 9855, while the other terms give 13335, 13455, 12855 and 11340, so the
  // captions start at 9855; only a wider text pulls them further left.
  layout.captionsLeft = std::min({right - kAmountWidth - kCaptionsBeforeAmounts,
                                  layout.amountsLeft - kCaptionGap - needs.captions,
                                  layout.lbContenidoLeft - kCaptionGap - needs.contenidoCaption,
                                  layout.lbSaldoCierreLeft - kCaptionGap - needs.saldoCierreCaption,
                                  layout.billetesLeft - kCaptionGap - needs.contentCaptions});
}

int leftGroupWidth(const CashBoxLayoutInput& input) {
  int width = 0;
  for (const int index : kLeftGroup) width += kGap + input.buttonWidths[static_cast<std::size_t>(index)];
  return width;
}

int rightGroupWidth(const CashBoxLayoutInput& input) {
  int width = 0;
  for (const int index : kRightGroup) width += input.buttonWidths[static_cast<std::size_t>(index)] + kGap;
  return width;
}

}  // namespace

CashBoxLayout layOutCashBox(const CashBoxLayoutInput& input) {
  const int width = input.inner.width;
  const int height = input.inner.height;
  CashBoxLayout layout;
  layout.frameCab = {0, 0, width, kHeaderHeight};
  layout.btnClose = {width - kCloseSize, 0, kCloseSize, kCloseSize};

  const int barHeight = input.buttonHeight + 2 * kGap;
  layout.framePie = {0, height - barHeight, width, barHeight};
  int right = width;
  for (const int index : kRightGroup) {
    const int buttonWidth = input.buttonWidths[static_cast<std::size_t>(index)];
    // Each step moves left by one gap and the button's width, so every button keeps a gap on its
    // right: with width 15210, button 0 at 1110 starts at 14040.
    right -= kGap + buttonWidth;
    layout.boton[static_cast<std::size_t>(index)] = {right, kGap, buttonWidth, input.buttonHeight};
  }
  int left = 0;
  for (const int index : kLeftGroup) {
    const int buttonWidth = input.buttonWidths[static_cast<std::size_t>(index)];
    left += kGap;
    layout.boton[static_cast<std::size_t>(index)] = {left, kGap, buttonWidth, input.buttonHeight};
    left += buttonWidth;
  }

  layOutPanel(input, layout);
  // At the designed size the grid is 9855 - 165 - 120 = 9570 wide and 11280 - 1320 - 240 - 1230 =
  // 8490 high; a panel pushed left narrows the grid first.
  const int gridWidth = orZero(layout.captionsLeft - kGridBeforeCaptions - kGridLeft);
  layout.grdQZ = {kGridLeft, kGridTop, gridWidth, orZero(height - kGridTop - kRightMargin - barHeight)};
  layout.lbGrdQZ = {kGridLeft, kGridLabelTop, gridWidth, kGridLabelHeight};
  layout.columnWidths = columnWidths(input, gridWidth);
  return layout;
}

monitor::TwipSize minimumCashBoxSize(const CashBoxLayoutInput& input) {
  // With the default widths the left group takes 8880 + 6 gaps = 9240 and the right group 4440 + 4
  // gaps = 4680, so the width is 9240 + 60 + 4680 = 13980 and the height 7560 + 240 + 1230 = 9030.
  return {leftGroupWidth(input) + kGap + rightGroupWidth(input), kPanelBottom + kRightMargin + input.buttonHeight + 2 * kGap};
}
