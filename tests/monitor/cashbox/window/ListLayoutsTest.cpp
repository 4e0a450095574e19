#include <gtest/gtest.h>

#include <numeric>

#include "monitor/cashbox/RegisterList.h"
#include "monitor/cashbox/window/HistoryLayout.h"
#include "monitor/cashbox/window/RegistersLayout.h"
#include "monitor/queue/GridScrolling.h"

namespace {

using monitor::TwipRect;

HistoryLayoutInput historyOf(int width, int height, bool terminal = false, bool vendedor = false) {
  HistoryLayoutInput input;
  input.inner = {width, height};
  input.colTerminal = terminal;
  input.colVendedor = vendedor;
  return input;
}

}  // namespace

TEST(HistoryLayout, ListsShareTheHeightAndKeep120FromEveryEdge) {
  for (int height : {10725, 10726, 9000, 15345}) {
    SCOPED_TRACE(height);
    const HistoryLayout layout = layOutHistory(historyOf(15270, height));
    EXPECT_EQ(layout.framePie.top, height - 1110 - 120);
    EXPECT_EQ(layout.grdCierres.top, 855 + 120);
    EXPECT_EQ(layout.lbHis.top, modQZ::Abajo(layout.grdCierres) + 120);
    EXPECT_EQ(layout.grdHis.top, modQZ::Abajo(layout.lbHis));
    EXPECT_EQ(layout.framePie.top - modQZ::Abajo(layout.grdHis), 120);
    EXPECT_LE(std::abs(layout.grdCierres.height - (layout.grdHis.height + 315)), 1);
    EXPECT_EQ(layout.grdCierres.left, 120);
    EXPECT_EQ(layout.grdHis.width, 15270 - 240);
  }
}

TEST(HistoryLayout, ButtonsFromTheLeftAndTheExitAtTheRightEnd) {
  const HistoryLayout layout = layOutHistory(historyOf(20000, 10725));
  EXPECT_EQ(layout.boton[1].left, 60);
  EXPECT_EQ(layout.boton[3].left, 60 + 1110 + 60);
  EXPECT_EQ(layout.boton[4].left, modQZ::Derecha(layout.boton[3]) + 60);
  EXPECT_EQ(layout.boton[2].left, modQZ::Derecha(layout.boton[4]) + 60);
  EXPECT_EQ(layout.boton[0].left, 20000 - 1110 - 60);
  EXPECT_EQ(layout.btnClose, (TwipRect{20000 - 855, 0, 855, 855}));
  EXPECT_EQ(layout.frameCab.width, 20000);
}

TEST(HistoryLayout, ColumnsShareTheListsWidth) {
  const HistoryLayout hidden = layOutHistory(historyOf(15270, 10725));
  const int closing = hidden.closingsColumns[1];
  EXPECT_EQ(hidden.closingsColumns[0], 0);
  for (int column = 1; column < 14; ++column) EXPECT_EQ(hidden.closingsColumns[static_cast<std::size_t>(column)], closing);
  EXPECT_EQ(closing, 1137);  // (15030 - 255) / 13 = 1136.54
  EXPECT_EQ(hidden.movementsColumns, (std::array<int, 6>{3656, 3656, 0, 0, 3656, 3656}));  // 14625 / 4

  const HistoryLayout shown = layOutHistory(historyOf(15270, 10725, true, true));
  EXPECT_EQ(shown.movementsColumns, (std::array<int, 6>{2438, 2438, 2438, 2438, 2438, 2438}));  // 2437.5: a half goes to the even
  const HistoryLayout terminalOnly = layOutHistory(historyOf(15270, 10725, true, false));
  EXPECT_EQ(terminalOnly.movementsColumns[3], 0);
  EXPECT_EQ(terminalOnly.movementsColumns[2], terminalOnly.movementsColumns[0]);
}

// On a 1024-pixel screen the closings' date takes what its text needs, the other columns share
// the rest alike; a hidden column's text counts for nothing.
TEST(HistoryLayout, NoShownColumnIsNarrowerThanItsText) {
  HistoryLayoutInput input = historyOf(15360, 10545);
  input.closingsNeeds.texts = std::vector<int>(14, 900);
  input.closingsNeeds.texts[0] = 3000;
  input.closingsNeeds.texts[1] = 1620;
  input.movementsNeeds.texts = {0, 4000, 5000, 0, 0, 0};
  const HistoryLayout layout = layOutHistory(input);
  EXPECT_EQ(layout.closingsColumns[0], 0);
  EXPECT_EQ(layout.closingsColumns[1], 1620);
  for (int column = 2; column < 14; ++column) EXPECT_EQ(layout.closingsColumns[static_cast<std::size_t>(column)], 1104);
  // 15120 - 255 - 150 = 14715 to share: the concept takes 4000, the others (14715 - 4000) / 3
  EXPECT_EQ(layout.movementsColumns, (std::array<int, 6>{3572, 4000, 0, 0, 3572, 3572}));
}

// Where the movements' texts take more than the list, the date and the amounts keep what theirs
// take, and the concept, the terminal and the seller share the rest alike.
TEST(HistoryLayout, WhereTheMovementsTextsDoNotFitOnlyTheTextsGiveWay) {
  HistoryLayoutInput input = historyOf(15360, 10545, true, true);
  input.movementsNeeds.headings = std::vector<int>(6, 600);
  input.movementsNeeds.texts = {2000, 9000, 9000, 9000, 1500, 1600};
  // 14715 less the figures' 5100, shared by three
  EXPECT_EQ(layOutHistory(input).movementsColumns, (std::array<int, 6>{2000, 3205, 3205, 3205, 1500, 1600}));
}

TEST(HistoryLayout, ATinyWindowGetsNoNegativeSize) {
  const HistoryLayout layout = layOutHistory(historyOf(100, 200));
  for (const TwipRect& rect : {layout.grdCierres, layout.grdHis, layout.lbHis, layout.framePie}) {
    EXPECT_GE(rect.width, 0);
    EXPECT_GE(rect.height, 0);
    EXPECT_GE(rect.top, 0);
  }
  for (int width : layout.closingsColumns) EXPECT_GE(width, 0);
  for (int width : layout.movementsColumns) EXPECT_GE(width, 0);
}

TEST(RegistersLayout, EachRegisterHidesItsOwnColumns) {
  struct Case {
    RegisterKind kind;
    std::vector<int> zeroWidth;
  };
  const Case cases[] = {
      {RegisterKind::Cobros, {0, 1, 11, 13}},
      {RegisterKind::Incidencias, {1}},
      {RegisterKind::Accesos, {0, 1}},
  };
  for (const Case& c : cases) {
    RegistersLayoutInput input;
    input.inner = kRegistersDesignSize;
    input.kind = c.kind;
    const RegistersLayout layout = layOutRegisters(input);
    ASSERT_EQ(static_cast<int>(layout.columnWidths.size()), columnCount(c.kind));
    std::vector<int> zeroWidth;
    for (std::size_t column = 0; column < layout.columnWidths.size(); ++column) {
      if (layout.columnWidths[column] == 0) zeroWidth.push_back(static_cast<int>(column));
    }
    EXPECT_EQ(zeroWidth, c.zeroWidth) << static_cast<int>(c.kind);
  }
}

TEST(RegistersLayout, TheRestIsSharedAndTheGridEndsAtTheScrollButtons) {
  RegistersLayoutInput input;
  input.inner = {15270, 10725};
  input.kind = RegisterKind::Incidencias;
  const RegistersLayout layout = layOutRegisters(input);
  EXPECT_EQ(layout.grdQZ, (TwipRect{0, 865, 15270 - 855, 10725 - 855 - 1230 - 10}));
  EXPECT_EQ(layout.pctScrollBar, (TwipRect{15270 - 855, 855, 855, 10725 - 855 - 1230}));
  EXPECT_EQ(layout.btnArriba.top, 855);
  EXPECT_EQ(modQZ::Abajo(layout.btnBottom), layout.pctScrollBar.height);
  EXPECT_EQ(modQZ::Abajo(layout.btnAbajo), layout.btnBottom.top);
  // 14415 less the fixed 9000 and 30, shared by six: 897.5 goes to the even 898.
  const int share = 898;
  for (int column : {2, 4, 8, 9, 10, 12}) EXPECT_EQ(layout.columnWidths[static_cast<std::size_t>(column)], share);
  EXPECT_EQ(layout.columnWidths[6], 1200);
  EXPECT_EQ(layout.pageSize, (10725 - 855 - 1230 - 10) / 300 - 1);

  input.kind = RegisterKind::Accesos;
  const RegistersLayout accesses = layOutRegisters(input);
  EXPECT_EQ(accesses.columnWidths, (std::vector<int>{0, 0, 1802, 1802, 14415 - 3604}));
}

// At 1024 x 768 the charges register once cut its dates' seconds and 12-character sale ids while
// its amounts had room to spare: a column that lacks room takes it from those that have it.
TEST(RegistersLayout, AColumnTakesWhatItsTextsLackFromColumnsWithRoomToSpare) {
  RegistersLayoutInput input;
  input.inner = {15360, 10545};  // 1024 x 703
  input.kind = RegisterKind::Cobros;
  const std::vector<int> design = layOutRegisters(input).columnWidths;
  input.columnNeeds.texts = std::vector<int>(14, 600);
  input.columnNeeds.texts[2] = 1800;  // the date
  input.columnNeeds.texts[3] = 1950;  // the sale id
  const RegistersLayout layout = layOutRegisters(input);
  EXPECT_EQ(layout.columnWidths[2], 1800);
  EXPECT_EQ(layout.columnWidths[3], 1950);
  for (std::size_t column = 0; column < design.size(); ++column) {
    if (design[column] == 0) {
      EXPECT_EQ(layout.columnWidths[column], 0) << column;
    }
    if (column != 2 && column != 3) {
      EXPECT_LE(layout.columnWidths[column], design[column]) << column;
    }
  }
  EXPECT_EQ(std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0),
            std::accumulate(design.begin(), design.end(), 0));
}

// Texts too long for the grid once put the amounts, the date and the incidents' resend beyond a
// sideways scroll. The discard and resend cells keep their designed width, the amounts and the
// date what their texts take, and the other texts give way alike: the columns end within the
// grid, and the page keeps its rows.
TEST(RegistersLayout, WhereTheColumnsCannotAllFitOnlyTheTextsGiveWay) {
  struct Case {
    RegisterKind kind;
    std::vector<int> kept;  // the actions, as designed, and the figures, as their texts need
    std::vector<int> texts;
  };
  const Case cases[] = {
      {RegisterKind::Cobros, {8, 9, 10, 2}, {3, 4, 5, 6, 7, 12}},
      {RegisterKind::Incidencias, {0, 13, 8, 9, 10, 2}, {3, 4, 5, 6, 7, 11, 12}},
      {RegisterKind::Accesos, {2}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    RegistersLayoutInput input;
    input.inner = {15360, 10545};  // 1024 x 703
    input.kind = c.kind;
    const RegistersLayout design = layOutRegisters(input);
    input.columnNeeds.headings = std::vector<int>(static_cast<std::size_t>(columnCount(c.kind)), 400);
    input.columnNeeds.texts = std::vector<int>(static_cast<std::size_t>(columnCount(c.kind)), 9000);
    for (const int figure : figureColumns(c.kind)) input.columnNeeds.texts[static_cast<std::size_t>(figure)] = 1900;
    input.columnNeeds.texts[0] = 1100;  // the discard and resend headings, narrower than designed
    if (c.kind != RegisterKind::Accesos) input.columnNeeds.texts[13] = 1100;
    const RegistersLayout layout = layOutRegisters(input);
    const std::vector<int>& widths = layout.columnWidths;
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), layout.grdQZ.width);
    for (const int column : c.kept) {
      const auto at = static_cast<std::size_t>(column);
      EXPECT_EQ(widths[at], column == 0 || column == 13 ? design.columnWidths[at] : 1900) << column;
    }
    const int cut = widths[static_cast<std::size_t>(c.texts.front())];
    for (const int column : c.texts) {
      EXPECT_LT(widths[static_cast<std::size_t>(column)], 9000) << column;
      EXPECT_LE(std::abs(widths[static_cast<std::size_t>(column)] - cut), 1) << column;
    }
    EXPECT_EQ(layout.pageSize, design.pageSize);
  }
}

TEST(RegistersLayout, TheFooterAndATinyWindow) {
  RegistersLayoutInput input;
  input.inner = {15270, 10725};
  const RegistersLayout layout = layOutRegisters(input);
  EXPECT_EQ(layout.boton[1].left, 15270 - 1110 - 60);
  EXPECT_EQ(layout.totalsLeft, layout.boton[1].left - 1800 - 240);
  EXPECT_EQ(layout.totalCaptionsLeft, layout.totalsLeft - 1800 - 120);
  EXPECT_EQ(layout.boton[0].left, 60);
  EXPECT_EQ(layout.boton[3].left, 1230);
  EXPECT_EQ(layout.boton[2].left, 2400);
  EXPECT_EQ(layout.framePie.top, 10725 - 1230);

  input.inner = {300, 400};
  const RegistersLayout tiny = layOutRegisters(input);
  for (int width : tiny.columnWidths) EXPECT_GE(width, 0);
  EXPECT_GE(tiny.grdQZ.width, 0);
  EXPECT_GE(tiny.grdQZ.height, 0);
  EXPECT_EQ(tiny.pageSize, 0);
}
