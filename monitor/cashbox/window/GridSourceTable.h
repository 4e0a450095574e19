#pragma once

#include <vector>

#include <wx/grid.h>

#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/CsvExport.h"
#include "monitor/foundation/dialogs/CutCellText.h"

/// A wxGrid's table over a grid of texts: the source's heading row gives the column labels,
/// its other rows the grid's rows. The grid asks for a cell's text only when it draws it.
class GridSourceTable : public wxGridTableBase, public CutCellText::Texts {
 public:
  /// The room a cell's or a heading's text leaves free in its column, in pixels, so that it
  /// reads clear of the lines between the columns.
  static constexpr int kTextMargin = 8;

  GridSourceTable();

  /// Shows another source (it must outlive its showing): the grid's rows and columns follow.
  void show(const GridSource& source);

  /// How wide each column must be, in twips, for its heading, and for its heading and every
  /// cell of the source shown, to read whole in the grid's fonts (once the columns' looks are
  /// set). Texts of one shape are measured once, so a long list costs little more than reading
  /// it.
  monitor::ColumnNeeds columnNeeds();

  /// A text is measured only where its column is narrower than the widest text columnNeeds
  /// found in it, and once.
  wxString cutText(int row, int col) override;

  int GetNumberRows() override;
  int GetNumberCols() override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetColLabelValue(int col) override;

 private:
  int textWidth(wxGrid& grid, int row, int col);

  const GridSource* source_;
  std::vector<int> widestCells_;  // pixels, by column, as columnNeeds measured the source shown
  std::vector<std::vector<int>> textWidths_;  // pixels, by column and row, -1 until measured
};
