#pragma once

#include <array>
#include <vector>

#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/dialogs/Twips.h"

// The closing history's arrangement as a function of its inner size, in twips: the header and
// its close button across the top, the button bar across the bottom, and between them the
// closings list and, under its caption, the movements list, both as tall and 120 from every
// edge. A list's columns are never narrower than their texts where they fit; where the
// movements' do not, their date and amounts keep their room and the other texts are cut short.

/// What the layout reads besides the window's size.
struct HistoryLayoutInput {
  monitor::TwipSize inner;  // the window's inner width and height
  int headerHeight = 855;
  int closeWidth = 855;            // btnW(1)
  monitor::TwipSize button{1110, 1110};  // each of boton(0) to boton(4)
  int captionHeight = 315;         // lbHis
  /// The width of a vertical scroll bar, which the columns leave free.
  int scrollBarWidth = 255;
  bool colTerminal = false;
  bool colVendedor = false;
  /// What each column's heading, and its heading and cells, take, in twips: no shown column
  /// gets less while the list is wide enough.
  monitor::ColumnNeeds closingsNeeds;
  monitor::ColumnNeeds movementsNeeds;
};

struct HistoryLayout {
  monitor::TwipRect frameCab;
  monitor::TwipRect btnClose;  // btnW(1)
  monitor::TwipRect framePie;
  std::array<monitor::TwipRect, 5> boton;  // inside the bar
  monitor::TwipRect grdCierres;
  monitor::TwipRect lbHis;
  monitor::TwipRect grdHis;
  std::array<int, 14> closingsColumns{};
  std::array<int, 6> movementsColumns{};
};

/// The designed inner size of the window.
inline constexpr monitor::TwipSize kHistoryDesignSize{15270, 10725};

/// Lays the window out; sizes that would come out negative are 0.
HistoryLayout layOutHistory(const HistoryLayoutInput& input);
