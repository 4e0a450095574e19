#include "monitor/cashbox/CashBoxLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using monitor::TwipRect;

constexpr int kHeaderHeight = 855;
constexpr int kCloseSize = 855;
constexpr int kGap = 60;
constexpr int kRightMargin = 240;
constexpr int kGridLeft = 120;
constexpr int kGridTop = 1320;
constexpr int kGridLabelTop = 1020;
constexpr int kGridLabelHeight = 315;
constexpr int kPanelWidth = 5400;
constexpr int kCaptionsBeforeAmounts = 3600;
constexpr int kAmountWidth = 1515;
constexpr int kContenidoWidth = 1395;
constexpr int kSaldoCierreWidth = 1995;
constexpr int kMonedasWidth = 1215;
constexpr int kBilletesWidth = 2055;
// The bottom of the panel's lowest row, "SALDO CIERRE" (top 7200, 14.25-point text).
constexpr int kPanelBottom = 7560;

constexpr std::array kRightGroup{0, 8, 7, 4};        // from the right edge inwards
constexpr std::array kLeftGroup{1, 9, 2, 3, 5, 6};  // from the left edge outwards

int orZero(int length) { return std::max(length, 0); }

std::array<int, 6> columnWidths(const CashBoxLayoutInput& input, int gridWidth) {
  const int shown = 6 - (input.colTerminal ? 0 : 1) - (input.colVendedor ? 0 : 1);
  const int share = orZero(static_cast<int>(std::nearbyint(static_cast<double>(gridWidth - input.scrollBarWidth) / shown)));
  std::array<int, 6> widths;
  widths.fill(share);
  if (!input.colVendedor) widths[2] = 0;
  if (!input.colTerminal) widths[3] = 0;
  return widths;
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

  layout.amountsLeft = width - kRightMargin - kAmountWidth;
  layout.lbContenidoLeft = width - kRightMargin - kContenidoWidth;
  layout.captionsLeft = layout.amountsLeft - kCaptionsBeforeAmounts;
  layout.lblMonedasLeft = width - kRightMargin - input.lblMonedasWidth;
  layout.monedasLeft = width - kRightMargin - kMonedasWidth;
  layout.lblBilletesLeft = layout.monedasLeft - kRightMargin - input.lblBilletesWidth;
  layout.billetesLeft = layout.monedasLeft - kRightMargin - kBilletesWidth;
  layout.lbSaldoCierreLeft = width - kRightMargin - kSaldoCierreWidth;

  const int gridWidth = orZero(width - kPanelWidth - kRightMargin);
  layout.grdQZ = {kGridLeft, kGridTop, gridWidth, orZero(height - kGridTop - kRightMargin - barHeight)};
  layout.lbGrdQZ = {kGridLeft, kGridLabelTop, gridWidth, kGridLabelHeight};
  layout.columnWidths = columnWidths(input, gridWidth);
  return layout;
}

monitor::TwipSize minimumCashBoxSize(const CashBoxLayoutInput& input) {
  return {leftGroupWidth(input) + kGap + rightGroupWidth(input), kPanelBottom + kRightMargin + input.buttonHeight + 2 * kGap};
}
