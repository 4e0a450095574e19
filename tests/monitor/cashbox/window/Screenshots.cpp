// history_screenshots FOLDER: writes PNGs of the closing history and of each register into
// FOLDER, each as large as a 1024 x 768 and a 1280 x 1024 screen, from real windows on the X
// display (run it under xvfb-run; scripts/screenshots does), over a small database of sample
// closings, charges, incidents and accesses, some with 8-digit amounts and long texts.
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
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/Recording.h"
#include "tests/support/WindowCapture.h"

namespace {

void fill() {
  Database& database = modQZ::ConexionBD();
  Statement row = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, saldoQZ, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, idcola, usuario) VALUES (?1, ?1, ?2, ?3, ?4, 0, ?5, ?6, '', 1, "
      "?7, ?9, 'EFECTIVO', ?8, 0, 0, ?10)");
  const auto addBy = [&](const char* date, std::int64_t amount, std::int64_t cobrado, std::int64_t devuelto,
                         const char* estado, const char* id1, const char* terminal, const char* error,
                         const char* seller, const char* user) {
    row.reset();
    row.bind(1, date).bind(2, amount).bind(3, cobrado).bind(4, devuelto);
    row.bind(5, estado).bind(6, id1).bind(7, terminal).bind(8, error).bind(9, seller).bind(10, user).run();
  };
  const auto add = [&](const char* date, std::int64_t amount, std::int64_t cobrado, std::int64_t devuelto,
                       const char* estado, const char* id1, const char* terminal, const char* error) {
    addBy(date, amount, cobrado, devuelto, estado, id1, terminal, error, "Ana", "ana");
  };
  for (int day = 0; day < 3; ++day) {
    const std::string date = "2025-01-2" + std::to_string(7 + day) + " 10:15:00";
    add(date.c_str(), 1250, 2000, 750, "OK", "1001", "TPV1", "");
    add(date.c_str(), -500, 0, 500, "OK", "1002", "TPV2", "");
    add(date.c_str(), 3000, 0, 3000, "OK", "PAGO", "QZ", "Proveedor");
    if (day == 2) {
      addBy(date.c_str(), 1234567890, 1300000000, 65432110, "OK", "123456789012",
            "TPV-ALMACEN-CENTRAL-12, TPV-ALMACEN-CENTRAL-13", "", "Vendedora Maximiliana de la Torre",
            "Administradora General");
      add(date.c_str(), 1234567890, 1234567890, 0, "OK", "COBRO_MANUAL", "QZ",
          "Reparto de la mercancía del pedido especial de la tarde");
      addBy(date.c_str(), -11999999994, 0, 11999999994, "OK", "123456789013", "TPV-ALMACEN-CENTRAL-12", "",
            "Vendedora Maximiliana de la Torre", "Administradora General");
    }
    PeriodClosing closing;
    closing.kindWord = "INICIALES";
    closing.saldoInicial = 50000;
    closing.totals = loadPeriodMovements(database).totals;
    closePeriod(closing);
  }
  database.execute("UPDATE Cierres SET cambioBilletes = 1761598224, cambioMonedas = 1234567890, cajonBilletes = "
                   "9876543210, cajonMonedas = 1234567890 WHERE idCierre = (SELECT max(idCierre) FROM Cierres)");
  add("2025-01-31 09:00:00", 1250, 2000, 750, "OK", "1234", "TPV1", "");
  add("2025-01-31 09:05:00", 800, 0, 0, "ERROR", "1235", "TPV1", "27 - Atasco de billetes");
  add("2025-01-31 09:10:00", 450, 0, 0, "CANCEL", "1236", "TPV2", "Cancelado por el cliente");
  addBy("2026-12-15 21:51:51", 1234567890, 1234567890, 0, "OK", "123456789012", "TPV-ALMACEN-CENTRAL-12", "",
        "Vendedora Maximiliana de la Torre", "Administradora General");
  addBy("2026-12-15 21:52:07", 9876543210, 0, 0, "ERROR", "123456789013", "TPV-ALMACEN-CENTRAL-12",
        "27 - Atasco de billetes en el reciclador", "Vendedora Maximiliana de la Torre", "Administradora General");
  addBy("2026-12-15 21:53:10", 1234567890, 1234567890, 0, "OK", "ALMACEN-CENTRAL-DE-LA-AVENIDA-DE-LOS-CASTAÑOS-0012",
        "TPV-ALMACEN-CENTRAL-12, TPV-ALMACEN-CENTRAL-13", "", "Vendedora Maximiliana de la Torre y Fernández-Arroyo",
        "Administradora General");
  database.execute("INSERT INTO Accesos (fecha, usuario, lugar) VALUES ('2025-01-31 08:00:00', 'ana', 'authCaja'), "
                   "('2025-01-31 08:30:00', 'luis', 'authRegistro')");
  // A till's order whose customer paid beyond its amount, by their word, and is owed the change:
  // the word's incident tells of it while the order waits to pay it out.
  database.execute("INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, "
                   "manual) VALUES ('2026-12-15 21:54:00', 1234567890, '123456789014', '', 1, "
                   "'TPV-ALMACEN-CENTRAL-12', 'Vendedora Maximiliana de la Torre', 'EFECTIVO', 9876543210, 1)");
  const std::int64_t owing = database.lastInsertId();
  addBy("2026-12-15 21:54:00", 1234567890, 9876543210, 0, "ERROR", "123456789014", "TPV-ALMACEN-CENTRAL-12",
        "Cobro interrumpido: pagado según usuario", "Vendedora Maximiliana de la Torre", "Administradora General");
  database.execute("UPDATE Procesados SET cambioDebido = " + std::to_string(owing) + ", idcola = " +
                   std::to_string(owing) + " WHERE idQZ = " + std::to_string(database.lastInsertId()));
  // A closing cut off before the machine ran it, once a person counted that it handed nothing
  // over: its incident reads as settled.
  addBy("2026-12-15 21:55:00", 0, 0, 0, "CONFIRMADO", "ARQUEOCAJA", "QZ",
        "Según Administradora General, la máquina no entregó nada: ningún cierre, el periodo sigue abierto", "",
        "Administradora General");
  // The incident that tells of the change a manual charge's customer is owed, as the program
  // writes it.
  Recording recording("", false);
  const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", "Reparto", 1234567890);
  recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, 1234567890));
  recording.commit("");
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
      ok &= shootAtEachSize(historial, "frmHistorial");
    }
    const char* names[] = {"frmListado-cobros", "frmListado-incidencias", "frmListado-accesos"};
    for (int kind = 0; kind < 3; ++kind) {
      frmListado listado(nullptr);
      listado.RellenaGrdQz(kind);
      ok &= shootAtEachSize(listado, names[kind]);
    }
    return ok;
  }

  // A shop PC's screen and a larger one: NAME-1024.png and NAME-1280.png.
  bool shootAtEachSize(monitor::TessivaneDialog& window, const std::string& name) {
    bool ok = true;
    for (const wxSize screen : {wxSize(1024, 768), wxSize(1280, 1024)}) {
      window.SetSize(screen);
      ok &= shoot(window, folder_ / (name + "-" + std::to_string(screen.x) + ".png"));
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
