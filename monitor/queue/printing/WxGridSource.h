#pragma once

#include "monitor/queue/printing/PrintableGrid.h"

class wxGrid;

/// A wxGrid as the table print and the CSV export read it: the column labels are the one
/// header row, the grid's rows follow.
class WxGridSource : public PrintableGrid {
 public:
  explicit WxGridSource(const wxGrid& grid) : grid_(grid) {}

  int rowCount() const override;
  int columnCount() const override;
  std::string cellText(int row, int column) const override;
  int fixedRowCount() const override { return 1; }
  int columnWidth(int column) const override;
  bool rightAligned(int column) const override;

 private:
  const wxGrid& grid_;
};
