#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/monitor/foundation/FoundationFixture.h"

/// One row of Procesados as a test writes it.
struct StoredRow {
  /// An order of the till.
  static StoredRow till(std::string terminal, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto);
  /// One of the monitor's own machine operations (Terminal "QZ"), its code in ID1.
  static StoredRow machine(std::string code, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto);

  StoredRow& withEstado(std::string text) { estado = std::move(text); return *this; }
  StoredRow& inClosing(std::int64_t id) { idCierre = id; return *this; }
  StoredRow& at(std::string stored) { fechaQZ = std::move(stored); return *this; }
  StoredRow& withError(std::string text) { error = std::move(text); return *this; }
  StoredRow& by(std::string seller) { vendedor = std::move(seller); return *this; }

  std::string terminal = "TPV1";
  std::string id1 = "T0001";
  std::int64_t importeVenta = 0;
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::string estado = "OK";
  std::int64_t idCierre = 0;
  std::string fechaQZ = "2025-01-31 10:00:00";
  std::string error;
  std::string formapago;
  std::string vendedor;
};

/// A cash box on a fresh, open database.
class CashBoxTest : public FoundationTest {
 protected:
  CashBoxTest() { openDatabase(); }

  /// Writes the row; its idQZ.
  std::int64_t store(const StoredRow& row);

  /// Every row of a query run by python3's sqlite3 on the database file, one line per row as
  /// python prints its tuple.
  std::string readBack(const std::string& sql);
};
