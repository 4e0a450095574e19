/*
 * Tests how error-history entries become rows on the screen. errorHistoryRows lays out at most
 * five entries, starting at y 110 and 60 pixels apart, and historyRow turns one ErrorHistoryEntry
 * into five text cells, with the device detail in brackets after the device. historyOf fills a
 * single static MachineState, so each call overwrites the machine the previous call returned.
 */
#include "suite/screens/ErrorHistoryRows.h"

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The count is narrowed to uint8_t and used as an index into errorHistory, so twelve entries need
// that array to hold at least twelve. The day digit is i % 9 + 1, which keeps it between 1 and 9.
const MachineState& historyOf(std::size_t count) {
  static MachineState machine;
  machine.errorCount = static_cast<std::uint8_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    machine.errorHistory[i] = {"2024-03-0" + std::to_string(i % 9 + 1), "10:00", "SCR", std::to_string(i), "E12",
                               "Atasco"};
  }
  return machine;
}

}  // namespace

TEST(ErrorHistoryRows, AtMostFiveRowsSixtyPixelsApart) {
  struct Row {
    std::size_t entries;
    std::vector<int> ys;
  };
  // Each y is 110 + 60 × index; index 4 gives 350. Twelve entries give the same five ys as five
  // entries do, so anything after the fifth entry is not shown.
  const Row rows[] = {{0, {}}, {2, {110, 170}}, {5, {110, 170, 230, 290, 350}}, {12, {110, 170, 230, 290, 350}}};
  for (const Row& row : rows) {
    std::vector<int> ys;
    for (const HistoryRow& shown : errorHistoryRows(historyOf(row.entries))) ys.push_back(shown.y);
    EXPECT_EQ(ys, row.ys) << row.entries;
  }
}

TEST(ErrorHistoryRows, CellsAreTheControllersTextsWithTheDeviceDetailInBrackets) {
  struct Row {
    ErrorHistoryEntry entry;
    std::vector<std::string> cells;
  };
  const Row rows[] = {
      {{"2024-03-01", "10:15:00", "SCR", "1", "E12", "Atasco de billete"},
       {"2024-03-01", "10:15:00", "SCR [1]", "E12", "Atasco de billete"}},
      {{"2024-03-02", "", "", "", "", ""}, {"2024-03-02", "", " []", "", ""}},
      {{"", "", "HOPPER", "", "E03", "Hopper vac\xEDo & lleno"}, {"", "", "HOPPER []", "E03", "Hopper vacío & lleno"}},
  };
  for (const Row& row : rows) {
    // Index 3 places the row at 110 + 3 × 60 = 290, whatever the entry holds. An empty device and
    // detail still give " []", and the detail never appears as a cell of its own.
    const HistoryRow shown = historyRow(row.entry, 3);
    EXPECT_EQ(shown.y, 290);
    EXPECT_EQ((std::vector<std::string>{utf8(shown.date), utf8(shown.time), utf8(shown.device), utf8(shown.code),
                                        utf8(shown.description)}),
              row.cells);
  }
}
