#include "tests/monitor/cashbox/CashBoxFixture.h"

#include "monitor/foundation/DatabaseConnection.h"

StoredRow StoredRow::till(std::string terminal, std::int64_t importeVenta, std::int64_t cobrado,
                          std::int64_t devuelto) {
  StoredRow row;
  row.terminal = std::move(terminal);
  row.importeVenta = importeVenta;
  row.cobrado = cobrado;
  row.devuelto = devuelto;
  return row;
}

StoredRow StoredRow::machine(std::string code, std::int64_t importeVenta, std::int64_t cobrado,
                             std::int64_t devuelto) {
  StoredRow row = till("QZ", importeVenta, cobrado, devuelto);
  row.id1 = std::move(code);
  return row;
}

std::int64_t CashBoxTest::store(const StoredRow& row) {
  Database& database = modQZ::ConexionBD();
  Statement insert = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, idcola) "
      "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, '', 0, ?7, ?8, ?9, ?10, ?11, 0)");
  insert.bind(1, row.fechaQZ)
      .bind(2, row.importeVenta)
      .bind(3, row.cobrado)
      .bind(4, row.devuelto)
      .bind(5, row.estado)
      .bind(6, row.id1)
      .bind(7, row.terminal)
      .bind(8, row.vendedor)
      .bind(9, row.formapago)
      .bind(10, row.error)
      .bind(11, row.idCierre);
  insert.run();
  return database.lastInsertId();
}

std::string CashBoxTest::readBack(const std::string& sql) {
  return runPython(R"py(
import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    for row in db.execute(sys.argv[2]):
        print(row)
)py",
                   "'" + databaseFile().string() + "' \"" + sql + "\"");
}
