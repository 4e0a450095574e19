#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/Database.h"
#include "monitor/queue/QueueChanges.h"
#include "monitor/queue/QueueGridRules.h"

/// The formats and words one reading of the queue writes its cells with.
struct QueueCellFormats;

/// The queue as the main window's grid shows it: a row of cell texts per order of Cola, in id
/// order. The grid reloads after every charge, and after every commit of another program, so a
/// reading costs no query while the database is as the last complete reading found it, reads
/// again only the orders that writes touched since (QueueChanges: a charge, or another
/// program's edit, beside thousands of waiting orders reads one), and formats only the orders
/// whose stored values changed.
class QueueRows {
 public:
  struct Row {
    std::array<std::string, queueGrid::kColumns> cells;
    bool manual = false;
    bool refund = false;
    /// Told apart from every row formatted before it: a row that keeps its number still
    /// shows the same cells.
    std::uint64_t formatted = 0;
  };

  /// What a reading changed of the rows: nothing, the cells of orders already shown, or which
  /// orders are shown (one came or left).
  enum class Change { None, Cells, Orders };

  /// Reads the queue again. A failure throws DatabaseError and leaves the rows read until then,
  /// or, when another program's lock refused the reading, the rows read last.
  Change load(Database& database, bool sinHora);

  int size() const { return static_cast<int>(orders_.size()); }
  /// Row `index`, from 0.
  const Row& operator[](int index) const { return orders_[static_cast<std::size_t>(index)].row; }
  /// The refunds (amount below 0) among the rows.
  int refunds() const { return refunds_; }
  /// The rows (from 0, ascending) whose cells the last reading changed, where it changed only
  /// cells (Change::Cells).
  const std::vector<int>& changedRows() const { return changedRows_; }

 private:
  struct Order {
    std::int64_t id = 0;
    std::string stored;  // its stored values as read, to tell whether its cells still hold
    Row row;
  };

  // What the cells' texts depend on beside the stored values.
  struct Forms {
    bool sinHora = false;
    std::uint8_t amountFactor = 0;
    bool operator==(const Forms&) const = default;
  };

  Change readQueue(Database& database, const Forms& forms);
  Change readOrders(Database& database, const std::vector<std::int64_t>& ids);
  /// Formats the order at `at` anew from `select`'s row unless its cells already show those
  /// values; whether they changed.
  bool refresh(std::deque<Order>::iterator at, const Statement& select, QueueCellFormats& formats);
  void countRefund(const Order& order, int sign);

  std::deque<Order> orders_;  // a deque: the oldest order, the one charged, leaves without moving the others
  int refunds_ = 0;
  std::vector<int> changedRows_;
  QueueChanges changes_;
  std::optional<Forms> forms_;
  std::optional<DatabaseVersion> readAt_;  // the database the rows show, while they are complete
};
