#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/queue/printing/PrintableGrid.h"

/// How a column's cells are aligned (each vertically centred).
enum class CellAlignment { General, Left, Centre, Right };

/// One column of a movements list: what it shows, its heading (language key of section
/// COMMON and default) and its alignment.
struct MovementColumn {
  enum class Field { Fecha, Concepto, Vendedor, Terminal, Venta, Saldo };
  Field field;
  std::string_view key;
  std::string_view defaultHeading;
  CellAlignment alignment;
};

/// The cash-box window's six columns: date, concept, seller, terminal, sale amount and the
/// running balance.
std::span<const MovementColumn> cashBoxColumns();

/// The columns of a movements list that show figures, shown whole, never cut where the texts
/// beside them give way: the sale amount and the balance, which keep their room first, then the
/// date.
std::vector<int> figureColumns(std::span<const MovementColumn> columns);

/// A period's movements as a grid of texts: the heading row, then one row per movement. The
/// grid on screen, the print and the CSV export all read it. Dates are in the user's general
/// form, amounts in the user's currency form, as they stood when the grid was made; nothing is
/// formatted before it is asked for.
class MovementGrid : public PrintableGrid {
 public:
  /// Looks the headings up; the period must outlive the grid.
  MovementGrid(std::span<const MovementColumn> columns, const PeriodMovements& period);

  int rowCount() const override { return static_cast<int>(period_->movements.size()) + 1; }
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  std::string cellText(int row, int column) const override;
  /// The sale and balance columns by their extreme amounts, the dates by a row of each shape
  /// where the user's form writes few (GeneralDateFormat::writesOneShape).
  std::optional<std::vector<int>> widestRows(int column) const override;

  int fixedRowCount() const override { return 1; }
  /// 0 for a column the settings hide (the seller's while qzColVendedor is off, the terminal's
  /// while qzColTerminal is), 1 for a shown one: a print sizes its columns to their texts.
  int columnWidth(int column) const override;
  bool rightAligned(int column) const override { return alignment(column) == CellAlignment::Right; }

  CellAlignment alignment(int column) const { return columns_[static_cast<std::size_t>(column)].alignment; }
  MovementColumn::Field field(int column) const { return columns_[static_cast<std::size_t>(column)].field; }

 private:
  struct Formats;

  const PeriodMovement& movement(int row) const { return period_->movements[static_cast<std::size_t>(row - 1)]; }
  std::optional<std::vector<int>> widestDates() const;

  std::span<const MovementColumn> columns_;
  std::shared_ptr<const Formats> formats_;
  std::vector<std::string> headings_;
  const PeriodMovements* period_;
};
