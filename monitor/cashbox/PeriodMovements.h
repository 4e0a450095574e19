#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/cashbox/ConceptRule.h"

class Database;

// The movements of one cash period (the open one, or one a closing took) as the windows list
// them: rows of Procesados in the order they were recorded, each with its concept text and
// the running balance, and the period's totals. One load serves the grid, the print and the
// export.

/// One listed movement.
struct PeriodMovement {
  std::int64_t idQZ = 0;
  std::string fechaQZ;  // as stored
  std::string concepto;
  std::string vendedor;
  std::string terminal;
  std::int64_t importeVenta = 0;  // as shown: what a payout of change owed paid, else the sale's amount
  std::int64_t saldo = 0;         // the running balance after this movement
};

/// Which rows a load lists and how it reads them.
struct PeriodQuery {
  std::int64_t idCierre = 0;  // 0: the open period
  /// Every row that moved money (cobrado or devuelto not 0) is listed whatever its state, and
  /// every row whose state is "OK" (compared with letter case); with this, also the rows that
  /// moved nothing whose state holds "ERROR"; without it, of those, the incidents that tell of
  /// change owed. A listed row whose state is not "OK" shows " [<state>]" after its concept.
  bool includeErrors = true;
  ConceptTable table = cashBoxConcepts();
  std::vector<std::int64_t> leftOut{};  // rows of the period not listed (of calls after a closing's)
};

struct PeriodMovements {
  std::vector<PeriodMovement> movements;
  PeriodTotals totals;
  std::int64_t saldoFinal = 0;  // the net movement of the period: the last running balance
};

/// Reads the period's rows with one bound query. Throws DatabaseError.
PeriodMovements loadPeriodMovements(Database& database, const PeriodQuery& query = {});
