/*
 * Turns the error history held in `MachineState` into at most five laid-out rows, converting each
 * cell from Windows-1252. Each row is placed by its index.
 */
#include "suite/screens/ErrorHistoryRows.h"

#include <algorithm>

#include "platform/Cp1252.h"
#include "suite/links/machine/MachineState.h"

// For example, index 2 stands at 110 + 120 = 230.
int historyRowY(std::size_t index) { return 110 + 60 * static_cast<int>(index); }

HistoryRow historyRow(const ErrorHistoryEntry& entry, std::size_t index) {
  using platform::fromCp1252;
  return {historyRowY(index),
          fromCp1252(entry.column1),
          fromCp1252(entry.column2),
          fromCp1252(entry.column3) + " [" + fromCp1252(entry.column4) + "]",
          fromCp1252(entry.column5),
          fromCp1252(entry.column6)};
}

std::vector<HistoryRow> errorHistoryRows(const MachineState& machine) {
  // The row count is the smaller of `errorCount` and five.
  const std::size_t shown = std::min<std::size_t>(machine.errorCount, kMostHistoryRows);
  std::vector<HistoryRow> rows;
  for (std::size_t i = 0; i < shown; ++i) rows.push_back(historyRow(machine.errorHistory[i], i));
  return rows;
}
