#pragma once

#include <wx/grid.h>

#include "monitor/foundation/CsvExport.h"

/// A wxGrid's table over a grid of texts: the source's heading row gives the column labels,
/// its other rows the grid's rows. The grid asks for a cell's text only when it draws it.
class GridSourceTable : public wxGridTableBase {
 public:
  GridSourceTable();

  /// Shows another source (it must outlive its showing): the grid's rows and columns follow.
  void show(const GridSource& source);

  int GetNumberRows() override;
  int GetNumberCols() override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetColLabelValue(int col) override;

 private:
  const GridSource* source_;
};
