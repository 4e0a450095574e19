#pragma once

#include "monitor/foundation/CsvExport.h"

/// A grid as the table print reads it: on top of its rows and cell texts (GridSource, the
/// header rows first), how many rows are headers, which columns the grid shows and how it
/// aligns them.
class PrintableGrid : public GridSource {
 public:
  /// The header rows at the top (the grid's fixed rows).
  virtual int fixedRowCount() const = 0;

  /// The column's width as the grid shows it; 0 for a hidden column.
  virtual int columnWidth(int column) const = 0;

  /// The grid aligns the column's cells to the right (and centred vertically).
  virtual bool rightAligned(int column) const = 0;
};
