/*
 * Presents the Cierres table as a grid. loadClosings reads every closing in id order into a
 * ClosingList. Its cellText serves the heading row from the texts looked up at construction, then
 * one row per closing: the id, the date and twelve amount columns. amountOf maps each amount
 * column to a record field. closingMovements builds the query for one closing's movements.
 */
#include "monitor/cashbox/ClosingList.h"

#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Database.h"
#include "monitor/foundation/Texts.h"

namespace {

struct Heading {
  std::string_view key;
  std::string_view defaultText;
};

// Indexed by column. Entry 0 is blank because the id column gets no heading. Columns 12 and 13
// reuse the keys of 9 and 10, so the drawer's notes and coins share the change columns' headings.
constexpr std::array<Heading, ClosingList::kColumns> kHeadings{{
    {"", ""},
    {"fecha2", "Fecha"},
    {"inicial2", "INICIAL"},
    {"cobros2", "Cobros"},
    {"abonos2", "Abonos"},
    {"ingresos2", "Ingresos"},
    {"pagos2", "Pagos"},
    {"saldo2", "SALDO"},
    {"cierre2", "CIERRE"},
    {"billetes2", "Billetes"},
    {"monedas2", "Monedas"},
    {"cajon2", "CAJON"},
    {"billetes2", "Billetes"},
    {"monedas2", "Monedas"},
}};

// Column 11 is the sum of both drawers. Column 13 falls to the default, as would any column
// outside 2..13; cellText handles columns 0 and 1 before calling this.
std::int64_t amountOf(const ClosingRecord& closing, int column) {
  switch (column) {
    case 2:
      return closing.saldoInicial;
    case 3:
      return closing.cobros;
    case 4:
      return closing.abonos;
    case 5:
      return closing.ingresos;
    case 6:
      return closing.pagos;
    case 7:
      return closing.saldoQZ;
    case 8:
      return closing.importeCierre;
    case 9:
      return closing.cambioBilletes;
    case 10:
      return closing.cambioMonedas;
    case 11:
      return closing.cajonBilletes + closing.cajonMonedas;
    case 12:
      return closing.cajonBilletes;
    default:
      return closing.cajonMonedas;
  }
}

}  // namespace

ClosingList::ClosingList() {
  // Starts at 1, so headings_[0] stays an empty string.
  for (std::size_t column = 1; column < headings_.size(); ++column) {
    headings_[column] = ModIdi::TextoComun(kHeadings[column].key, kHeadings[column].defaultText);
  }
}

CellAlignment ClosingList::alignment(int column) const {
  // The id and date columns align left; every amount column aligns right.
  return column <= 1 ? CellAlignment::Left : CellAlignment::Right;
}

std::string ClosingList::cellText(int row, int column) const {
  // Row 0 is the heading row, which is why record maps row 1 to records[0].
  if (row == 0) return headings_[static_cast<std::size_t>(column)];
  const ClosingRecord& closing = record(row);
  if (column == 0) return std::to_string(closing.idCierre);
  if (column == 1) return monitor::formatListDate(closing.fecha);
  // The change left at the optimal levels, and what the next period starts with, come back from
  // one closing to the next.
  return amount_.repeated(amountOf(closing, column));
}

ClosingList loadClosings(Database& database) {
  ClosingList list;
  Statement rows = database.prepare(
      "SELECT idCierre, fecha, saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, cambioBilletes, "
      "cambioMonedas, cajonBilletes, cajonMonedas FROM Cierres ORDER BY idCierre");
  while (rows.step()) {
    // The brace initialisation fills ClosingRecord's fields in order, so the SELECT's column order
    // must match that field order.
    list.records.push_back({rows.integer(0), rows.text(1), rows.integer(2), rows.integer(3), rows.integer(4),
                            rows.integer(5), rows.integer(6), rows.integer(7), rows.integer(8), rows.integer(9),
                            rows.integer(10), rows.integer(11), rows.integer(12)});
  }
  return list;
}

// Uses the history's concept table, not the cash-box window's.
PeriodQuery closingMovements(std::int64_t idCierre) { return {idCierre, false, historyConcepts()}; }
