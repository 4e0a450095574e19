#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

struct ErrorHistoryEntry;
class MachineState;

// The rows the error history screen lays out, without a window.

/// Entries shown at most, first to fifth in the controller's order.
inline constexpr std::size_t kMostHistoryRows = 5;

/// One shown entry: where its row stands and the texts of its five cells, read from the
/// controller's Windows-1252 bytes.
struct HistoryRow {
  int y = 0;
  wxString date;
  wxString time;
  wxString device;  // "SCR [1]": the device and its detail between brackets
  wxString code;
  wxString description;
};

/// The top of row `index`: 110 for the first, 60 pixels further for each next one.
int historyRowY(std::size_t index);

/// The cells of one entry in row `index`.
HistoryRow historyRow(const ErrorHistoryEntry& entry, std::size_t index);

/// The rows of the history the machine state holds: at most five.
std::vector<HistoryRow> errorHistoryRows(const MachineState& machine);
