#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/CsvExport.h"

class Database;

/// One row of Cierres.
struct ClosingRecord {
  std::int64_t idCierre = 0;
  std::string fecha;  // as stored
  std::int64_t saldoInicial = 0;
  std::int64_t cobros = 0;
  std::int64_t abonos = 0;
  std::int64_t ingresos = 0;
  std::int64_t pagos = 0;
  std::int64_t saldoQZ = 0;
  std::int64_t importeCierre = 0;
  std::int64_t cambioBilletes = 0;
  std::int64_t cambioMonedas = 0;
  std::int64_t cajonBilletes = 0;
  std::int64_t cajonMonedas = 0;
};

/// Every closing as the history lists it, oldest first: the heading row, then one row of 14
/// cells per closing, the first its id (a column the window hides but the export keeps).
class ClosingList : public GridSource {
 public:
  /// An empty list; the headings are looked up, the amounts' format read.
  ClosingList();

  int rowCount() const override { return static_cast<int>(records.size()) + 1; }
  int columnCount() const override { return kColumns; }
  std::string cellText(int row, int column) const override;
  CellAlignment alignment(int column) const;
  /// The columns set in bold: the payments and the notes left for change.
  static bool isBold(int column) { return column == 6 || column == 9; }

  const ClosingRecord& record(int row) const { return records[static_cast<std::size_t>(row - 1)]; }

  static constexpr int kColumns = 14;
  std::vector<ClosingRecord> records;

 private:
  std::array<std::string, kColumns> headings_;
  GlobalVars::AmountFormat amount_;
};

/// Reads every closing in id order. Throws DatabaseError.
ClosingList loadClosings(Database& database);

/// What the history lists of a closing: its completed operations, every other that moved money
/// and the incidents that tell of change owed, with the history's concepts and running balance.
PeriodQuery closingMovements(std::int64_t idCierre);
