#include "monitor/queue/QueueTextWidths.h"

#include <algorithm>
#include <utility>

// A row formatted after the last update is new to the widths; any other row was there at the
// last update, and the rows kept keep their order: the two lists are walked together, and a
// row of the last update passed over has left.
void QueueTextWidths::update(const QueueRows& rows, const Measure& measure) {
  if (unchanged(rows)) return;
  std::vector<MeasuredRow> previous = std::exchange(rows_, {});
  const std::uint64_t seen = lastFormatted_;
  rows_.reserve(static_cast<std::size_t>(rows.size()));
  auto kept = previous.begin();
  for (int index = 0; index < rows.size(); ++index) {
    const QueueRows::Row& row = rows[index];
    if (row.formatted <= seen) {
      for (; kept != previous.end() && kept->formatted != row.formatted; ++kept) remove(*kept);
      if (kept != previous.end()) {
        rows_.push_back(*kept++);
        continue;
      }
    }
    add(row, measure);
  }
  for (; kept != previous.end(); ++kept) remove(*kept);
}

bool QueueTextWidths::unchanged(const QueueRows& rows) const {
  if (static_cast<std::size_t>(rows.size()) != rows_.size()) return false;
  for (int index = 0; index < rows.size(); ++index) {
    if (rows[index].formatted != rows_[static_cast<std::size_t>(index)].formatted) return false;
  }
  return true;
}

int QueueTextWidths::widest(int column) const {
  if (column < 0 || column >= queueGrid::kColumns) return 0;
  const std::multiset<int>& widths = columns_[static_cast<std::size_t>(column)];
  return widths.empty() ? 0 : *widths.rbegin();
}

int QueueTextWidths::width(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= queueGrid::kColumns) return 0;
  return rows_[static_cast<std::size_t>(row)].widths[static_cast<std::size_t>(column)];
}

void QueueTextWidths::add(const QueueRows::Row& row, const Measure& measure) {
  MeasuredRow measured{row.formatted, {}};
  for (int column = 0; column < queueGrid::kColumns; ++column) {
    if (!queueGrid::showsText(column)) continue;
    const auto at = static_cast<std::size_t>(column);
    if (!row.cells[at].empty()) measured.widths[at] = measure(row.cells[at], row.manual);
    columns_[at].insert(measured.widths[at]);
  }
  lastFormatted_ = std::max(lastFormatted_, row.formatted);
  rows_.push_back(measured);
}

void QueueTextWidths::remove(const MeasuredRow& measured) {
  for (int column = 0; column < queueGrid::kColumns; ++column) {
    if (!queueGrid::showsText(column)) continue;
    std::multiset<int>& widths = columns_[static_cast<std::size_t>(column)];
    widths.erase(widths.find(measured.widths[static_cast<std::size_t>(column)]));
  }
}
