/*
 * Keeps, for each grid column, a multiset of every counted row's text width, so the widest is its
 * last element, and a record per row tied to the row's formatted stamp. update and updateCells
 * mark new or changed rows as waiting; measure handles the rows in sight, and measureUntil handles
 * the rest. waiting_ and firstWaiting_ let both loops skip finished rows, so every path that adds,
 * unmeasures or measures a row keeps them in step.
 */
#include "monitor/queue/QueueTextWidths.h"

#include <algorithm>
#include <utility>

// A row formatted after the last update is new to the widths; any other row was there at the
// last update, and the rows kept keep their order: the two lists are walked together, and a
// row of the last update passed over has left.
void QueueTextWidths::update(const QueueRows& rows) {
  if (unchanged(rows)) return;
  std::vector<MeasuredRow> previous = std::exchange(rows_, {});
  // Stamps above the last update's latest belong to new rows. For example, with old stamps 3, 5, 7
  // and new ones 3, 7, 8: 3 is kept, 5 is passed over and its widths removed, 7 is kept, and 8 is
  // appended to wait.
  const std::uint64_t seen = lastFormatted_;
  rows_.reserve(static_cast<std::size_t>(rows.size()));
  waiting_ = 0;
  auto kept = previous.begin();
  for (int index = 0; index < rows.size(); ++index) {
    const QueueRows::Row& row = rows[index];
    if (row.formatted <= seen) {
      for (; kept != previous.end() && kept->formatted != row.formatted; ++kept) remove(*kept);
      if (kept != previous.end()) {
        append(*kept++);
        continue;
      }
    }
    lastFormatted_ = std::max(lastFormatted_, row.formatted);
    append({row.formatted});
  }
  for (; kept != previous.end(); ++kept) remove(*kept);
}

void QueueTextWidths::updateCells(const QueueRows& rows, const std::vector<int>& changed) {
  // A different row count means orders came or went, so the full walk is needed to match the rows
  // by stamp.
  if (static_cast<std::size_t>(rows.size()) != rows_.size()) {
    update(rows);
    return;
  }
  for (const int index : changed) unmeasure(static_cast<std::size_t>(index), rows[index].formatted);
}

// The row's widths stay counted: its column keeps its width until the row is measured anew.
void QueueTextWidths::unmeasure(std::size_t index, std::uint64_t formatted) {
  MeasuredRow& row = rows_[index];
  // Only a measured row joins the waiting count; a row already waiting is counted once.
  if (row.measured) firstWaiting_ = waiting_++ == 0 ? index : std::min(firstWaiting_, index);
  row.formatted = formatted;
  row.measured = false;
  lastFormatted_ = std::max(lastFormatted_, formatted);
}

void QueueTextWidths::showColumns(const std::vector<bool>& shown) {
  std::array<bool, queueGrid::kColumns> inSight = textColumns();
  for (std::size_t column = 0; column < inSight.size(); ++column) {
    inSight[column] = inSight[column] && column < shown.size() && shown[column];
  }
  if (inSight == inSight_) return;
  inSight_ = inSight;
  for (std::multiset<int>& widths : columns_) widths.clear();
  // The column sets were cleared above, so each row is reset uncounted and unmeasured, keeping
  // only its stamp.
  for (MeasuredRow& row : rows_) row = {row.formatted};
  waiting_ = static_cast<int>(rows_.size());
  firstWaiting_ = 0;
}

std::array<bool, queueGrid::kColumns> QueueTextWidths::textColumns() {
  std::array<bool, queueGrid::kColumns> columns{};
  for (int column = 0; column < queueGrid::kColumns; ++column) {
    columns[static_cast<std::size_t>(column)] = queueGrid::showsText(column);
  }
  return columns;
}

bool QueueTextWidths::unchanged(const QueueRows& rows) const {
  if (static_cast<std::size_t>(rows.size()) != rows_.size()) return false;
  for (int index = 0; index < rows.size(); ++index) {
    if (rows[index].formatted != rows_[static_cast<std::size_t>(index)].formatted) return false;
  }
  return true;
}

void QueueTextWidths::measure(const QueueRows& rows, int first, int last, const Measure& measure) {
  if (waiting_ == 0) return;
  const auto from = static_cast<std::size_t>(std::clamp(first, 0, rows.size()));
  const auto to = static_cast<std::size_t>(std::clamp(last, 0, rows.size()));
  // Every row before firstWaiting_ is measured, so the walk starts at the later of the two bounds;
  // measureRow skips measured rows inside it.
  for (std::size_t index = std::max(from, firstWaiting_); index < to; ++index) {
    measureRow(index, rows[static_cast<int>(index)], measure);
  }
}

bool QueueTextWidths::measureUntil(const QueueRows& rows, const Measure& measure, Clock::time_point until) {
  for (; waiting_ > 0; ++firstWaiting_) {
    if (rows_[firstWaiting_].measured) continue;
    measureRow(firstWaiting_, rows[static_cast<int>(firstWaiting_)], measure);
    // Time is checked after a row is measured, so each call measures at least one. A break skips
    // the increment, and the next call passes over that row as measured.
    if (Clock::now() >= until) break;
  }
  return waiting_ == 0;
}

int QueueTextWidths::widest(int column) const {
  if (column < 0 || column >= queueGrid::kColumns) return 0;
  const std::multiset<int>& widths = columns_[static_cast<std::size_t>(column)];
  // The multiset is ordered ascending, so its last element is the widest.
  return widths.empty() ? 0 : *widths.rbegin();
}

int QueueTextWidths::width(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= queueGrid::kColumns) return 0;
  const MeasuredRow& measured = rows_[static_cast<std::size_t>(row)];
  return measured.measured ? measured.widths[static_cast<std::size_t>(column)] : 0;
}

// Rows come in the queue's order: the first that waits is the first waiting row.
void QueueTextWidths::append(const MeasuredRow& row) {
  if (!row.measured && waiting_++ == 0) firstWaiting_ = rows_.size();
  rows_.push_back(row);
}

void QueueTextWidths::measureRow(std::size_t index, const QueueRows::Row& row, const Measure& measure) {
  MeasuredRow& measured = rows_[index];
  if (measured.measured) return;
  // A changed row's old widths counted until now; they leave before the new ones go in.
  remove(measured);
  for (std::size_t column = 0; column < inSight_.size(); ++column) {
    if (!inSight_[column]) continue;
    // An empty cell is 0 wide without calling measure.
    measured.widths[column] = row.cells[column].empty() ? 0 : measure(row.cells[column], row.manual);
    columns_[column].insert(measured.widths[column]);
  }
  measured.measured = measured.counted = true;
  --waiting_;
}

void QueueTextWidths::remove(const MeasuredRow& measured) {
  if (!measured.counted) return;
  for (std::size_t column = 0; column < inSight_.size(); ++column) {
    // Find then erase removes a single copy; erasing by value would drop every row of that width.
    if (inSight_[column]) columns_[column].erase(columns_[column].find(measured.widths[column]));
  }
}
