#pragma once

#include <array>

#include "monitor/foundation/dialogs/Twips.h"

// The cash-box window's arrangement as a function of its inner size, in twips: the header and
// its close button, the button bar along the bottom (a left and a right group of buttons), the
// movements grid and, to its right, the panel of amounts anchored to the right edge.

/// What the layout reads besides the window's size.
struct CashBoxLayoutInput {
  monitor::TwipSize inner;  // the window's inner width and height
  /// Widths of boton(0) to boton(9); their height is that of boton(0).
  std::array<int, 10> buttonWidths{1110, 1110, 1665, 1665, 1110, 1665, 1665, 1110, 1110, 1110};
  int buttonHeight = 1110;
  /// The captions sized to their texts over the content table's columns.
  int lblMonedasWidth = 885;
  int lblBilletesWidth = 810;
  /// The width of a vertical scroll bar, which the columns leave free.
  int scrollBarWidth = 255;
  bool colVendedor = false;
  bool colTerminal = false;
};

/// Where everything goes. Places of the buttons are inside the bar; the panel's labels keep
/// their designed tops and widths, only their lefts move.
struct CashBoxLayout {
  monitor::TwipRect frameCab;
  monitor::TwipRect btnClose;  // btnW(1)
  monitor::TwipRect framePie;
  std::array<monitor::TwipRect, 10> boton;
  monitor::TwipRect lbGrdQZ;
  monitor::TwipRect grdQZ;
  std::array<int, 6> columnWidths{};

  int amountsLeft = 0;        // lbCobros, lbAbonos, lbPagos, lbIngresos, lbSaldoFinal, lbQuebranto
  int lbContenidoLeft = 0;
  int captionsLeft = 0;       // lblCobros ... lblContenido, lblCambio, lblCB, lblSaldoCierre
  int lblMonedasLeft = 0;
  int monedasLeft = 0;        // lbCambioMonedas, lbCBMonedas
  int lblBilletesLeft = 0;
  int billetesLeft = 0;       // lbCambioBilletes, lbCBBilletes
  int lbSaldoCierreLeft = 0;
};

/// The designed inner size of the window.
inline constexpr monitor::TwipSize kCashBoxDesignSize{15210, 11280};

/// Lays the window out; sizes that would come out negative are 0.
CashBoxLayout layOutCashBox(const CashBoxLayoutInput& input);

/// The smallest inner size at which the two button groups and the panel of amounts keep clear
/// of each other.
monitor::TwipSize minimumCashBoxSize(const CashBoxLayoutInput& input);
