#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/QueueRows.h"

/// The widths of the queue grid's texts, kept row by row as the queue is read again: a reading
/// measures only the rows the grid did not show before or whose texts changed, and a row that
/// left takes its widths with it, so a column shrinks back once its widest text has gone. With
/// thousands of orders waiting, a charge then measures nothing but what it changed.
class QueueTextWidths {
 public:
  /// How wide a text is in the grid's cell font, bold for a manual order's row.
  using Measure = std::function<int(const std::string& text, bool manual)>;

  /// Brings the widths to `rows` as read now, measuring their new and changed rows.
  void update(const QueueRows& rows, const Measure& measure);

  /// The widest text of column `column` among the rows; 0 for a column whose cells show no
  /// text (the hidden id, Anular's and Enviar's pictures) and for an empty queue.
  int widest(int column) const;

  /// How wide the text of row `row` (from 0) in column `column` is; 0 where it shows none.
  int width(int row, int column) const;

 private:
  struct MeasuredRow {
    std::uint64_t formatted = 0;
    std::array<int, queueGrid::kColumns> widths{};
  };

  bool unchanged(const QueueRows& rows) const;
  void add(const QueueRows::Row& row, const Measure& measure);
  void remove(const MeasuredRow& measured);

  std::vector<MeasuredRow> rows_;  // in the order of the queue
  std::uint64_t lastFormatted_ = 0;  // the latest row among them
  std::array<std::multiset<int>, queueGrid::kColumns> columns_;  // every row's width, by column
};
