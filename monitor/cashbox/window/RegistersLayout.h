#pragma once

#include <array>
#include <vector>

#include "monitor/cashbox/RegisterKind.h"
#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/dialogs/Twips.h"

// The registers window's arrangement as a function of its inner size, in twips: the header
// and its close button across the top, the bar with the buttons and the totals across the
// bottom, the column of four scroll buttons on the right, and the grid filling the rest up to
// that column. Also the grid's column widths for the register shown, and its page. A column is
// never narrower than its texts where they fit: it takes what it lacks from the columns with
// room to spare; where they have too little, the discard and resend cells, the amounts and the
// date keep their room and the other texts are cut short, so nothing lies beyond the grid.

/// What the layout reads besides the window's size and the register.
struct RegistersLayoutInput {
  monitor::TwipSize inner;  // the window's inner width and height
  RegisterKind kind = RegisterKind::Cobros;
  int headerHeight = 855;
  int closeWidth = 855;                  // btnW(1)
  monitor::TwipSize button{1110, 1110};  // each of boton(0) to boton(3)
  int totalWidth = 1800;                 // lbCobros, lbPagos
  int totalCaptionWidth = 1800;          // lblCobros, lblPagos
  monitor::TwipSize scrollButton{855, 855};  // btnTop, btnArriba, btnAbajo, btnBottom; the panel is as wide
  int discardWidth = 1200;               // btnCancelar's picture: the discard column
  int resendWidth = 1200;                // btnEnviar's picture: the resend column
  /// The width of a vertical scroll bar that the grid shows; the registers grid shows none.
  int scrollBarWidth = 0;
  int rowHeight = 300;  // the grid's
  /// What each column's heading, and its heading and cells, take, in twips.
  monitor::ColumnNeeds columnNeeds;
};

struct RegistersLayout {
  monitor::TwipRect frameCab;
  monitor::TwipRect btnClose;  // btnW(1)
  monitor::TwipRect framePie;
  std::array<monitor::TwipRect, 4> boton;  // inside the bar
  int totalsLeft = 0;                      // lbCobros and lbPagos, inside the bar
  int totalCaptionsLeft = 0;               // lblCobros and lblPagos
  monitor::TwipRect pctScrollBar;
  // Inside the panel.
  monitor::TwipRect btnTop;
  monitor::TwipRect btnArriba;
  monitor::TwipRect btnAbajo;
  monitor::TwipRect btnBottom;
  monitor::TwipRect grdQZ;
  std::vector<int> columnWidths;  // one per column of the register
  int pageSize = 0;
};

/// The designed inner size of the window.
inline constexpr monitor::TwipSize kRegistersDesignSize{15270, 10725};

/// Lays the window out; sizes that would come out negative are 0.
RegistersLayout layOutRegisters(const RegistersLayoutInput& input);
