#include "monitor/cashbox/MovementGrid.h"

#include <array>

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/GlobalVars.h"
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

// The user's conventions, read once for the whole grid: reading them costs more than the
// formatting itself.
struct MovementGrid::Formats {
  monitor::GeneralDateFormat date;
  GlobalVars::AmountFormat amount;
};

MovementGrid::MovementGrid(std::span<const MovementColumn> columns, const PeriodMovements& period)
    : columns_(columns), formats_(std::make_shared<const Formats>()), period_(&period) {
  for (const MovementColumn& column : columns_) headings_.push_back(ModIdi::TextoComun(column.key, column.defaultHeading));
}

std::string MovementGrid::cellText(int row, int column) const {
  if (row == 0) return headings_[static_cast<std::size_t>(column)];
  // A grid on screen may still ask for rows a reload of the period has just taken away.
  if (row < 0 || row >= rowCount()) return {};
  const PeriodMovement& movement = period_->movements[static_cast<std::size_t>(row - 1)];
  switch (field(column)) {
    case Field::Fecha:
      return formats_->date(movement.fechaQZ);
    case Field::Concepto:
      return movement.concepto;
    case Field::Vendedor:
      return movement.vendedor;
    case Field::Terminal:
      return movement.terminal;
    case Field::Venta:
      return formats_->amount.repeated(movement.importeVenta);
    case Field::Saldo:  // differs on nearly every row
      return formats_->amount(movement.saldo);
  }
  return {};
}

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
