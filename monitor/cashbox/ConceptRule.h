#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The rule that turns one processed operation into a concept text, a contribution to the
// period's totals and an amount of the running balance. Each window that lists movements has
// its own table of lines; the first line that matches a row decides.

/// The fields of a Procesados row that the rule reads.
struct Movement {
  std::string terminal;
  std::string id1;
  std::string error;
  std::string formapago;
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::int64_t importeVenta = 0;
  bool changeOwed = false;  // an incident that tells of change a customer is owed (cambioDebido)
  bool paysChangeOwed = false;  // a send of an order of the program's own that owed its customer change
  std::string id2{};
};

/// The period's sums by kind of movement, in minor units.
struct PeriodTotals {
  std::int64_t cobros = 0;    // charges, net of the change given back
  std::int64_t abonos = 0;    // refunds
  std::int64_t pagos = 0;     // money taken out of the machine
  std::int64_t ingresos = 0;  // money put into the machine
  std::int64_t tardios = 0;   // of the above, net, what was booked late for a period closed before

  friend bool operator==(const PeriodTotals&, const PeriodTotals&) = default;
};

/// One line of a concept table.
struct ConceptLine {
  /// Which rows the line takes: the monitor's own machine operations (Terminal "QZ", the
  /// operation type code in ID1) or orders of the till (any other terminal, also none).
  enum class Origin { Machine, Till };
  /// The line's further condition.
  enum class Condition {
    None,
    Refund,        // cobrado 0 and devuelto above 0
    // As Refund, on a row whose importeVenta is not above 0: what a sale's row pays out is the
    // change it gives back, whenever it goes out, and so is what the program's own order that
    // carries a group's change pays out on the group's charge.
    RefundOfNoSale,
    PositiveSale,  // importeVenta above 0
    ChangeOwed,    // the row tells of change a customer is owed
    // As Refund, on a sale's row (importeVenta above 0): a send that paid out the change its
    // customer was owed, on the sale it was owed for.
    ChangePaidOnSale,
    // As Refund, on a send of an order that owed its customer change: that change paid out,
    // change given back on what it was owed for.
    PaysChangeOwed,
  };
  /// The field that follows the text directly.
  enum class Appended {
    Nothing,
    Error,
    Formapago,
    Ticket,  // the order as the queue and the registers name it: ID1, "/" and ID2 when there is one
  };
  /// What the row adds to the period's totals.
  enum class Total {
    None,
    Cobros,      // cobros += cobrado − devuelto
    Abonos,      // abonos += devuelto
    Pagos,       // pagos += devuelto
    Ingresos,    // ingresos += cobrado − devuelto
    Adjustment,  // ingresos += cobrado when above 0, and pagos += devuelto when above 0
  };
  /// What the row adds to the running balance.
  enum class Balance {
    Net,      // cobrado − devuelto
    PaidOut,  // −devuelto
  };

  Origin origin;
  std::string_view code;  // the operation type code ID1 must equal; empty: any other
  Condition condition;
  std::string_view key;  // language key of section COMMON
  std::string_view defaultText;
  Appended appended;
  Total total;
  Balance balance;
};

/// The short names concept tables are written with.
namespace concept_names {
using Origin = ConceptLine::Origin;
using Condition = ConceptLine::Condition;
using Appended = ConceptLine::Appended;
using Total = ConceptLine::Total;
using Balance = ConceptLine::Balance;
}  // namespace concept_names

using ConceptTable = std::span<const ConceptLine>;

/// The cash-box window's table: the open period's movements and its totals.
ConceptTable cashBoxConcepts();

/// The first line of the table that takes the row. Every table ends with lines that take any
/// row of either origin.
const ConceptLine& classify(ConceptTable table, const Movement& movement);

/// The line's text, as looked up (key and default), followed by its appended field.
std::string conceptText(const ConceptLine& line, const std::string& lookedUp, const Movement& movement);

/// The field the line appends to its text, of the row; empty for none.
std::string appendedField(const ConceptLine& line, const Movement& movement);

/// Adds what the row contributes to the totals.
void addToTotals(PeriodTotals& totals, const ConceptLine& line, const Movement& movement);

/// What the row adds to the running balance.
std::int64_t balanceAmount(const ConceptLine& line, const Movement& movement);

/// The amount a list shows for the row: what a payout of change owed paid (its row keeps the
/// amount of the sale it was owed on, which the totals count it against), else its sale amount.
std::int64_t shownAmount(const ConceptLine& line, const Movement& movement);
