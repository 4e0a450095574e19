/*
 * Describes the cash-box window's columns and turns a loaded period into grid texts. Row 0 holds
 * the headings, looked up once at construction. Each later row formats one movement on demand,
 * with formats captured when the grid is made. The width hints offer only the rows that can be
 * widest in a figure column. Column widths only switch the seller and terminal columns on or off.
 */
#include "monitor/cashbox/MovementGrid.h"

#include <array>

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/Texts.h"

namespace {

using Field = MovementColumn::Field;

constexpr std::array kCashBoxColumns{
    MovementColumn{Field::Fecha, "fecha2", "Fecha", CellAlignment::Left},
    MovementColumn{Field::Concepto, "concepto2", "Concepto", CellAlignment::Left},
    MovementColumn{Field::Vendedor, "vendedor", "Vendedor", CellAlignment::General},
    MovementColumn{Field::Terminal, "terminal2", "Terminal", CellAlignment::Left},
    MovementColumn{Field::Venta, "venta2", "Venta", CellAlignment::Right},
    MovementColumn{Field::Saldo, "saldoQZ2", "Saldo QZ", CellAlignment::Right},
};

}  // namespace

std::span<const MovementColumn> cashBoxColumns() { return kCashBoxColumns; }

// Indices come out in field priority, not column position: for the cash-box columns this gives {4,
// 5, 0}, that is sale, balance, date. A field missing from the list is skipped, and a field shown
// twice gives both indices.
std::vector<int> figureColumns(std::span<const MovementColumn> columns) {
  std::vector<int> figures;
  for (const Field figure : {Field::Venta, Field::Saldo, Field::Fecha}) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
      if (columns[column].field == figure) figures.push_back(static_cast<int>(column));
    }
  }
  return figures;
}

// The user's conventions, read once for the whole grid: reading them costs more than the
// formatting itself.
struct MovementGrid::Formats {
  monitor::GeneralDateFormat date;
  GlobalVars::AmountFormat amount;
};

// The formats are built once and shared. The grid keeps only a pointer to the period, so it reads
// whatever the period holds at each call.
MovementGrid::MovementGrid(std::span<const MovementColumn> columns, const PeriodMovements& period)
    : columns_(columns), formats_(std::make_shared<const Formats>()), period_(&period) {
  for (const MovementColumn& column : columns_) headings_.push_back(ModIdi::TextoComun(column.key, column.defaultHeading));
}

std::string MovementGrid::cellText(int row, int column) const {
  if (row == 0) return headings_[static_cast<std::size_t>(column)];
  // A grid on screen may still ask for rows a reload of the period has just taken away.
  if (row < 0 || row >= rowCount()) return {};
  // Row r shows movement r - 1, because row 0 is the heading.
  const PeriodMovement& shown = movement(row);
  switch (field(column)) {
    case Field::Fecha:
      return formats_->date(shown.fechaQZ);
    case Field::Concepto:
      return shown.concepto;
    case Field::Vendedor:
      return shown.vendedor;
    case Field::Terminal:
      return shown.terminal;
    case Field::Venta:
      return formats_->amount.repeated(shown.importeVenta);
    case Field::Saldo:  // differs on nearly every row
      return formats_->amount(shown.saldo);
  }
  return {};
}

std::optional<std::vector<int>> MovementGrid::widestRows(int column) const {
  const auto amounts = [this](std::int64_t PeriodMovement::*amount) {
    // widestAmountRows gets the number of movement rows (rowCount() - 1) and reads each row's
    // amount through a pointer to member, so the sale and balance columns share this one lambda.
    return monitor::widestAmountRows(rowCount() - 1, [this, amount](int row) { return movement(row).*amount; });
  };
  switch (field(column)) {
    case Field::Fecha:
      return widestDates();
    case Field::Venta:
      return amounts(&PeriodMovement::importeVenta);
    case Field::Saldo:
      return amounts(&PeriodMovement::saldo);
    default:
      return std::nullopt;
  }
}

// Written in one shape, a date with its time is as wide as any other, and wider than one at
// midnight; a stored text that is no date shows as it is.
std::optional<std::vector<int>> MovementGrid::widestDates() const {
  // Where the user's form writes more than one shape, no shortlist of rows is offered.
  if (!formats_->date.writesOneShape()) return std::nullopt;
  std::vector<int> rows;
  int withTime = 0;
  int atMidnight = 0;
  // Every unparsable row is kept, plus the first row with a time and the first at midnight; 0 can
  // mean none found because row 0 is the heading. Example: row 1 at midnight, row 2 with a time
  // and row 3 unparsable give {3, 2, 1}.
  for (int row = 1; row < rowCount(); ++row) {
    const std::optional<monitor::DateTime> date = monitor::parseStoredDate(movement(row).fechaQZ);
    if (!date) {
      rows.push_back(row);
    } else if (monitor::isMidnight(*date)) {
      if (atMidnight == 0) atMidnight = row;
    } else if (withTime == 0) {
      withTime = row;
    }
  }
  for (const int row : {withTime, atMidnight}) {
    if (row != 0) rows.push_back(row);
  }
  return rows;
}

// The settings are read on every call, so any nonzero qzColVendedor or qzColTerminal shows its
// column at the next sizing.
int MovementGrid::columnWidth(int column) const {
  const Configuracio& settings = GlobalVars::configuracio();
  switch (field(column)) {
    case Field::Vendedor:
      return settings.qzColVendedor != 0 ? 1 : 0;
    case Field::Terminal:
      return settings.qzColTerminal != 0 ? 1 : 0;
    default:
      return 1;
  }
}
