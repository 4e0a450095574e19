#include "monitor/cashbox/CashBoxLayout.h"

#include <gtest/gtest.h>

namespace {

CashBoxLayoutInput atSize(int width, int height) {
  CashBoxLayoutInput input;
  input.inner = {width, height};
  return input;
}

}  // namespace

TEST(CashBoxLayoutTest, AtTheDesignSizeTheBarGridAndAmountsStandWhereDesigned) {
  const CashBoxLayout layout = layOutCashBox(atSize(kCashBoxDesignSize.width, kCashBoxDesignSize.height));
  EXPECT_EQ(layout.framePie, (monitor::TwipRect{0, 10050, 15210, 1230}));
  EXPECT_EQ(layout.grdQZ, (monitor::TwipRect{120, 1320, 9570, 8490}));
  EXPECT_EQ(layout.lbGrdQZ.width, 9570);
  EXPECT_EQ(layout.amountsLeft, 13455);
  EXPECT_EQ(layout.captionsLeft, 9855);  // 165 to the right of the grid
  EXPECT_EQ(layout.frameCab, (monitor::TwipRect{0, 0, 15210, 855}));
  EXPECT_EQ(layout.btnClose, (monitor::TwipRect{14355, 0, 855, 855}));
}

TEST(CashBoxLayoutTest, ButtonsFormTwoGroupsSixtyApartFromEachEdge) {
  const CashBoxLayout layout = layOutCashBox(atSize(15210, 11280));
  struct Case {
    int index;
    int left;
    int width;
  };
  const Case cases[] = {
      {1, 60, 1110},    {9, 1230, 1110},  {2, 2400, 1665},  {3, 4125, 1665},  {5, 5850, 1665},
      {6, 7575, 1665},  {4, 10530, 1110}, {7, 11700, 1110}, {8, 12870, 1110}, {0, 14040, 1110},
  };
  for (const Case& button : cases) {
    EXPECT_EQ(layout.boton[static_cast<std::size_t>(button.index)], (monitor::TwipRect{button.left, 60, button.width, 1110}))
        << "boton(" << button.index << ")";
  }
}

TEST(CashBoxLayoutTest, VisibleColumnsShareTheGridLessOneScrollBar) {
  struct Case {
    bool vendedor;
    bool terminal;
    std::array<int, 6> widths;
  };
  // (9570 − 255) shared by the shown columns, to the nearest twip.
  const Case cases[] = {
      {false, false, {2329, 2329, 0, 0, 2329, 2329}},
      {true, true, {1552, 1552, 1552, 1552, 1552, 1552}},
      {true, false, {1863, 1863, 1863, 0, 1863, 1863}},
      {false, true, {1863, 1863, 0, 1863, 1863, 1863}},
  };
  for (const Case& row : cases) {
    CashBoxLayoutInput input = atSize(15210, 11280);
    input.colVendedor = row.vendedor;
    input.colTerminal = row.terminal;
    EXPECT_EQ(layOutCashBox(input).columnWidths, row.widths) << row.vendedor << row.terminal;
  }
}

// The grid's columns are never narrower than their texts where they fit: the others share what
// is left. Where they do not, the amounts and the date keep what theirs take, and the other texts
// are cut alike to what is left, none narrower than its heading: nothing lies beyond the grid.
TEST(CashBoxLayoutTest, NoColumnIsNarrowerThanItsTextsWhereTheyFitAndOnlyTheTextsGiveWayWhereTheyDoNot) {
  CashBoxLayoutInput input = atSize(15210, 11280);
  input.columnNeeds.texts = {1620, 3000, 0, 0, 0, 0};
  // (9570 − 255 − 3000) / 3: the date fits its share
  EXPECT_EQ(layOutCashBox(input).columnWidths, (std::array<int, 6>{2105, 3000, 0, 0, 2105, 2105}));

  input.colVendedor = input.colTerminal = true;
  input.columnNeeds.headings = {900, 1000, 1100, 800, 900, 1300};
  input.columnNeeds.texts = {2100, 9000, 5000, 900, 1600, 1700};
  // 9570 − 255 − 1600 − 1700 − 2100 = 3915 for the texts: the terminal keeps its 900, the
  // concept and the seller share the rest
  EXPECT_EQ(layOutCashBox(input).columnWidths, (std::array<int, 6>{2100, 1508, 1507, 900, 1600, 1700}));
  input.columnNeeds.headings[1] = 1800;
  EXPECT_EQ(layOutCashBox(input).columnWidths, (std::array<int, 6>{2100, 1800, 1215, 900, 1600, 1700}))
      << "the concept's heading reads whole";
}

// An amount wider than its designed field widens it leftwards; the captions stay where designed
// while they clear their amounts by 120, and move left, narrowing the grid, when one would not.
TEST(CashBoxLayoutTest, AmountFieldsAreAsWideAsTheirTextsAndTheirCaptionsClearThem) {
  const CashBoxLayout design = layOutCashBox(atSize(15210, 11280));
  struct Case {
    const char* name;
    CashBoxPanelNeeds needs;
    int amountsWidth;
    int captionsLeft;
  };
  const Case cases[] = {
      {"texts that fit the design", {2250, 1500}, 1515, 9855},
      {"a wider amount, its caption still clear", {2250, 2100}, 2100, 9855},
      {"a wider amount and a long caption", {3000, 2100}, 2100, 15210 - 240 - 2100 - 120 - 3000},
  };
  for (const Case& row : cases) {
    CashBoxLayoutInput input = atSize(15210, 11280);
    input.panel = row.needs;
    const CashBoxLayout layout = layOutCashBox(input);
    EXPECT_EQ(layout.amountsWidth, row.amountsWidth) << row.name;
    EXPECT_EQ(layout.amountsLeft, 15210 - 240 - row.amountsWidth) << row.name;
    EXPECT_EQ(layout.captionsLeft, row.captionsLeft) << row.name;
    EXPECT_EQ(modQZ::Derecha(layout.grdQZ), row.captionsLeft - 165) << row.name;
  }

  // The content table: its columns widen to their amounts and captions, the notes' before the
  // coins', and the captions of its rows clear the notes' column.
  CashBoxLayoutInput input = atSize(15210, 11280);
  input.panel.monedas = 1800;
  input.panel.billetes = 2700;
  input.panel.contentCaptions = 1500;
  input.panel.contenido = 2000;
  input.panel.saldoCierre = 2500;
  const CashBoxLayout table = layOutCashBox(input);
  EXPECT_EQ(table.monedasWidth, 1800);
  EXPECT_EQ(table.monedasLeft, 15210 - 240 - 1800);
  EXPECT_EQ(table.billetesWidth, 2700);
  EXPECT_EQ(table.billetesLeft, table.monedasLeft - 240 - 2700);
  EXPECT_EQ(table.captionsLeft, table.billetesLeft - 120 - 1500);
  EXPECT_EQ(table.lbContenidoLeft, 15210 - 240 - 2000);
  EXPECT_EQ(table.lbSaldoCierreWidth, 2500);
  EXPECT_EQ(design.monedasWidth, 1215);
  EXPECT_EQ(design.billetesWidth, 2055);
}

TEST(CashBoxLayoutTest, WideningMovesTheRightSideAndWidensTheGridOnly) {
  const CashBoxLayout design = layOutCashBox(atSize(15210, 11280));
  const CashBoxLayout wider = layOutCashBox(atSize(18210, 11280));
  EXPECT_EQ(wider.grdQZ.width, design.grdQZ.width + 3000);
  EXPECT_EQ(wider.amountsLeft, design.amountsLeft + 3000);
  EXPECT_EQ(wider.captionsLeft, design.captionsLeft + 3000);
  EXPECT_EQ(wider.monedasLeft, design.monedasLeft + 3000);
  EXPECT_EQ(wider.btnClose.left, design.btnClose.left + 3000);
  EXPECT_EQ(wider.boton[0].left, design.boton[0].left + 3000);
  EXPECT_EQ(wider.boton[4].left, design.boton[4].left + 3000);
  EXPECT_EQ(wider.boton[1], design.boton[1]);
  EXPECT_EQ(wider.boton[6], design.boton[6]);
}

TEST(CashBoxLayoutTest, ATooSmallWindowGivesTheGridNoNegativeSizeAndHasAMinimum) {
  const CashBoxLayout tiny = layOutCashBox(atSize(3000, 2000));
  EXPECT_EQ(tiny.grdQZ.width, 0);
  EXPECT_EQ(tiny.grdQZ.height, 0);
  EXPECT_EQ(tiny.lbGrdQZ.width, 0);
  for (const int width : tiny.columnWidths) EXPECT_GE(width, 0);

  const CashBoxLayoutInput design = atSize(15210, 11280);
  const monitor::TwipSize minimum = minimumCashBoxSize(design);
  EXPECT_LE(minimum.width, 15210);
  EXPECT_LE(minimum.height, 11280);
  const CashBoxLayout smallest = layOutCashBox(atSize(minimum.width, minimum.height));
  EXPECT_LT(modQZ::Derecha(smallest.boton[6]), smallest.boton[4].left);
  EXPECT_GE(smallest.framePie.top, 7560);
}
