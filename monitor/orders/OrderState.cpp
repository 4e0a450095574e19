#include "monitor/orders/OrderState.h"

#include <optional>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"

namespace {

// The till's rows among those the ID1's index finds, ?2 telling whether the ID1 names the
// program's own rows. Only a row under the program's terminal, exactly, with no till number and
// such an ID1 is the program's: a till's row an earlier version took under "QZ" or "qz" stays
// its till's.
const std::string kTillsRow = modQZ::tillsRowCondition(2);
const std::string kLatestRow = "SELECT estado, error, idcola FROM Procesados WHERE Procesados.id1 = ?1 AND " +
                               kTillsRow + " ORDER BY idQZ DESC LIMIT 1";
const std::string kQueuedRow = "SELECT idQZ, manual FROM Cola WHERE Cola.id1 = ?1 AND " + kTillsRow;
// The register marks the row it sent back; the resend is queued under that row's ID1 and ID2.
const std::string kLatestResent = "SELECT id1, id2 FROM Procesados WHERE Procesados.id1 = ?1 AND " + kTillsRow +
                                  " AND estado = 'REENVIADO' COLLATE BINARY ORDER BY idQZ DESC LIMIT 1";

constexpr std::string_view kNotFound = "NOT FOUND";

int namesProgramsOwn(const std::string& id1) { return modQZ::namesProgramsOwn(id1) ? 1 : 0; }

// The ID1 the resend of the sale's latest row sent back was queued under; nothing when none was.
std::optional<std::string> resendOf(const std::string& id1) {
  Statement resent = modQZ::ConexionBD().prepare(kLatestResent);
  resent.bind(1, id1).bind(2, namesProgramsOwn(id1));
  if (!resent.step()) return std::nullopt;
  return modQZ::resentSaleId1(resent.text(0), resent.text(1));
}

}  // namespace

std::string OrderState::of(const std::string& id1) const {
  if (modQZ::isGroupedCharge(id1)) return std::string(kNotFound);
  const std::string own = ofItsOwnRows(id1);
  // Only a sale that left the queue untaken can have been sent back.
  if (own == "OK" || own == "PENDING" || own == kNotFound) return own;
  const std::optional<std::string> resend = resendOf(id1);
  if (!resend || monitor::asciiUpper(*resend) == monitor::asciiUpper(id1)) return own;
  const std::string resent = ofItsOwnRows(*resend);
  return resent == kNotFound ? own : resent;
}

// An order a grouped charge covers has that charge's state: the charge closed it in the queue
// (its latest record then reads "Anulada por cobro agrupado"), or, when it could not, left it
// queued as manual.
std::string OrderState::ofItsOwnRows(const std::string& id1) const {
  Database& database = modQZ::ConexionBD();
  std::string state(kNotFound);
  bool closedByGroup = false;
  std::int32_t order = 0;
  {
    Statement latest = database.prepare(kLatestRow);
    latest.bind(1, id1).bind(2, namesProgramsOwn(id1));
    if (latest.step()) {
      state = latest.text(0);
      closedByGroup = modQZ::cerradaPorCobroAgrupado(state, latest.text(1));
      order = static_cast<std::int32_t>(latest.integer(2));
    }
  }
  // A close is written only with its grouped charge's charged row: one that names no order is
  // told by that alone.
  if (closedByGroup) state = order != 0 ? groupedCharges_.stateOf(order).value_or("OK") : "OK";
  if (state == "OK") return state;
  Statement queued = database.prepare(kQueuedRow);
  queued.bind(1, id1).bind(2, namesProgramsOwn(id1));
  if (!queued.step()) return state;
  const bool heldByGroup =
      queued.integer(1) != 0 && groupedCharges_.stateOf(static_cast<std::int32_t>(queued.integer(0))) == "OK";
  return heldByGroup ? "OK" : "PENDING";
}
