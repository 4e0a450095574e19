#include "monitor/queue/EarlierGroupChange.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

// The change a queued refund holds for the grouped charge that left it there, and where it goes.
struct LeftChange {
  std::int32_t refund = 0;
  std::int64_t change = 0;
  monitor::JournalEntry group;
  std::int32_t sale = 0;  // the group's last sale still queued; 0 when none is
};

// A group paid beyond what its orders owed: what it kept (paid in less paid out) is more than
// its sum, the rest being the change.
bool paidBeyondItsSum(const monitor::JournalEntry& call) {
  if (!call.outcome) return false;
  const std::int64_t kept = std::int64_t{call.outcome->paidIn} - call.outcome->paidOut;
  return kept > std::max<std::int64_t>(call.call.amount, 0);
}

// The group's last order still queued whose amount is a sale; 0 when none is.
std::int32_t lastQueuedSale(const monitor::JournalEntry& group) {
  const std::vector<std::int64_t> orders = monitor::ordersServedBy(group.call);
  Statement sale = modQZ::ConexionBD().prepare("SELECT 1 FROM Cola WHERE idQZ = ?1 AND importe > 0");
  for (auto order = orders.rbegin(); order != orders.rend(); ++order) {
    sale.bind(1, *order);
    const bool found = sale.step();
    sale.reset();
    if (found) return static_cast<std::int32_t>(*order);
  }
  return 0;
}

// Each queued refund that holds money paid in beyond its amount, its last grouped charge paid
// beyond its sum: this version leaves a refund of such a group what it owes and nothing more,
// which leaves its Enviar nothing to move, so only an earlier version left the change there (its
// send may have paid part of it since). A group with no sale, queued or charged (its sum not
// above 0), keeps it on its last order, as this version does.
std::vector<LeftChange> changeLeftOnRefunds() {
  Statement refunds = modQZ::ConexionBD().prepare(
      "SELECT idQZ, coalesce(creditoError, 0) - importe FROM Cola WHERE importe < 0 AND coalesce(creditoError, 0) > 0 "
      "ORDER BY idQZ");
  std::vector<LeftChange> left;
  while (refunds.step()) {
    LeftChange change;
    change.refund = static_cast<std::int32_t>(refunds.integer(0));
    change.change = refunds.integer(1);
    left.push_back(change);
  }
  refunds.reset();
  std::vector<LeftChange> placed;
  for (LeftChange& change : left) {
    std::optional<monitor::JournalEntry> group = monitor::lastGroupedChargeOf(change.refund);
    if (!group || !paidBeyondItsSum(*group)) continue;
    change.group = *group;
    change.sale = lastQueuedSale(change.group);
    if (change.sale != 0 || change.group.call.amount > 0) placed.push_back(change);
  }
  return placed;
}

// The group's name, as its booked row gave it (its orders' identifiers joined).
std::string groupName(const monitor::JournalEntry& group) {
  Statement name = modQZ::ConexionBD().prepare("SELECT id1 FROM Procesados WHERE idQZ = ?1");
  for (const std::int64_t key : monitor::keysBookedFor(group.id)) {
    name.bind(1, key);
    if (name.step()) return name.text(0);
    name.reset();
  }
  return {};
}

// The change onto the order that now pays it out, inside the caller's transaction; that order.
std::int32_t place(const LeftChange& left) {
  EditarColaCredito(left.refund, -left.change);
  if (left.sale != 0) {
    EditarColaCredito(left.sale, left.change);
    return left.sale;
  }
  return queueChangeOwed(groupName(left.group), "", left.change, left.group.call.amount);
}

// The incidents that told of the change (the group's own row, under the group's name, and any
// that named the refund) name the order that now pays it out.
void retell(const LeftChange& left, std::int32_t holder) {
  Statement retold = modQZ::ConexionBD().prepare(
      "UPDATE Procesados SET cambioDebido = ?1 WHERE cambioDebido = ?2 OR "
      "(idQZ IN (SELECT value FROM json_each(?3)) AND id1 = ?4)");
  retold.bind(1, holder).bind(2, left.refund).bindKeys(3, monitor::keysBookedFor(left.group.id));
  retold.bind(4, groupName(left.group));
  retold.run();
}

}  // namespace

void placeEarlierGroupChange() {
  const std::vector<LeftChange> left = changeLeftOnRefunds();
  if (left.empty()) return;
  Recording recording("", false);
  for (const LeftChange& change : left) {
    const std::int32_t holder = place(change);
    retell(change, holder);
    modQZ::EscribirLog("CAMBIO_AGRUPADO_REUBICADO_" + std::to_string(change.refund) + ": OWEDVALUE=" +
                       std::to_string(change.change) + " HOLDER=" + std::to_string(holder));
  }
  recording.commit("CAMBIO_AGRUPADO_REUBICADO_COMMIT");
}

}  // namespace modTessivane
