/*
 * Checks the queue grid's pure rules: how the grid's width is shared among the shown columns, how
 * pages scroll, the level light, which buttons connection and selection enable, selection
 * toggling, and the date, counter and amount texts. A last group checks which action each changed
 * setting calls for against the settings kept beforehand. Widths are in twips: two fixed columns
 * of 1300 (indexes 0 and 10), column 1 always 0, and the scroll bar taken off the grid's width
 * before sharing.
 */
#include "monitor/queue/QueueGridRules.h"

#include <functional>
#include <numeric>

#include "monitor/queue/SettingsChanges.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

// Each flag turns an optional column on when 1; the cases below show id2, idCaja and formaPago at
// columns 4, 5 and 8.
Configuracio columns(std::uint8_t id2, std::uint8_t idCaja, std::uint8_t terminal, std::uint8_t vendedor,
                     std::uint8_t formaPago) {
  Configuracio settings;
  settings.qzColId2 = id2;
  settings.qzColIdCaja = idCaja;
  settings.qzColTerminal = terminal;
  settings.qzColVendedor = vendedor;
  settings.qzColFormaPago = formaPago;
  return settings;
}

using Widths = std::array<int, queueGrid::kColumns>;

TEST(QueueGridRulesTest, TheFreeWidthIsSharedAmongTheShownColumns) {
  // 20220 wide, a scroll bar of 255: 20220 - 2600 - 255 = 17365 to share.
  EXPECT_EQ(queueGrid::columnWidths(20220, 255, columns(0, 0, 0, 0, 0)),
            (Widths{1300, 0, 5788, 5788, 0, 0, 0, 0, 0, 5788, 1300}));
  // With all eight shown, 17365 / 8 = 2170.6, rounded to 2171 each.
  EXPECT_EQ(queueGrid::columnWidths(20220, 255, columns(1, 1, 1, 1, 1)),
            (Widths{1300, 0, 2171, 2171, 2171, 2171, 2171, 2171, 2171, 2171, 1300}));
  // Five columns are shown (2, 3, 5, 8, 9), so 17365 / 5 = 3473.
  EXPECT_EQ(queueGrid::columnWidths(20220, 255, columns(0, 1, 0, 0, 1)),
            (Widths{1300, 0, 3473, 3473, 0, 3473, 0, 0, 3473, 3473, 1300}));
}

// On a 1024-pixel screen (a grid of 15015 twips, 12160 to share) the date takes what its text
// needs and the others share the rest; a hidden column's text counts for nothing.
TEST(QueueGridRulesTest, NoShownColumnIsNarrowerThanItsText) {
  // Only texts are given, with no headings; column 1's 9000 is ignored because column 1 is never
  // shown.
  std::vector<int> needs(queueGrid::kColumns, 0);
  needs[2] = 1620;
  needs[1] = 9000;
  // 12160 − 1620 = 10540 for the other seven columns, and 10540 / 7 = 1505.7, rounded to 1506.
  EXPECT_EQ(queueGrid::columnWidths(15015, 255, columns(1, 1, 1, 1, 1), {{}, needs}),
            (Widths{1300, 0, 1620, 1506, 1506, 1506, 1506, 1506, 1506, 1506, 1300}));
}

// The needs of a queue whose texts take more than a 1024-pixel screen's grid: headings of 1200
// (Anular's and Enviar's 900), the date 1950, the amount 1810, the other texts 2400.
monitor::ColumnNeeds longTexts() {
  // The first vector is the headings, the second the texts; every column starts at 1200 and 2400.
  monitor::ColumnNeeds needs{std::vector<int>(queueGrid::kColumns, 1200), std::vector<int>(queueGrid::kColumns, 2400)};
  needs.headings[queueGrid::kCancelColumn] = needs.texts[queueGrid::kCancelColumn] = 900;
  needs.headings[queueGrid::kSendColumn] = needs.texts[queueGrid::kSendColumn] = 900;
  needs.texts[queueGrid::kDateColumn] = 1950;
  needs.texts[queueGrid::kAmountColumn] = 1810;
  return needs;
}

// One row of the give-way table: the grid's width, a change to the long-text needs and the widths
// expected.
struct GiveWayCase {
  const char* name;
  int gridWidth;
  std::function<void(monitor::ColumnNeeds&)> change;
  Widths widths;
};

// With every column on, 15015 wide less a scroll bar of 255 leaves 12160 beside Anular and
// Enviar, 8400 beside the figures.
TEST(QueueGridRulesTest, WhereTheTextsTakeMoreThanTheGridTheyGiveWayAndTheAmountAndEnviarStay) {
  const auto none = [](monitor::ColumnNeeds&) {};
  // Each case starts from the 8400 left for columns 3 to 8 once the date (1950) and the amount
  // (1810) keep their texts.
  const std::vector<GiveWayCase> cases = {
      {"texts cut alike", 15015, none, {1300, 0, 1950, 1400, 1400, 1400, 1400, 1400, 1400, 1810, 1300}},
      {"a heading wider than the others' part keeps it", 15015,
       [](monitor::ColumnNeeds& needs) { needs.headings[8] = 1900; },
       {1300, 0, 1950, 1300, 1300, 1300, 1300, 1300, 1900, 1810, 1300}},
      {"a text narrower than the others' part keeps its width", 15015,
       [](monitor::ColumnNeeds& needs) { needs.headings[5] = needs.texts[5] = 1000; },
       {1300, 0, 1950, 1480, 1480, 1000, 1480, 1480, 1480, 1810, 1300}},
      {"an action's longer heading is kept, the texts give it way", 15015,
       [](monitor::ColumnNeeds& needs) { needs.headings[10] = needs.texts[10] = 1600; },
       {1300, 0, 1950, 1350, 1350, 1350, 1350, 1350, 1350, 1810, 1600}},
      {"headings that cannot all fit are cut alike", 12615, none,
       {1300, 0, 1950, 1000, 1000, 1000, 1000, 1000, 1000, 1810, 1300}},
      {"the date, with no room left, is hidden rather than cut, the amount kept", 5855, none,
       {1300, 0, 0, 199, 199, 198, 198, 198, 198, 1810, 1300}},
  };
  // Each row starts from fresh needs, so one row's change never carries into the next.
  for (const GiveWayCase& row : cases) {
    monitor::ColumnNeeds needs = longTexts();
    row.change(needs);
    EXPECT_EQ(queueGrid::columnWidths(row.gridWidth, 255, columns(1, 1, 1, 1, 1), needs), row.widths) << row.name;
  }
}

// From a 1024-pixel window up, however many columns are on and however long their texts, the
// figures read whole and Enviar ends where the grid's cells end.
TEST(QueueGridRulesTest, TheAmountAndEnviarAreInSightAtEveryWidthFrom1024PixelsUp) {
  // Text widths for columns 3 to 8 go from shorter than any share up to far wider than the grid.
  for (const int textWidth : {1200, 2400, 6000}) {
    monitor::ColumnNeeds needs = longTexts();
    for (int column = 3; column <= 8; ++column) needs.texts[static_cast<std::size_t>(column)] = textWidth;
    for (const Configuracio& settings : {columns(1, 1, 1, 1, 1), columns(0, 1, 0, 1, 0), columns(0, 0, 0, 0, 0)}) {
      for (int pixels = 1024; pixels <= 2560; ++pixels) {
        // The cells take 15 twips a pixel less 600, plus the scroll bar: 1024 pixels gives 15360 −
        // 600 + 255 = 15015.
        const int gridWidth = pixels * 15 - 600 + 255;
        const Widths widths = queueGrid::columnWidths(gridWidth, 255, settings, needs);
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        // the shares' rounding may pass the cells' end by less than half a pixel (15 twips),
        // which the pixels round back
        ASSERT_LT(total, gridWidth - 255 + 8) << textWidth << " at " << pixels;
        ASSERT_GE(widths[queueGrid::kAmountColumn], 1810) << textWidth << " at " << pixels;
        ASSERT_GE(widths[queueGrid::kDateColumn], 1950) << textWidth << " at " << pixels;
        ASSERT_EQ(widths[queueGrid::kSendColumn], 1300) << textWidth << " at " << pixels;
      }
    }
  }
}

TEST(QueueGridRulesTest, PagesScrollWithinTheOrders) {
  // A height of 3000 at 300 a row would fit 10 rows; the rule gives one fewer, 9.
  EXPECT_EQ(queueGrid::filasPagina(3000, 300), 9);
  EXPECT_EQ(queueGrid::filasPagina(400, 300), 1) << "never less than one row";
  EXPECT_EQ(queueGrid::filasPagina(400, 0), 1);
  // 25 orders (26 rows), 10 to a page
  EXPECT_EQ(queueGrid::pageDown(1, 10, 26), 11);
  // 21 + 10 would pass the last row, so the page stops at row 25 of rows 0 to 25.
  EXPECT_EQ(queueGrid::pageDown(21, 10, 26), 25);
  EXPECT_EQ(queueGrid::pageUp(5, 10), 1);
  EXPECT_EQ(queueGrid::pageDown(1, 10, 1), 1) << "an empty queue stays at the first row";
  const queueGrid::ScrollButtons first = queueGrid::scrollButtons(1, 10, 26);
  EXPECT_FALSE(first.up);
  EXPECT_TRUE(first.down);
  // At top row 15 with 10 to a page, 15 + 10 = 25 is still short of 26 rows, so down stays on; at
  // 16 the page reaches the end and down turns off.
  const queueGrid::ScrollButtons last = queueGrid::scrollButtons(15, 10, 26);
  EXPECT_TRUE(last.up);
  EXPECT_TRUE(last.down);
  EXPECT_FALSE(queueGrid::scrollButtons(16, 10, 26).down);
}

// Any disconnected state is Critical whatever the levels, and empty levels read as Ok.
TEST(QueueGridRulesTest, LevelsLightTheirColour) {
  struct Case {
    bool connected;
    const char* levels;
    queueGrid::Light light;
  };
  const Case cases[] = {
      {true, "0,0,0", queueGrid::Light::Ok},     {true, "0,1,0", queueGrid::Light::Alert},
      {true, "1,2,0", queueGrid::Light::Critical}, {false, "0,0,0", queueGrid::Light::Critical},
      {true, "", queueGrid::Light::Ok},
  };
  for (const Case& row : cases) EXPECT_EQ(queueGrid::levelLight(row.connected, row.levels), row.light) << row.levels;
}

TEST(QueueGridRulesTest, ConnectionDecidesTheActionButtons) {
  const queueGrid::ConnectionButtons off = queueGrid::connectionButtons(false, true, false, 5, false);
  EXPECT_TRUE(off.conectarVisible);
  EXPECT_FALSE(off.desconectarVisible || off.pagoEnabled || off.machineOperationsEnabled);
  EXPECT_TRUE(off.agruparEnabled) << "grouping depends on the queue, not the connection";
  // Being connected enables the machine's operations, but this combination still keeps payment
  // off.
  const queueGrid::ConnectionButtons blocked = queueGrid::connectionButtons(true, true, true, 1, false);
  EXPECT_TRUE(blocked.desconectarVisible && blocked.machineOperationsEnabled);
  EXPECT_FALSE(blocked.pagoEnabled);
  EXPECT_FALSE(blocked.agruparEnabled) << "fewer than two orders";
  // With the second flag false, grouping stays off even with four orders.
  EXPECT_FALSE(queueGrid::connectionButtons(true, false, false, 4, false).agruparEnabled);
}

TEST(QueueGridRulesTest, AnOpenSelectionTurnsTheMachinesOperationsOffButNotItsOwnButton) {
  for (const bool enable : {true, false}) {
    // The last argument marks an open selection; it turns payment and the machine operations off
    // whatever the enable flag says.
    const queueGrid::ConnectionButtons selecting = queueGrid::connectionButtons(true, enable, false, 1, true);
    EXPECT_FALSE(selecting.pagoEnabled || selecting.machineOperationsEnabled) << enable;
    EXPECT_TRUE(selecting.agruparEnabled) << "the selection must be endable " << enable;
    EXPECT_TRUE(selecting.desconectarVisible) << enable;
  }
}

TEST(QueueGridRulesTest, SelectionTogglesInClickOrder) {
  std::string selection;
  // Returns true when the id is added and false when it is removed; the ids are kept
  // comma-separated in click order.
  EXPECT_TRUE(queueGrid::toggleSelection(selection, "7"));
  EXPECT_TRUE(queueGrid::toggleSelection(selection, "3"));
  EXPECT_TRUE(queueGrid::toggleSelection(selection, "12"));
  EXPECT_EQ(selection, "7,3,12");
  EXPECT_FALSE(queueGrid::toggleSelection(selection, "3"));
  EXPECT_EQ(selection, "7,12");
  // Ids match whole, so removing "1" would not touch "12" and adding "1" is a new entry.
  EXPECT_TRUE(queueGrid::toggleSelection(selection, "1")) << "1 is not part of 12";
  EXPECT_EQ(selection, "7,12,1");
  EXPECT_FALSE(queueGrid::toggleSelection(selection, "7"));
  EXPECT_FALSE(queueGrid::toggleSelection(selection, "12"));
  EXPECT_FALSE(queueGrid::toggleSelection(selection, "1"));
  EXPECT_EQ(selection, "");
}

TEST(QueueGridRulesTest, DatesShowWithOrWithoutTheirTime) {
  const monitor::DateTime fecha{2025, 1, 31, 9, 5, 7};
  // Day, month and two-digit year, then the time with seconds when it is not left out.
  EXPECT_EQ(queueGrid::dateCell(fecha, false), "31/01/25 09:05:07");
  EXPECT_EQ(queueGrid::dateCell(fecha, true), "31/01/25");
}

class QueueGridTextsTest : public FoundationTest {};

TEST_F(QueueGridTextsTest, CounterAndAmountTexts) {
  EXPECT_EQ(queueGrid::counterLine(0, 0), "0 cobros");
  // The first count includes the refunds: 4 in all with 1 refund shows 3 charges and 1 refund.
  EXPECT_EQ(queueGrid::counterLine(4, 1), "3 cobros / 1 abonos");
  const GlobalVars::AmountFormat format;
  // A nonzero second amount prefixes "! >>> " to the plain amount text; a missing one reads as
  // zero.
  EXPECT_EQ(queueGrid::amountCell(format, 1250, 300).rfind("! >>> ", 0), 0u);
  EXPECT_EQ(queueGrid::amountCell(format, 1250, 300), "! >>> " + queueGrid::amountCell(format, 1250, 0));
  EXPECT_EQ(queueGrid::amountCell(format, 1250, std::nullopt), queueGrid::amountCell(format, 1250, 0));
  EXPECT_EQ(queueGrid::amountCell(format, 1250, 0), GlobalVars::FormatoImporte(1250));
  EXPECT_EQ(queueGrid::headerText(4), "Id. Venta 2");
  EXPECT_EQ(queueGrid::headerText(5), "Id. Caja");
}

struct SettingsCase {
  const char* name;
  void (*change)(Configuracio&);
  // The five flags in order: address, order server, connector, columns, access button.
  SettingsActions expected;
};

TEST(SettingsChangesTest, EachChangedSettingHasItsAction) {
  const SettingsCase cases[] = {
      {"nothing", [](Configuracio&) {}, {}},
      {"same address", [](Configuracio& s) { s.qzIP = "10.0.0.5"; }, {}},
      {"new address", [](Configuracio& s) { s.qzIP = "10.0.0.6"; }, {true, false, false, false, false}},
      {"emptied address", [](Configuracio& s) { s.qzIP = ""; }, {}},
      {"port", [](Configuracio& s) { s.qzZEVivePort = "16502"; }, {false, true, false, false, false}},
      {"server off", [](Configuracio& s) { s.zeViveActive = false; }, {false, true, false, false, false}},
      {"server address",
       [](Configuracio& s) { s.builtIn.orderServerBindAddress = "0.0.0.0"; },
       {false, true, false, false, false}},
      {"connector off", [](Configuracio& s) { s.ConectorActive = false; }, {false, false, true, false, false}},
      {"connector path", [](Configuracio& s) { s.pathConector = "/opt/b"; }, {false, false, true, false, false}},
      {"one column", [](Configuracio& s) { s.qzColVendedor = 1; }, {false, false, false, true, false}},
      {"access button", [](Configuracio& s) { s.qzBotonAcceso = 1; }, {false, false, false, false, true}},
  };
  Configuracio before;
  before.qzIP = "10.0.0.5";
  before.ConectorActive = true;
  before.pathConector = "/opt/a";
  // The settings kept before the change; the five column flags are stored as one digit each, all
  // "0" here.
  const KeptSettings kept = KeptSettings::of(before);
  EXPECT_EQ(kept.columnas, "00000");
  for (const SettingsCase& row : cases) {
    // Each case changes a copy of the same starting settings, so exactly one setting differs from
    // those kept.
    Configuracio after = before;
    row.change(after);
    EXPECT_EQ(settingsActions(kept, after), row.expected) << row.name;
  }
}

}  // namespace
