#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/RegisterKind.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/CsvExport.h"

class Database;

/// One listed record of a register: an operation of Procesados (charges, incidents) or an
/// access of Accesos.
struct RegisterRecord {
  std::int64_t id = 0;  // idQZ or idAcceso: the key the resend and the discard act on
  std::string fecha;    // as stored
  std::string concepto;  // column 3 of the operations
  std::string usuario;
  std::string terminal;
  std::string vendedor;
  std::string formapago;
  std::int64_t importeVenta = 0;  // as shown: what a payout of change owed paid, else the sale's amount
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::string estado;
  std::string error;
  std::string lugar;  // an access's place, as the language file names it
  // Whether its Reenviar may act on it, its arrow shown: not a row that reads settled
  // (CONFIRMADO), nor one of a kind the register never sends back (kindNeverResent) but where a
  // call of it awaits a person's word, which its Reenviar takes.
  bool resendable = true;
};

/// A register as the window lists it: the heading row, then one row per record in key order.
/// The grid on screen, the print and the export read it; dates and amounts are formatted when
/// a cell is asked for.
class RegisterList : public GridSource {
 public:
  /// An empty register of that kind; the headings are looked up, the amounts' format read.
  explicit RegisterList(RegisterKind kind = RegisterKind::Cobros);

  RegisterKind kind() const { return kind_; }
  /// The window's title for the register, looked up.
  std::string title() const;

  int rowCount() const override { return static_cast<int>(records.size()) + 1; }
  int columnCount() const override { return ::columnCount(kind_); }
  std::string cellText(int row, int column) const override;
  /// The amount columns by their extreme amounts.
  std::optional<std::vector<int>> widestRows(int column) const override;
  CellAlignment alignment(int column) const;

  /// The record of a data row (from 1).
  const RegisterRecord& record(int row) const { return records[static_cast<std::size_t>(row - 1)]; }

  /// The discard and resend cells carry pictures (both operation registers; only the
  /// incidents register gives them a width).
  bool hasActionCells() const { return kind_ != RegisterKind::Accesos; }
  /// The totals and their captions show in the charges register only.
  bool showsTotals() const { return kind_ == RegisterKind::Cobros; }
  /// The clear button shows in the incidents and accesses registers.
  bool showsClearButton() const { return kind_ != RegisterKind::Cobros; }
  /// The columns a print leaves out, as the printing routine takes them.
  std::string printExclusions() const { return kind_ == RegisterKind::Cobros ? "" : "13,0"; }

  std::vector<RegisterRecord> records;
  /// Minor units: what the charges took in, and what the others paid out.
  std::int64_t totalCobros = 0;
  std::int64_t totalPagos = 0;

 private:
  RegisterKind kind_;
  std::vector<std::string> headings_;
  GlobalVars::AmountFormat amount_;
};

/// The register's columns that show figures, shown whole, never cut where the texts beside them
/// give way: the amounts, which keep their room first, then the date.
std::vector<int> figureColumns(RegisterKind kind);

/// Reads the register with one bound query: the open period's operations whose state is "OK"
/// (charges) or anything else (incidents; "ok" is not "OK", and an incident whose money waits
/// for a user's word is listed whatever closing took its period), or every access, in key
/// order. Throws DatabaseError.
RegisterList loadRegister(Database& database, RegisterKind kind);
