#include "monitor/queue/MovedForTheSale.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"

namespace modTessivane {

namespace {

constexpr std::int64_t kNoRow = std::numeric_limits<std::int64_t>::max();

// A resend's link to the row it sends back: that row's key, 0 for an order that is no resend;
// nothing for an order an earlier version queued, which kept no link.
using Link = std::optional<std::int64_t>;

// An order the sale went through, queued or gone, as the walk back along its resends reads it:
// its name and whose it is, its link, and its first row (the row it sends back was written
// before it).
struct OrderOfTheSale {
  std::string id1;
  std::string id2;
  bool programsOwn = false;
  Link link = 0;
  std::int64_t firstRow = kNoRow;
};

// What the rows of the order's sends moved, as they book it, and the first of them (kNoRow when
// none).
std::pair<std::int64_t, std::int64_t> movedBySends(std::int64_t order) {
  Statement rows = modQZ::ConexionBD().prepare(
      "SELECT coalesce(sum(coalesce(cobrado, 0) - coalesce(devuelto, 0)), 0), min(idQZ) FROM Procesados "
      "WHERE idQZ IN (SELECT value FROM json_each(?1))");
  rows.bindKeys(1, monitor::keysBookedForOrder(order));
  rows.step();
  return {rows.integer(0), rows.isNull(1) ? kNoRow : rows.integer(1)};
}

// The latest row an earlier version sent back under the order's name ("ID1/ID2", the ID2 in its
// ID1), a till's as the order is or the program's own, written before the order's first row; 0
// for none. Each "/" of the name may be where that row's ID1 ended.
std::int64_t rowSentBackUnderItsName(const OrderOfTheSale& order) {
  Statement rows = modQZ::ConexionBD().prepare(
      "SELECT idQZ, id1, id2, terminal, coalesce(idcaja, 0) FROM Procesados WHERE id1 = ?1 AND "
      "estado = 'REENVIADO' COLLATE BINARY AND reenvioDe IS NULL AND idQZ < ?2 ORDER BY idQZ DESC");
  const std::string name = monitor::asciiUpper(order.id1);
  std::int64_t found = 0;
  for (std::size_t end = order.id1.size(); end != std::string::npos;
       end = end == 0 ? std::string::npos : order.id1.rfind('/', end - 1)) {
    rows.bind(1, order.id1.substr(0, end)).bind(2, order.firstRow);
    while (rows.step() && rows.integer(0) > found) {
      const std::string id1 = rows.text(1);
      if (monitor::asciiUpper(modQZ::resentSaleId1(id1, rows.text(2))) == name &&
          modQZ::isProgramsOwnRow(rows.text(3), id1, rows.integer(4)) == order.programsOwn) {
        found = rows.integer(0);
        break;
      }
    }
    rows.reset();
  }
  return found;
}

// The row the order is the incidents register's resend of; 0 when it is none. The register
// queues a resend with no ID2.
std::int64_t rowSentBack(const OrderOfTheSale& order) {
  if (order.link) return *order.link;
  return order.id2.empty() ? rowSentBackUnderItsName(order) : 0;
}

// What the machine moved for the sale through the row `key` sent back: all its order's sends
// moved, or, for a cashier's operation's row, which no order served, what the row moved; and that
// order, whose own resend the walk follows next, or the row such a row continues, the program
// having gone on with its call once a lost link came back.
std::pair<std::int64_t, std::optional<OrderOfTheSale>> movedThrough(std::int64_t key) {
  Statement row = modQZ::ConexionBD().prepare(
      "SELECT coalesce(idcola, 0), id1, id2, terminal, coalesce(idcaja, 0), reenvioDe, "
      "coalesce(cobrado, 0) - coalesce(devuelto, 0) FROM Procesados WHERE idQZ = ?1");
  row.bind(1, key);
  if (!row.step()) return {0, std::nullopt};
  std::int64_t order = row.integer(0);
  if (order == 0) {
    // Earlier versions named no order on a send's row.
    const std::optional<monitor::JournalEntry> call = monitor::callThatBooked(key);
    if (call && call->call.operation == kQueueChargeOperation) order = call->call.queueId;
  }
  const bool programsOwn = modQZ::isProgramsOwnRow(row.text(3), row.text(1), row.integer(4));
  const Link link = row.isNull(5) ? Link{} : Link{row.integer(5)};
  if (order == 0) {
    if (link.value_or(0) <= 0) return {row.integer(6), std::nullopt};
    return {row.integer(6), OrderOfTheSale{row.text(1), row.text(2), programsOwn, link, key}};
  }
  const auto [moved, first] = movedBySends(order);
  return {moved, OrderOfTheSale{row.text(1), row.text(2), programsOwn, link, std::min(first, key)}};
}

}  // namespace

MovedForTheSale movedForTheSale(std::int32_t idQZ) {
  Statement queued = modQZ::ConexionBD().prepare(
      "SELECT importe, coalesce(creditoError, 0), id1, id2, terminal, coalesce(idcaja, 0), reenvioDe FROM Cola "
      "WHERE idQZ = ?1");
  queued.bind(1, idQZ);
  if (!queued.step()) return {};
  MovedForTheSale sale{queued.integer(0), queued.integer(1), modQZ::saleIdentifier(queued.text(2), queued.text(3))};
  std::optional<OrderOfTheSale> order = OrderOfTheSale{
      queued.text(2), queued.text(3), modQZ::isProgramsOwnRow(queued.text(4), queued.text(2), queued.integer(5)),
      queued.isNull(6) ? Link{} : Link{queued.integer(6)}, movedBySends(idQZ).second};
  queued.reset();
  // Each order's rows come after the row it sends back, so the walk ends.
  while (order) {
    const std::int64_t sentBack = rowSentBack(*order);
    if (sentBack <= 0 || sentBack >= order->firstRow) break;
    auto [moved, next] = movedThrough(sentBack);
    sale.importe += moved;
    sale.moved += moved;
    order = std::move(next);
  }
  return sale;
}

}  // namespace modTessivane
