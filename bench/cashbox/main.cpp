// cashbox_bench [folder]
// Builds a large database in the folder (a fresh temporary folder by default): 500 closed
// periods of 1,000 rows and an open period of 20,000, mixed sales, refunds, machine
// operations, cancelled and failed rows. Then times, in one run:
// - the open period's load (the bound query, concepts, totals and running balance);
// - the texts of every cell of its grid, as the export and the print read them;
// - the closing history: every closing listed, and one closing's movements (load and cells);
// - the incidents and the charges registers of the open period (load and cells);
// - the width each list's columns need, every cell's text measured by its shape (a fresh
//   measure each time, as each filling of a list makes one; each shape measured by Pango, in
//   the lists' font, as the screen measures it);
// - a plain SELECT count(*) over Procesados, for scale.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/cashbox/RegisterList.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/queue/printing/Typesetter.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClosings = 500;
constexpr int kRowsPerClosing = 1000;
constexpr int kOpenRows = 20000;

struct Figures {
  double median;
  double p90;
};

Figures timed(int rounds, const std::function<void()>& step) {
  std::vector<double> millis;
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    step();
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(millis.begin(), millis.end());
  const auto at = [&](double share) { return millis[static_cast<std::size_t>(share * static_cast<double>(rounds - 1))]; };
  return {at(0.5), at(0.9)};
}

void report(const char* what, Figures figures) {
  std::printf("%-48s median %9.2f ms   p90 %9.2f ms\n", what, figures.median, figures.p90);
}

std::size_t cellsOf(const GridSource& grid) {
  std::size_t size = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) size += grid.cellText(row, column).size();
  }
  return size;
}

// What the list's columns need, as the windows measure it; the shapes measured.
std::size_t measuredShapes = 0;
std::size_t columnNeeds(const GridSource& grid) {
  monitor::TextShapeWidths shapes(
      [](const std::string& text) { return static_cast<int>(monitor::typesetter::textWidth(text, monitor::PrintFont{})); }, '0');
  const std::vector<int> widest = monitor::widestCells(grid, [&](int) -> monitor::TextShapeWidths& { return shapes; });
  measuredShapes = shapes.shapesMeasured();
  std::size_t sum = 0;
  for (int width : widest) sum += static_cast<std::size_t>(width);
  return sum;
}

void reportNeeds(const char* what, Figures figures) {
  report(what, figures);
  std::printf("%-48s %zu shapes measured\n", "", measuredShapes);
}

// One row of a period: a mix of what a day of trade records.
void addRow(Statement& insert, int n, std::int64_t idCierre) {
  static const char* const kCodes[] = {"PAGO", "METER_CAMBIO", "DAR_CAMBIO", "COBRO_MANUAL", "VACIADO"};
  const bool machineSide = n % 10 == 0;
  const std::int64_t amount = 100 + (n * 37) % 9000;
  const bool refund = n % 13 == 0;
  const char* estado = n % 17 == 0 ? "CANCEL" : n % 29 == 0 ? "ERROR" : "OK";
  insert.reset();
  insert.bind(1, refund ? -amount : amount)
      .bind(2, refund ? 0 : amount + 50)
      .bind(3, refund ? amount : 50)
      .bind(4, estado)
      .bind(5, machineSide ? kCodes[n % 5] : std::string("T").append(std::to_string(n)))
      .bind(6, machineSide ? "QZ" : "TPV1")
      .bind(7, idCierre);
  insert.run();
}

void fill(Database& database) {
  database.begin();
  Statement insert = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, saldoQZ, estado, id1, id2, "
      "idcaja, terminal, vendedor, formapago, error, idCierre, idcola) VALUES ('2025-01-31 10:00:00', "
      "'2025-01-31 10:00:00', ?1, ?2, ?3, 0, ?4, ?5, '', 0, ?6, 'V01', 'EFECTIVO', '', ?7, 0)");
  Statement closing = database.prepare(
      "INSERT INTO Cierres (fecha, saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, "
      "cambioBilletes, cambioMonedas, cajonBilletes, cajonMonedas) VALUES ('2025-01-30 22:00:00', 60000, 1, 2, 3, "
      "4, 5, 6, 7, 8, 9, 10)");
  int n = 0;
  for (int period = 1; period <= kClosings; ++period) {
    for (int row = 0; row < kRowsPerClosing; ++row) addRow(insert, ++n, period);
    closing.reset();
    closing.run();
  }
  for (int row = 0; row < kOpenRows; ++row) addRow(insert, ++n, 0);
  database.commit();
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "cashbox-bench-XXXXXX").string();
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(mkdtemp(pattern.data()));
  fs::create_directories(folder);
  setenv("TESSIVANE_HOME", (folder / "program").c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  std::printf("folder: %s\n", folder.c_str());

  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) return 1;
  Database& database = modQZ::ConexionBD();
  const Clock::time_point start = Clock::now();
  fill(database);
  std::printf("filled %d closings of %d rows and an open period of %d in %.1f s\n", kClosings, kRowsPerClosing,
              kOpenRows, std::chrono::duration<double>(Clock::now() - start).count());

  std::size_t sink = 0;
  PeriodMovements period;
  report("open period loaded", timed(20, [&] {
           period = loadPeriodMovements(database);
           sink += period.movements.size();
         }));
  report("every cell's text of its grid", timed(5, [&] {
           const MovementGrid grid(cashBoxColumns(), period);
           for (int row = 0; row < grid.rowCount(); ++row) {
             for (int column = 0; column < grid.columnCount(); ++column) sink += grid.cellText(row, column).size();
           }
         }));
  reportNeeds("its columns' widths, every cell measured", timed(5, [&] {
                sink += columnNeeds(MovementGrid(cashBoxColumns(), period));
              }));
  report("every closing listed, with its cells", timed(20, [&] { sink += cellsOf(loadClosings(database)); }));
  const ClosingList closings = loadClosings(database);
  reportNeeds("their columns' widths, every cell measured", timed(20, [&] { sink += columnNeeds(closings); }));
  PeriodMovements closed;
  report("one closing's movements loaded", timed(20, [&] {
           closed = loadPeriodMovements(database, closingMovements(kClosings / 2));
           sink += closed.movements.size();
         }));
  report("every cell's text of their grid", timed(20, [&] { sink += cellsOf(MovementGrid(historyColumns(), closed)); }));
  reportNeeds("their columns' widths, every cell measured", timed(20, [&] {
                sink += columnNeeds(MovementGrid(historyColumns(), closed));
              }));
  RegisterList incidents;
  report("incidents register of the open period loaded", timed(20, [&] {
           incidents = loadRegister(database, RegisterKind::Incidencias);
           sink += incidents.records.size();
         }));
  report("every cell's text of the incidents register", timed(5, [&] { sink += cellsOf(incidents); }));
  reportNeeds("its columns' widths, every cell measured", timed(5, [&] { sink += columnNeeds(incidents); }));
  RegisterList charges;
  report("charges register of the open period loaded", timed(5, [&] {
           charges = loadRegister(database, RegisterKind::Cobros);
           sink += charges.records.size();
         }));
  report("every cell's text of the charges register", timed(5, [&] { sink += cellsOf(charges); }));
  reportNeeds("its columns' widths, every cell measured", timed(5, [&] { sink += columnNeeds(charges); }));
  report("SELECT count(*) FROM Procesados", timed(20, [&] {
           Statement count = database.prepare("SELECT count(*) FROM Procesados");
           count.step();
           sink += static_cast<std::size_t>(count.integer(0));
         }));
  std::printf("open period: %zu movements listed, %zu incidents, %zu charges; one closing: %zu movements\n",
              period.movements.size(), incidents.records.size(), charges.records.size(), closed.movements.size());
  if (argc <= 1) fs::remove_all(folder);
  return sink == 0 ? 1 : 0;
}
