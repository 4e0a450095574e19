#pragma once

#include <array>
#include <vector>

#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/dialogs/Twips.h"

// The cash-box window's arrangement as a function of its inner size, in twips: the header and
// its close button, the button bar along the bottom (a left and a right group of buttons), the
// movements grid and, to its right, the panel of amounts anchored to the right edge. Every
// amount field is at least as wide as its text, and the panel widens, the grid giving way, until
// each caption clears its amounts; the grid's columns are never narrower than their texts where
// they fit, and where they do not the date and the amounts keep their room and the other texts
// are cut short: nothing scrolls sideways out of sight.

/// What the panel's texts take, in twips (0 for none).
struct CashBoxPanelNeeds {
  int captions = 0;  // the widest of lblCobros to lblSaldoFinal and lblQuebranto
  int amounts = 0;   // the widest of lbCobros to lbSaldoFinal and lbQuebranto
  int contenidoCaption = 0;
  int contenido = 0;
  int saldoCierreCaption = 0;
  int saldoCierre = 0;
  int contentCaptions = 0;  // lblCambio, lblCB
  int billetes = 0;         // lbCambioBilletes, lbCBBilletes
  int monedas = 0;          // lbCambioMonedas, lbCBMonedas
};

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
  CashBoxPanelNeeds panel;
  /// What each grid column's heading, and its heading and cells, take.
  monitor::ColumnNeeds columnNeeds;
};

/// Where everything goes. Places of the buttons are inside the bar; the panel's labels keep
/// their designed tops, their lefts and the amounts' widths follow the texts.
struct CashBoxLayout {
  monitor::TwipRect frameCab;
  monitor::TwipRect btnClose;  // btnW(1)
  monitor::TwipRect framePie;
  std::array<monitor::TwipRect, 10> boton;
  monitor::TwipRect lbGrdQZ;
  monitor::TwipRect grdQZ;
  std::array<int, 6> columnWidths{};

  int amountsLeft = 0;        // lbCobros, lbAbonos, lbPagos, lbIngresos, lbSaldoFinal, lbQuebranto
  int amountsWidth = 0;
  int lbContenidoLeft = 0;
  int lbContenidoWidth = 0;
  int captionsLeft = 0;       // lblCobros ... lblContenido, lblCambio, lblCB, lblSaldoCierre
  int lblMonedasLeft = 0;
  int monedasLeft = 0;        // lbCambioMonedas, lbCBMonedas
  int monedasWidth = 0;
  int lblBilletesLeft = 0;
  int billetesLeft = 0;       // lbCambioBilletes, lbCBBilletes
  int billetesWidth = 0;
  int lbSaldoCierreLeft = 0;
  int lbSaldoCierreWidth = 0;
};

/// The designed inner size of the window.
inline constexpr monitor::TwipSize kCashBoxDesignSize{15210, 11280};

/// Lays the window out; sizes that would come out negative are 0.
CashBoxLayout layOutCashBox(const CashBoxLayoutInput& input);

/// The smallest inner size at which the two button groups and the panel of amounts keep clear
/// of each other.
monitor::TwipSize minimumCashBoxSize(const CashBoxLayoutInput& input);
