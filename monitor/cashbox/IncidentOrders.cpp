#include "monitor/cashbox/IncidentOrders.h"

#include "monitor/cashbox/RegisterConcepts.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"

std::optional<IncidentOrders> IncidentOrders::of(Database& database, std::int64_t key) {
  Statement row = database.prepare(
      "SELECT id1, id2, terminal, coalesce(idcaja, 0), coalesce(idcola, 0), "
      "coalesce(importeVenta, 0) - coalesce(cobrado, 0) + coalesce(devuelto, 0) FROM Procesados WHERE idQZ = ?1");
  row.bind(1, key);
  if (!row.step()) return std::nullopt;
  IncidentOrders incident(database, key);
  const std::string id1 = row.text(0);
  const std::string id2 = row.text(1);
  const std::string terminal = row.text(2);
  const std::int64_t idcaja = row.integer(3);
  const std::int64_t idcola = row.integer(4);
  incident.rest_ = row.integer(5);
  row.reset();
  incident.grouped_ = modQZ::isGroupedCharge(id1);
  if (idcola != 0) {
    incident.orders_.push_back(idcola);
  } else if (const std::optional<monitor::JournalEntry> call = monitor::callThatBooked(key)) {
    // Earlier versions named no order on a send's incident, and a grouped charge's names none.
    incident.grouped_ = incident.grouped_ || call->call.operation == monitor::kGroupedChargeOperation;
    incident.orders_ = monitor::ordersServedBy(call->call);
  }
  if (!modQZ::isProgramsOwnRow(terminal, id1, idcaja)) incident.sale_ = {id1, saleIdentifier(id1, id2)};
  return incident;
}

IncidentOrders::Money IncidentOrders::money() const {
  if (queued()) return Money::Queued;
  if (taken()) return Money::Taken;
  if (orders_.size() != 1) return Money::Free;
  const std::optional<Departure> left = departure();
  if (!left) return Money::Free;
  if (anotherRowResent(*left)) return Money::Resent;
  return left->owed == rest_ ? Money::Free : Money::MovedSince;
}

bool IncidentOrders::queued() const {
  Statement order = database_.prepare("SELECT 1 FROM Cola WHERE idQZ IN (SELECT value FROM json_each(?1)) LIMIT 1");
  order.bindKeys(1, orders_);
  return order.step() || tillsSale("Cola", "1");
}

// Read among the rows written from the incident on: an order's money is taken once, when it leaves
// the queue, and the incident was written while it was queued. A till's sale, under its ID1,
// whenever.
bool IncidentOrders::taken() const {
  const std::string took = modQZ::tookTheOrdersMoneyCondition();
  Statement order = database_.prepare("SELECT 1 FROM Procesados WHERE idQZ >= ?1 AND idcola IN (SELECT value FROM "
                                      "json_each(?2)) AND " + took + " LIMIT 1");
  order.bind(1, key_).bindKeys(2, orders_);
  return order.step() || tillsSale("Procesados", took);
}

// A till's row of the sale in `table` that meets `condition`.
bool IncidentOrders::tillsSale(const std::string& table, const std::string& condition) const {
  if (sale_.empty()) return false;
  Statement row = database_.prepare("SELECT 1 FROM " + table + " WHERE id1 IN (?1, ?2) AND " +
                                    modQZ::tillsRowCondition(3) + " AND " + condition + " LIMIT 1");
  row.bind(1, sale_[0]).bind(2, sale_[1]).bind(3, modQZ::namesProgramsOwn(sale_[0]) ? 1 : 0);
  return row.step();
}

// The order, neither queued nor charged, left the queue by its last row, the cancel, written from
// the incident on (the incident itself when it is that row); what it had left is that row's
// amount, its whole amount less its credit.
std::optional<IncidentOrders::Departure> IncidentOrders::departure() const {
  Statement row = database_.prepare(
      "SELECT idQZ, coalesce(importeVenta, 0) FROM Procesados WHERE idQZ >= ?1 AND idcola = ?2 ORDER BY idQZ DESC "
      "LIMIT 1");
  row.bind(1, key_).bind(2, orders_.front());
  if (!row.step()) return std::nullopt;
  return Departure{row.integer(0), row.integer(1)};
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
