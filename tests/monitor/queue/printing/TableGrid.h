#pragma once

#include <set>
#include <string>
#include <vector>

#include "monitor/queue/printing/PrintableGrid.h"

/// A grid of texts for the print tests: the first row is the header, every column shown and
/// aligned left unless the test says otherwise.
class TableGrid : public PrintableGrid {
 public:
  explicit TableGrid(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}

  TableGrid& hide(int column) {
    hidden_.insert(column);
    return *this;
  }
  TableGrid& alignRight(int column) {
    right_.insert(column);
    return *this;
  }

  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int columnCount() const override { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  std::string cellText(int row, int column) const override {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  int fixedRowCount() const override { return 1; }
  int columnWidth(int column) const override { return hidden_.count(column) != 0 ? 0 : 80; }
  bool rightAligned(int column) const override { return right_.count(column) != 0; }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::set<int> hidden_;
  std::set<int> right_;
};
