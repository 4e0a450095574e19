#include "monitor/cashbox/IncidentOrders.h"

#include "monitor/foundation/Database.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/orders/OrderState.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/MachineJournal.h"

std::optional<IncidentOrders> IncidentOrders::of(Database& database, std::int64_t key) {
  Statement row = database.prepare(
      "SELECT id1, coalesce(idcola, 0), coalesce(importeVenta, 0) - coalesce(cobrado, 0) + coalesce(devuelto, 0), "
      "estado FROM Procesados WHERE idQZ = ?1");
  row.bind(1, key);
  if (!row.step()) return std::nullopt;
  IncidentOrders incident(database, key);
  const std::string id1 = row.text(0);
  const std::int64_t idcola = row.integer(1);
  incident.rest_ = row.integer(2);
  incident.settled_ = row.text(3) == modQZ::kConfirmedState;
  row.reset();
  incident.grouped_ = modQZ::isGroupedCharge(id1);
  if (idcola != 0) {
    incident.orders_.push_back(idcola);
  } else if (const std::optional<monitor::JournalEntry> call = monitor::callThatBooked(key)) {
    // Earlier versions named no order on a send's incident, and a grouped charge's names none.
    incident.grouped_ = incident.grouped_ || call->call.operation == monitor::kGroupedChargeOperation;
    incident.orders_ = monitor::ordersServedBy(call->call);
  }
  incident.sale_ = OrderState::saleOfRow(key).value_or("");
  return incident;
}

IncidentOrders::Money IncidentOrders::money() const {
  const std::string sale = saleState();
  if (queued() || sale == "PENDING") return Money::Queued;
  if (taken() || sale == "OK") return Money::Taken;
  if (orders_.empty()) return continued();
  if (orders_.size() != 1) return Money::Free;
  const std::optional<Departure> left = departure();
  if (!left) return Money::Free;
  if (left->carrier != 0) return Money::OwedBack;
  if (anotherRowResent(*left)) return Money::Resent;
  return left->owed == rest_ ? Money::Free : Money::MovedSince;
}

std::optional<IncidentOrders::OwedBackBy> IncidentOrders::owedBack() const {
  if (money() != Money::OwedBack) return std::nullopt;
  const Departure left = departure().value();
  return OwedBackBy{left.key, left.carrier};
}

bool IncidentOrders::queued() const {
  Statement order = database_.prepare("SELECT 1 FROM Cola WHERE idQZ IN (SELECT value FROM json_each(?1)) LIMIT 1");
  order.bindKeys(1, orders_);
  return order.step();
}

// Read among the rows written from the incident on: an order's money is taken once, when it leaves
// the queue, and the incident was written while it was queued.
bool IncidentOrders::taken() const {
  Statement order = database_.prepare("SELECT 1 FROM Procesados WHERE idQZ >= ?1 AND idcola IN (SELECT value FROM "
                                      "json_each(?2)) AND " + modQZ::tookTheOrdersMoneyCondition() + " LIMIT 1");
  order.bind(1, key_).bindKeys(2, orders_);
  return order.step();
}

// A till's sale stands where its till is told it does, whenever: under its ID1 the till may have
// sent it again, and the register may have sent it back, under "ID1/ID2", from any of its rows.
std::string IncidentOrders::saleState() const {
  if (sale_.empty()) return {};
  JournalGroupedCharges groupedCharges;
  return OrderState(groupedCharges).of(sale_);
}

// The order, neither queued nor charged, left the queue by its last row, the cancel, written from
// the incident on (the incident itself when it is that row); what it had left is that row's
// amount, its whole amount less its credit. A cancel that owes back what the order had taken
// names the order that pays it.
std::optional<IncidentOrders::Departure> IncidentOrders::departure() const {
  Statement row = database_.prepare(
      "SELECT idQZ, coalesce(importeVenta, 0), cambioDebido FROM Procesados WHERE idQZ >= ?1 AND idcola = ?2 "
      "ORDER BY idQZ DESC LIMIT 1");
  row.bind(1, key_).bind(2, orders_.front());
  if (!row.step()) return std::nullopt;
  return Departure{row.integer(0), row.integer(1), static_cast<std::int32_t>(row.integer(2))};
}

// The order's rows: those booking its sends' calls, and its cancel.
bool IncidentOrders::anotherRowResent(const Departure& departure) const {
  std::vector<std::int64_t> rows = monitor::keysBookedForOrder(orders_.front());
  rows.push_back(departure.key);
  Statement resent = database_.prepare(
      "SELECT 1 FROM Procesados WHERE idQZ IN (SELECT value FROM json_each(?2)) AND idQZ <> ?1 AND "
      "estado = 'REENVIADO' COLLATE BINARY LIMIT 1");
  resent.bind(1, key_).bindKeys(2, rows);
  return resent.step();
}

// A call that serves no order (a cashier's own) is moved on only by the calls the program made to
// finish it once a lost link came back: until they are booked, what they moved waits; once they
// finished it, it reads settled; a rest they could not finish is their last row's.
IncidentOrders::Money IncidentOrders::continued() const {
  if (monitor::continuationUnsettled(key_)) return Money::Unbooked;
  if (settled_) return Money::Finished;
  Statement continuation =
      database_.prepare("SELECT 1 FROM Procesados WHERE reenvioDe = ?1 AND reenvioDe > 0 AND idQZ > ?1 LIMIT 1");
  continuation.bind(1, key_);
  return continuation.step() ? Money::MovedSince : Money::Free;
}
