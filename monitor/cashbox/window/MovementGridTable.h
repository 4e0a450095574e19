#pragma once

#include <wx/grid.h>

#include "monitor/cashbox/MovementGrid.h"

/// A movements grid of texts as a wxGrid's table: its heading row becomes the column labels,
/// its movements the rows, read only. Texts are formatted when the grid draws a cell, so a
/// long period costs nothing until it is scrolled to.
class MovementGridTable : public wxGridTableBase {
 public:
  /// The grid of texts must outlive the table.
  explicit MovementGridTable(const MovementGrid& texts) : texts_(texts), shownRows_(GetNumberRows()) {}

  int GetNumberRows() override { return texts_.rowCount() - 1; }
  int GetNumberCols() override { return texts_.columnCount(); }
  wxString GetValue(int row, int col) override { return wxString::FromUTF8(texts_.cellText(row + 1, col)); }
  void SetValue(int, int, const wxString&) override {}
  wxString GetColLabelValue(int col) override { return wxString::FromUTF8(texts_.cellText(0, col)); }

  /// Tells the grid that the texts were loaded again: rows went or came, every cell may differ.
  void reloaded();

 private:
  const MovementGrid& texts_;
  int shownRows_;  // the rows the grid was last told of
};
