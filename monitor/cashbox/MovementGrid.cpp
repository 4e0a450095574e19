#include "monitor/cashbox/MovementGrid.h"

#include <array>

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/foundation/Amounts.h"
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

MovementGrid::MovementGrid(std::span<const MovementColumn> columns, const PeriodMovements& period)
    : columns_(columns), period_(&period) {
  for (const MovementColumn& column : columns_) headings_.push_back(ModIdi::TextoComun(column.key, column.defaultHeading));
}

std::string MovementGrid::cellText(int row, int column) const {
  if (row == 0) return headings_[static_cast<std::size_t>(column)];
  const PeriodMovement& movement = period_->movements[static_cast<std::size_t>(row - 1)];
  switch (field(column)) {
    case Field::Fecha:
      return monitor::formatGeneralDate(movement.fechaQZ);
    case Field::Concepto:
      return movement.concepto;
    case Field::Vendedor:
      return movement.vendedor;
    case Field::Terminal:
      return movement.terminal;
    case Field::Venta:
      return GlobalVars::FormatoImporte(movement.importeVenta);
    case Field::Saldo:
      return GlobalVars::FormatoImporte(movement.saldo);
  }
  return {};
}
