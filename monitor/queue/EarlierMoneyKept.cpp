#include "monitor/queue/EarlierMoneyKept.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

// The file's user_version once what the rows of earlier versions kept is owed. Every row an
// earlier version wrote was in the file when this version first opened it, so one pass owes all
// of it, and later starts read nothing more for it: it reads the whole register and journal.
constexpr std::int64_t kEarlierMoneyOwed = 1;

bool earlierMoneyOwed() {
  Statement version = modQZ::ConexionBD().prepare("PRAGMA user_version");
  version.step();
  return version.integer(0) >= kEarlierMoneyOwed;
}

// A call settled by what it moved: the machine's answer, its holdings or a person's word.
constexpr const char* kSettledByItsMove =
    "state = 'resolved' AND coalesce(recovery, '') NOT IN ('unexplained', 'unknown')";

// Money an earlier version kept, owed now, and the rows that told of it, which then name the
// order that pays it out.
struct Kept {
  std::string why;  // the day log's name for it
  std::int64_t owed = 0;
  std::vector<std::int64_t> telling;
  std::int32_t carrier = 0;  // a queued order of the program's own that already pays the customer back
  std::string code;          // else the code and concept of the order of the program's own that will
  std::string concepto;
};

// Of the rows `keys`, the first that books no call done (its incident), when every one of them
// was written by an earlier version (it kept no resend's link) and none names an order that pays
// change out; 0 otherwise.
std::int64_t untoldIncidentAmong(const std::vector<std::int64_t>& keys) {
  Statement rows = modQZ::ConexionBD().prepare(
      "SELECT count(*) = count(*) FILTER (WHERE reenvioDe IS NULL AND cambioDebido = 0), "
      "min(idQZ) FILTER (WHERE estado <> 'OK' COLLATE BINARY) FROM Procesados "
      "WHERE idQZ IN (SELECT value FROM json_each(?1))");
  rows.bindKeys(1, keys);
  rows.step();
  return rows.integer(0) != 0 && !rows.isNull(1) ? rows.integer(1) : 0;
}

// Manual charges paid beyond their amount, and change given whose note stayed in the machine, as
// an earlier version booked them: by an incident, the money on no order. Few calls ever keep
// anything: the journal is read for those alone.
std::vector<Kept> cashierCallsKept() {
  Statement calls = modQZ::ConexionBD().prepare(
      std::string("SELECT id, operation, amount, reference, coalesce(paidIn, 0) - coalesce(paidOut, 0) "
                  "FROM MachineJournal WHERE operation IN ('COBRO_MANUAL', 'DAR_CAMBIO') AND ") +
      kSettledByItsMove + " AND coalesce(paidIn, 0) - coalesce(paidOut, 0) > max(coalesce(amount, 0), 0)");
  std::map<std::int64_t, Kept> byCall;
  while (calls.step()) {
    const std::int64_t owed = changeKept(calls.text(1), calls.integer(2), calls.integer(4));
    if (owed > 0) {
      byCall[calls.integer(0)] = {"CAMBIO_RETENIDO_ANTERIOR_" + calls.text(0), owed, {}, 0, calls.text(1),
                                  calls.text(3)};
    }
  }
  calls.reset();
  std::vector<Kept> untold;
  for (auto& [call, kept] : byCall) {
    const std::int64_t incident = untoldIncidentAmong(monitor::keysBookedFor(call));
    if (incident == 0) continue;
    kept.telling = {incident};
    untold.push_back(kept);
  }
  return untold;
}

// A till's order an earlier version cancelled and left owing nothing: its last row.
struct Cancel {
  std::int64_t key = 0;
  std::string id1;
  std::string id2;
  bool sent = false;  // the queue charged it at least once
};

// Those orders, by order. An order leaves the queue once, by its last row.
std::map<std::int64_t, Cancel> earlierCancels() {
  Statement rows = modQZ::ConexionBD().prepare(
      "WITH last AS (SELECT max(idQZ) AS idQZ FROM Procesados WHERE idcola > 0 GROUP BY idcola) "
      "SELECT p.idQZ, p.idcola, p.id1, coalesce(p.id2, ''), p.terminal, coalesce(p.idcaja, 0), EXISTS (SELECT 1 "
      "FROM MachineJournal j WHERE j.state IN ('resolved', 'calling', 'returned') AND j.queueId = p.idcola AND "
      "j.operation = ?1) FROM last JOIN Procesados p ON p.idQZ = last.idQZ WHERE p.estado = 'CANCEL' COLLATE BINARY "
      "AND p.reenvioDe IS NULL AND p.cambioDebido = 0 AND NOT " +
      modQZ::tookTheOrdersMoneyCondition() + " AND NOT EXISTS (SELECT 1 FROM Cola WHERE idQZ = p.idcola)");
  rows.bind(1, kQueueChargeOperation);
  std::map<std::int64_t, Cancel> cancels;
  while (rows.step()) {
    if (modQZ::isProgramsOwnRow(rows.text(4), rows.text(2), rows.integer(5))) continue;
    cancels[rows.integer(1)] = {rows.integer(0), rows.text(2), rows.text(3), rows.integer(6) != 0};
  }
  return cancels;
}

// An earlier version queued the incidents register's resend of a row under the row's "ID1/ID2",
// with no ID2 and no link: an order so named, with such a row before its cancel, served a sale
// other rows took money for.
bool earlierResend(const Cancel& cancel) {
  if (!cancel.id2.empty() || cancel.id1.find('/') == std::string::npos) return false;
  Statement rows = modQZ::ConexionBD().prepare(
      "SELECT id1, coalesce(id2, '') FROM Procesados WHERE estado = 'REENVIADO' COLLATE BINARY AND "
      "reenvioDe IS NULL AND idQZ < ?1");
  rows.bind(1, cancel.key);
  while (rows.step()) {
    if (monitor::asciiUpper(modQZ::resentSaleId1(rows.text(0), rows.text(1))) == monitor::asciiUpper(cancel.id1)) {
      return true;
    }
  }
  return false;
}

// Whether one of the rows `keys` went back to the queue from the incidents register, whose
// resend then took money for the same sale.
bool anyResent(const std::vector<std::int64_t>& keys) {
  Statement resent = modQZ::ConexionBD().prepare(
      "SELECT 1 FROM Procesados WHERE idQZ IN (SELECT value FROM json_each(?1)) AND "
      "estado = 'REENVIADO' COLLATE BINARY");
  resent.bindKeys(1, keys);
  return resent.step();
}

// What the order's own sends took (paid in less paid out), each settled by what it moved, none of
// their rows sent back; nothing otherwise.
std::optional<std::int64_t> takenBySends(std::int64_t order) {
  Statement sends = modQZ::ConexionBD().prepare(
      std::string("SELECT coalesce(sum(coalesce(paidIn, 0) - coalesce(paidOut, 0)), 0), count(*) FILTER (WHERE NOT (") +
      kSettledByItsMove + ")) FROM MachineJournal WHERE state IN ('resolved', 'calling', 'returned') AND "
                          "queueId = ?1 AND operation = ?2");
  sends.bind(1, order).bind(2, kQueueChargeOperation);
  sends.step();
  if (sends.integer(1) != 0 || anyResent(monitor::keysBookedForOrder(order))) return std::nullopt;
  return sends.integer(0);
}

// What the queued order holds of its customer's money, its credit; nothing when it is gone.
std::optional<std::int64_t> creditOf(std::int64_t order) {
  Statement queued = modQZ::ConexionBD().prepare("SELECT coalesce(creditoError, 0) FROM Cola WHERE idQZ = ?1");
  queued.bind(1, order);
  if (!queued.step()) return std::nullopt;
  return queued.integer(0);
}

// A grouped charge: its orders, and what it took when settled by what it moved.
struct Group {
  std::int64_t id = 0;
  std::vector<std::int64_t> orders;
  std::optional<std::int64_t> taken;
};

std::map<std::int64_t, Group> groupedCharges() {
  Statement calls = modQZ::ConexionBD().prepare(
      std::string("SELECT id, reference, coalesce(paidIn, 0) - coalesce(paidOut, 0), ") + kSettledByItsMove +
      " FROM MachineJournal WHERE operation = ?1");
  calls.bind(1, monitor::kGroupedChargeOperation);
  std::map<std::int64_t, Group> groups;
  while (calls.step()) {
    Group& group = groups[calls.integer(0)];
    group.id = calls.integer(0);
    group.orders = monitor::ordersServedBy({std::string(monitor::kGroupedChargeOperation), 0, 0, calls.text(1)});
    if (calls.integer(3) != 0) group.taken = calls.integer(2);
  }
  return groups;
}

// The order of the program's own that a row of the group's charge names as paying out its change
// (none of its sales was queued to pay it); 0 when none does.
std::int32_t groupsCarrier(const Group& group) {
  Statement named = modQZ::ConexionBD().prepare(
      "SELECT cambioDebido FROM Procesados WHERE idQZ IN (SELECT value FROM json_each(?1)) AND cambioDebido <> 0 "
      "AND cambioDebido NOT IN (SELECT value FROM json_each(?2))");
  named.bindKeys(1, monitor::keysBookedFor(group.id)).bindKeys(2, group.orders);
  return static_cast<std::int32_t>(named.step() ? named.integer(0) : 0);
}

// What the carrier of the group's change took of it: what it still owes the customer, and what
// it paid them already.
std::optional<std::int64_t> carriedOff(std::int32_t carrier) {
  const std::optional<std::int64_t> paid = takenBySends(carrier);
  if (!paid) return std::nullopt;
  Statement owing = modQZ::ConexionBD().prepare("SELECT coalesce(creditoError, 0) - importe FROM Cola WHERE idQZ = ?1");
  owing.bind(1, carrier);
  return (owing.step() ? owing.integer(0) : 0) - *paid;
}

// What the sales of a grouped charge that an earlier version cancelled had taken of their
// customer: the customer's money on the group's orders (what its call took, and the orders' own
// sends) that no queued order of it holds (a sale's credit holds the change it pays out) and the
// carrier of its change has not taken off. Nothing when that money cannot be followed: an order
// of the group left the queue charged (what it took no row tells) or another grouped charge
// served it, or a row went back to the queue.
std::optional<std::int64_t> takenByTheCancelled(const Group& group, const std::map<std::int64_t, Cancel>& cancels,
                                                const std::map<std::int64_t, int>& groupsServing,
                                                std::int32_t carrier) {
  if (!group.taken || anyResent(monitor::keysBookedFor(group.id))) return std::nullopt;
  std::int64_t taken = *group.taken;
  for (const std::int64_t order : group.orders) {
    const std::optional<std::int64_t> sends = takenBySends(order);
    const std::optional<std::int64_t> credit = creditOf(order);
    const auto cancel = cancels.find(order);
    if (!sends || groupsServing.at(order) > 1) return std::nullopt;
    if (!credit && (cancel == cancels.end() || earlierResend(cancel->second))) return std::nullopt;
    taken += *sends - credit.value_or(0);
  }
  if (carrier == 0) return taken;
  const std::optional<std::int64_t> carried = carriedOff(carrier);
  if (!carried) return std::nullopt;
  return taken - *carried;
}

std::string ticketsOf(const std::vector<std::int64_t>& orders, const std::map<std::int64_t, Cancel>& cancels) {
  std::string tickets;
  for (const std::int64_t order : orders) {
    const auto cancel = cancels.find(order);
    if (cancel == cancels.end()) continue;
    tickets += (tickets.empty() ? "" : std::string(modQZ::kGroupedNamesJoint)) +
               modQZ::saleIdentifier(cancel->second.id1, cancel->second.id2);
  }
  return tickets;
}

// What the sales an earlier version cancelled had taken of their customers, by the cancels that
// told nothing of it: an order's own sends, or its grouped charge's.
std::vector<Kept> cancelledSalesKept() {
  const std::map<std::int64_t, Cancel> cancels = earlierCancels();
  if (cancels.empty()) return {};
  const std::map<std::int64_t, Group> groups = groupedCharges();
  std::map<std::int64_t, int> groupsServing;
  std::map<std::int64_t, std::int64_t> groupOf;
  for (const auto& [id, group] : groups) {
    for (const std::int64_t order : group.orders) {
      ++groupsServing[order];
      groupOf[order] = id;
    }
  }
  std::vector<Kept> kept;
  std::set<std::int64_t> groupsSeen;
  for (const auto& [order, cancel] : cancels) {
    const auto grouped = groupOf.find(order);
    if (grouped == groupOf.end()) {
      const std::optional<std::int64_t> taken = cancel.sent ? takenBySends(order) : std::nullopt;
      if (taken && *taken > 0 && !earlierResend(cancel)) {
        kept.push_back({"COBRO_ANULADO_ANTERIOR_" + std::to_string(cancel.key), *taken, {cancel.key}, 0,
                        std::string(modQZ::kCancelledChargeCode), modQZ::saleIdentifier(cancel.id1, cancel.id2)});
      }
      continue;
    }
    if (!groupsSeen.insert(grouped->second).second) continue;
    const Group& group = groups.at(grouped->second);
    const std::int32_t carrier = groupsCarrier(group);
    const std::optional<std::int64_t> taken = takenByTheCancelled(group, cancels, groupsServing, carrier);
    if (!taken || *taken <= 0) continue;
    Kept owed{"COBRO_ANULADO_ANTERIOR_" + std::to_string(cancel.key), *taken, {}, 0,
              std::string(modQZ::kCancelledChargeCode), ticketsOf(group.orders, cancels)};
    for (const std::int64_t served : group.orders) {
      if (cancels.count(served) != 0) owed.telling.push_back(cancels.at(served).key);
    }
    if (creditOf(carrier)) owed.carrier = carrier;
    kept.push_back(owed);
  }
  return kept;
}

// The carrier of a group's change, all of whose sales were paid and are now cancelled, owes their
// money too: its amount, the group's charge, becomes what the group's orders left standing come
// to, and what the customer paid on it stays what they paid, as its payout box says.
void chargeNoMore(std::int32_t carrier, std::int64_t cancelled) {
  Statement standing = modQZ::ConexionBD().prepare("UPDATE Cola SET importe = importe - ?2 WHERE idQZ = ?1");
  standing.bind(1, carrier).bind(2, cancelled);
  standing.run();
}

// Owes `kept` inside the caller's transaction: on the carrier it names, or on a new one; the rows
// that told of it name that order. The order.
std::int32_t owe(const Kept& kept) {
  std::int32_t carrier = kept.carrier;
  if (carrier != 0) {
    chargeNoMore(carrier, kept.owed);
  } else {
    carrier = queueChangeOwed(kept.code, kept.concepto, kept.owed);
  }
  Statement telling = modQZ::ConexionBD().prepare(
      "UPDATE Procesados SET cambioDebido = ?1 WHERE idQZ IN (SELECT value FROM json_each(?2))");
  telling.bind(1, carrier).bindKeys(2, kept.telling);
  telling.run();
  modQZ::EscribirLog(kept.why + ": OWEDVALUE=" + std::to_string(kept.owed) + " HOLDER=" + std::to_string(carrier));
  return carrier;
}

}  // namespace

void oweEarlierMoneyKept() {
  if (earlierMoneyOwed()) return;
  std::vector<Kept> kept = cashierCallsKept();
  for (Kept& cancelled : cancelledSalesKept()) kept.push_back(cancelled);
  std::vector<std::int32_t> carriers;
  Recording recording("", false);
  for (const Kept& money : kept) carriers.push_back(owe(money));
  modQZ::ConexionBD().execute("PRAGMA user_version = " + std::to_string(kEarlierMoneyOwed));
  recording.commit(kept.empty() ? "" : "DINERO_RETENIDO_ANTERIOR_COMMIT");
  for (const std::int32_t carrier : carriers) tellChangeOwed(carrier);
}

}  // namespace modTessivane
