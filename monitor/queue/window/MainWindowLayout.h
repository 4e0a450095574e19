#pragma once

#include <array>
#include <map>

#include <wx/gdicmn.h>

#include "monitor/foundation/dialogs/Twips.h"

// The main window's arrangement, restored on every resize, as a plain function of its inner
// size in twips. Controls inside a band are placed relative to the band.
namespace monitor {

/// The designed sizes of the main window's controls, in twips; the counter's width follows its
/// text.
struct MainWindowSizes {
  TwipSize caption{0, 915};
  TwipSize connect{1335, 930};
  TwipSize footerButton{1575, 1110};  // narrower on a window too narrow for ten side by side
  TwipSize windowButton{855, 855};
  TwipSize logo{915, 915};
  TwipSize version{2400, 360};
  TwipSize modeButton{1875, 855};
  TwipSize light{435, 375};
  TwipSize counter{4000, 330};
  TwipSize barcode{2400, 450};
  TwipSize scrollButton{600, 600};
  int scrollBar = 255;  // the system's vertical scroll bar, in twips
};

/// The design's inner size.
inline constexpr TwipSize kMainWindowDesign{20220, 10545};

/// Footer buttons by index: 4, 3, 2, 8, 9 from the left; 12, 5, 0, 1, 10 from the right.
inline constexpr std::array<int, 5> kLeftFooterButtons{4, 3, 2, 8, 9};
inline constexpr std::array<int, 5> kRightFooterButtons{12, 5, 0, 1, 10};

struct MainWindowLayout {
  TwipRect frameCab, conectar, desconectar, btnLogo, lbVer;
  std::array<TwipRect, 3> btnW;  // 0 minimise, 1 close, 2 manuals
  TwipRect frmEstado, light;
  std::array<TwipRect, 3> btnModo;
  TwipRect lbContador;
  TwipRect statusRoom;  // what the status line may take of its band, beside the counter
  TwipRect TextIni;     // the barcode field, in the caption band
  TwipRect framePie;
  std::map<int, TwipRect> footer;  // boton by index
  TwipRect grid, scrollStrip, btnArriba, btnAbajo;
};

/// Places every control for the inner size, no button over another; a rectangle whose width or
/// height comes out negative (a window too small) is to be skipped by the window.
MainWindowLayout layOutMainWindow(TwipSize inner, const MainWindowSizes& sizes);

/// The status line in its room: as large as its text, kept to the room's right edge and
/// vertically centred, never beyond the room.
TwipRect statusLine(const TwipRect& room, TwipSize text);

/// Where the main window opens, in pixels: centred in its screen's work area at the design's
/// size, each side cut to the work area's where the design is larger, so that no control
/// lies off the screen.
wxRect mainWindowOnScreen(wxSize design, const wxRect& workArea);

}  // namespace monitor
