#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/Database.h"
#include "monitor/queue/OwnQueueChanges.h"
#include "monitor/queue/QueueGridRules.h"

/// The formats and words one reading of the queue writes its cells with.
struct QueueCellFormats;

/// The queue as the main window's grid shows it: a row of cell texts per order of Cola, in id
/// order. The grid reloads after every charge, so a reading costs no query while the database
/// is as the last complete reading found it, and formats only the orders whose stored values
/// changed since. While no other connection has written since, only the orders this
/// connection changed are read again: a charge beside thousands of waiting orders reads one.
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
  /// Formats `order` anew from `select`'s row unless its cells already show those values.
  bool refresh(Order& order, const Statement& select, QueueCellFormats& formats);
  void countRefund(const Order& order, int sign);

  std::deque<Order> orders_;  // a deque: the oldest order, the one charged, leaves without moving the others
  int refunds_ = 0;
  OwnQueueChanges ownChanges_;
  std::optional<Forms> forms_;
  std::optional<DatabaseVersion> readAt_;  // the database the rows show, while they are complete
};
