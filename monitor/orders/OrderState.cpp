#include "monitor/orders/OrderState.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Utf8Text.h"

namespace {

constexpr std::string_view kNotFound = "NOT FOUND";

// Which rows of Cola and Procesados stand for a sale, or for the part of it the incidents
// register sent back.
enum class RowsOf {
  // The sale's own: the till's rows its ID1 finds, but those of a resend of another row, which
  // are found by their link whatever their name.
  Sale,
  // A resend's: the rows linked to the row it sends back, whatever their name.
  Resend,
  // An earlier version's resend, which kept no link: the till's rows of the name it was queued
  // under, written before the link existed.
  EarlierResend,
};

// The rows as a condition on ?1, the name they are found by (the row sent back for a resend's),
// and ?2, whether that name names the program's own rows. Only a row under the program's
// terminal, exactly, with no till number and such an ID1 is the program's: a till's row an
// earlier version took under "QZ" or "qz" stays its till's.
std::string condition(RowsOf rows) {
  static const std::string tillsRow = modQZ::tillsRowCondition(2);
  switch (rows) {
    case RowsOf::Sale:
      return "id1 = ?1 AND " + tillsRow + " AND coalesce(reenvioDe, 0) = 0";
    case RowsOf::Resend:
      return "reenvioDe = ?1 AND reenvioDe > 0";
    case RowsOf::EarlierResend:
      return "id1 = ?1 AND " + tillsRow + " AND reenvioDe IS NULL";
  }
  return {};
}

}  // namespace

struct OrderState::Rows {
  RowsOf kind;
  std::string id1;          // the name they are found by, for a sale's or an earlier resend's
  std::int64_t resent = 0;  // the row a resend sends back; 0 for the sale's own

  Statement prepare(const std::string& select, const std::string& rest = "") const {
    Statement statement = modQZ::ConexionBD().prepare(select + condition(kind) + rest);
    if (kind == RowsOf::Resend) {
      statement.bind(1, resent);
    } else {
      statement.bind(1, id1).bind(2, modQZ::namesProgramsOwn(id1) ? 1 : 0);
    }
    return statement;
  }

  // Whether the row `key` was sent back by this version, which links its resend's rows to it.
  static bool linked(std::int64_t key) {
    return Rows{RowsOf::Resend, "", key}.prepare("SELECT 1 FROM Cola WHERE ").step() ||
           Rows{RowsOf::Resend, "", key}.prepare("SELECT 1 FROM Procesados WHERE ").step();
  }

  // The rows of the resend of the latest of these rows the incidents register sent back; nothing
  // when none was, or when its resend is among these rows (an earlier version's, queued under
  // the same name). Only a row written after the one these rows resend counts: a resend's rows
  // come after the row it sends back, so a chain of resends ends.
  std::optional<Rows> resend() const {
    Statement row = prepare("SELECT idQZ, id1, id2 FROM Procesados WHERE ",
                            " AND estado = 'REENVIADO' COLLATE BINARY AND idQZ > ?4 ORDER BY idQZ DESC LIMIT 1");
    row.bind(4, resent);
    if (!row.step()) return std::nullopt;
    const std::int64_t key = row.integer(0);
    if (linked(key)) return Rows{RowsOf::Resend, "", key};
    const std::string name = modQZ::resentSaleId1(row.text(1), row.text(2));
    if (kind != RowsOf::Resend && monitor::asciiUpper(name) == monitor::asciiUpper(id1)) return std::nullopt;
    return Rows{RowsOf::EarlierResend, name, key};
  }
};

std::string OrderState::of(const std::string& id1) const {
  if (modQZ::isGroupedCharge(id1)) return std::string(kNotFound);
  return ofRows({RowsOf::Sale, id1});
}

std::string OrderState::ofRows(const Rows& rows) const {
  const std::string own = ofTheseRows(rows);
  // Only a sale that left the queue untaken can have been sent back.
  if (own == "OK" || own == "PENDING" || own == kNotFound) return own;
  const std::optional<Rows> resend = rows.resend();
  if (!resend) return own;
  const std::string resent = ofRows(*resend);
  return resent == kNotFound ? own : resent;
}

// An order a grouped charge covers has that charge's state: the charge closed it in the queue
// (its latest record then reads "Anulada por cobro agrupado"), or, when it could not, left it
// queued as manual.
std::string OrderState::ofTheseRows(const Rows& rows) const {
  std::string state(kNotFound);
  bool closedByGroup = false;
  std::int32_t order = 0;
  {
    Statement latest =
        rows.prepare("SELECT estado, error, idcola FROM Procesados WHERE ", " ORDER BY idQZ DESC LIMIT 1");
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
  Statement queued = rows.prepare("SELECT idQZ, manual FROM Cola WHERE ");
  if (!queued.step()) return state;
  const bool heldByGroup =
      queued.integer(1) != 0 && groupedCharges_.stateOf(static_cast<std::int32_t>(queued.integer(0))) == "OK";
  return heldByGroup ? "OK" : "PENDING";
}

std::optional<std::string> OrderState::saleOfRow(std::int64_t key) {
  Statement row = modQZ::ConexionBD().prepare(
      "SELECT id1, terminal, coalesce(idcaja, 0), coalesce(reenvioDe, 0) FROM Procesados WHERE idQZ = ?1");
  for (;;) {
    row.bind(1, key);
    if (!row.step()) return std::nullopt;
    const std::int64_t resends = row.integer(3);
    // A link points back to a row written before it.
    if (resends <= 0 || resends >= key) {
      if (modQZ::isProgramsOwnRow(row.text(1), row.text(0), row.integer(2))) return std::nullopt;
      return row.text(0);
    }
    key = resends;
    row.reset();
  }
}
