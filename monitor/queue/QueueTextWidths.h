#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/QueueRows.h"

/// The widths of the queue grid's texts in sight, kept row by row as the queue is read again. A
/// reading measures nothing: its new and changed rows wait to be measured, those in sight at
/// once, the others a few at a time once the window has nothing else to do, so that showing
/// thousands of orders costs what the rows in sight cost. A row that left takes its widths with
/// it, so a column shrinks back once its widest text has gone; a changed row's widths count until
/// it is measured anew, so that its column changes once, if at all. With thousands of orders
/// waiting, a charge then measures nothing but what it changed, and an edit of a text out of
/// sight widens nothing.
class QueueTextWidths {
 public:
  /// How wide a text is in the grid's cell font, bold for a manual order's row.
  using Measure = std::function<int(const std::string& text, bool manual)>;
  using Clock = std::chrono::steady_clock;

  /// Measures only the texts of the columns `shown` says are in sight (by column; one past its
  /// end is out of sight): a column out of sight costs nothing and is 0 wide. Every row waits to
  /// be measured again when they change. Every text column is in sight until told.
  void showColumns(const std::vector<bool>& shown);

  /// Brings the rows to `rows` as read now: a row read before keeps its widths, a new or changed
  /// one waits to be measured.
  void update(const QueueRows& rows);

  /// Brings the rows to `rows` as read now where only the cells of rows `changed` (from 0,
  /// ascending) changed, the same orders shown: those wait to be measured again, their widths
  /// counting in their columns' until then, and the others keep theirs, whatever the queue's
  /// length.
  void updateCells(const QueueRows& rows, const std::vector<int>& changed);

  /// Measures those of rows `first` to `last` - 1 (from 0) that wait: the rows in sight. `rows`
  /// here and below are those of the last update.
  void measure(const QueueRows& rows, int first, int last, const Measure& measure);

  /// Measures the rows that wait, in the queue's order, one at least, until `until` has come;
  /// whether every row is measured.
  bool measureUntil(const QueueRows& rows, const Measure& measure, Clock::time_point until);

  /// How many of the rows are measured.
  int measuredRows() const { return static_cast<int>(rows_.size()) - waiting_; }

  /// The widest text of column `column` among the measured rows (a changed row's widths count
  /// until it is measured anew); 0 for a column whose cells show no text (the hidden id, Anular's
  /// and Enviar's pictures), for a column out of sight and for an empty queue.
  int widest(int column) const;

  /// How wide the text of row `row` (from 0) in column `column` is; 0 where it shows none or
  /// the row waits to be measured.
  int width(int row, int column) const;

 private:
  struct MeasuredRow {
    std::uint64_t formatted = 0;
    bool measured = false;  // its widths are those of its texts as formatted
    bool counted = false;  // its widths are among its columns'
    std::array<int, queueGrid::kColumns> widths{};
  };

  static std::array<bool, queueGrid::kColumns> textColumns();
  bool unchanged(const QueueRows& rows) const;
  void append(const MeasuredRow& row);
  /// Row `index` waits to be measured as formatted `formatted`.
  void unmeasure(std::size_t index, std::uint64_t formatted);
  void measureRow(std::size_t index, const QueueRows::Row& row, const Measure& measure);
  void remove(const MeasuredRow& measured);

  std::vector<MeasuredRow> rows_;  // in the order of the queue
  std::uint64_t lastFormatted_ = 0;  // the latest row among them
  int waiting_ = 0;  // rows not measured yet
  std::size_t firstWaiting_ = 0;  // no row before it waits
  std::array<std::multiset<int>, queueGrid::kColumns> columns_;  // every counted row's width, by column
  std::array<bool, queueGrid::kColumns> inSight_ = textColumns();  // the columns measured
};
