// history_screenshots FOLDER: writes PNGs of the closing history (also on a 1024 x 768 screen)
// and of each register into FOLDER, from real windows on the X display (run it under xvfb-run;
// scripts/screenshots does), over a small database of sample closings, charges, incidents and
// accesses.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include <wx/app.h>
#include <wx/image.h>

#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/cashbox/window/frmHistorial.h"
#include "monitor/cashbox/window/frmListado.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "tests/support/WindowCapture.h"

namespace {

void fill() {
  Database& database = modQZ::ConexionBD();
  Statement row = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, saldoQZ, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, idcola, usuario) VALUES (?1, ?1, ?2, ?3, ?4, 0, ?5, ?6, '', 1, "
      "?7, 'Ana', 'EFECTIVO', ?8, 0, 0, 'ana')");
  const auto add = [&](const char* date, long amount, long cobrado, long devuelto, const char* estado, const char* id1,
                       const char* terminal, const char* error) {
    row.reset();
    row.bind(1, date).bind(2, std::int64_t{amount}).bind(3, std::int64_t{cobrado}).bind(4, std::int64_t{devuelto});
    row.bind(5, estado).bind(6, id1).bind(7, terminal).bind(8, error).run();
  };
  for (int day = 0; day < 3; ++day) {
    const std::string date = "2025-01-2" + std::to_string(7 + day) + " 10:15:00";
    add(date.c_str(), 1250, 2000, 750, "OK", "1001", "TPV1", "");
    add(date.c_str(), -500, 0, 500, "OK", "1002", "TPV2", "");
    add(date.c_str(), 3000, 0, 3000, "OK", "PAGO", "QZ", "Proveedor");
    PeriodClosing closing;
    closing.kindWord = "INICIALES";
    closing.saldoInicial = 50000;
    closing.totals = loadPeriodMovements(database).totals;
    closePeriod(closing);
  }
  add("2025-01-31 09:00:00", 1250, 2000, 750, "OK", "1234", "TPV1", "");
  add("2025-01-31 09:05:00", 800, 0, 0, "ERROR", "1235", "TPV1", "27 - Atasco de billetes");
  add("2025-01-31 09:10:00", 450, 0, 0, "CANCEL", "1236", "TPV2", "Cancelado por el cliente");
  database.execute("INSERT INTO Accesos (fecha, usuario, lugar) VALUES ('2025-01-31 08:00:00', 'ana', 'authCaja'), "
                   "('2025-01-31 08:30:00', 'luis', 'authRegistro')");
}

bool shoot(monitor::TessivaneDialog& window, const std::filesystem::path& file) {
  window.Show();
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
  const bool taken = capture(&window, file);
  window.Hide();
  return taken;
}

}  // namespace

// Takes every picture from inside the main loop, as the program's windows run.
class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 2) {
      std::fprintf(stderr, "usage: history_screenshots FOLDER\n");
      return false;
    }
    folder_ = std::string(argv[1].utf8_str());
    std::filesystem::create_directories(folder_);
    wxInitAllImageHandlers();
    CallAfter([this] {
      exitCode_ = takeAll() ? 0 : 1;
      ExitMainLoop();
    });
    return true;
  }
  int OnExit() override {
    modQZ::ConexionBD().close();
    return exitCode_;
  }

 private:
  bool takeAll() {
    modQZ::CrearBD();
    if (!modQZ::AbrirBD()) return false;
    fill();
    bool ok = true;
    {
      frmHistorial historial(nullptr);
      historial.SetSize(1200, 800);
      ok &= shoot(historial, folder_ / "frmHistorial.png");
      historial.SetSize(1024, 768);  // a shop PC's screen
      ok &= shoot(historial, folder_ / "frmHistorial-1024.png");
    }
    const char* names[] = {"frmListado-cobros.png", "frmListado-incidencias.png", "frmListado-accesos.png"};
    for (int kind = 0; kind < 3; ++kind) {
      frmListado listado(nullptr);
      listado.RellenaGrdQz(kind);
      ok &= shoot(listado, folder_ / names[kind]);
    }
    return ok;
  }

  std::filesystem::path folder_;
  int exitCode_ = 1;
};

wxIMPLEMENT_APP_NO_MAIN(ScreenshotApp);

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 1);
  return wxEntry(argc, argv);
}
