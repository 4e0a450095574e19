// cashbox_screenshots FOLDER: writes PNGs of the cash-box window into FOLDER, from the real
// window on the X display (run it under xvfb-run; scripts/screenshots does), on a fresh
// database with a day of movements and a connected simulated machine, then with long texts
// and the widest amounts added.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>

#include <wx/app.h>
#include <wx/image.h>

#include "monitor/cashbox/window/frmCaja.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/Recording.h"
#include "platform/gui/ModalResponder.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowCapture.h"

namespace {

struct Row {
  const char* fecha;
  const char* terminal;
  const char* id1;
  std::int64_t importe;
  std::int64_t cobrado;
  std::int64_t devuelto;
  const char* estado;
  const char* error;
  const char* vendedor = "";
};

void addRows(std::span<const Row> rows) {
  Statement insert = modQZ::ConexionBD().prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, id2, idcaja, "
      "terminal, vendedor, formapago, error, idCierre, idcola) "
      "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, '', 0, ?7, ?9, 'EFECTIVO', ?8, 0, 0)");
  for (const Row& row : rows) {
    insert.reset();
    insert.bind(1, row.fecha)
        .bind(2, row.importe)
        .bind(3, row.cobrado)
        .bind(4, row.devuelto)
        .bind(5, row.estado)
        .bind(6, row.id1)
        .bind(7, row.terminal)
        .bind(8, row.error)
        .bind(9, row.vendedor);
    insert.run();
  }
}

// A day of trade: sales, a refund, change added, a payment and a failed sale.
constexpr Row kDay[] = {
    {"2025-01-31 09:02:11", "QZ", "METER_CAMBIO", 20000, 20000, 0, "OK", ""},
    {"2025-01-31 10:15:40", "TPV1", "T0001", 1250, 2000, 750, "OK", ""},
    {"2025-01-31 10:47:03", "TPV2", "T0002", 3490, 5000, 1510, "OK", ""},
    {"2025-01-31 11:30:00", "TPV1", "T0003", -300, 0, 300, "OK", ""},
    {"2025-01-31 12:05:21", "QZ", "PAGO", -1500, 0, 1500, "OK", "Proveedor"},
    {"2025-01-31 12:40:56", "TPV2", "T0004", 899, 0, 0, "ERROR", ""},
    {"2025-01-31 13:12:09", "TPV1", "T0005", 4575, 5000, 425, "OK", ""},
};

// A refund as large as a shop's year, by a seller and a terminal of long names; a grouped
// charge of two such terminals; a manual charge with a cashier's long concept.
constexpr Row kLongTexts[] = {
    {"2025-01-31 14:02:45", "TPV-ALMACEN-CENTRAL-12", "123456789012", -11999999994, 0, 11999999994, "OK", "",
     "Vendedora Maximiliana de la Torre"},
    {"2025-01-31 14:10:12", "TPV-ALMACEN-CENTRAL-12, TPV-ALMACEN-CENTRAL-13", "123456789013 + 123456789014",
     1234567890, 1300000000, 65432110, "OK", "", "Vendedora Maximiliana de la Torre y Fernández-Arroyo"},
    {"2025-01-31 14:20:30", "QZ", "COBRO_MANUAL", 1234567890, 1234567890, 0, "OK",
     "Reparto de la mercancía del pedido especial de la tarde"},
};

// The incident that tells of the change a manual charge's customer is owed, as the program
// writes it; and a till's order whose customer paid beyond its amount, by their word, whose
// incident tells of the change while the order waits to pay it out.
void addChangeOwed() {
  Recording recording("", false);
  const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", "Reparto", 1234567890);
  recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, 1234567890));
  recording.commit("");
  Database& database = modQZ::ConexionBD();
  database.execute("INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, "
                   "manual) VALUES ('2025-01-31 14:30:00', 1234567890, '123456789015', '', 1, "
                   "'TPV-ALMACEN-CENTRAL-12', 'Vendedora Maximiliana de la Torre', 'EFECTIVO', 9876543210, 1)");
  const std::int64_t owing = database.lastInsertId();
  const Row word[] = {{"2025-01-31 14:30:00", "TPV-ALMACEN-CENTRAL-12", "123456789015", 1234567890, 9876543210, 0,
                       "ERROR", "Cobro interrumpido: pagado según usuario", "Vendedora Maximiliana de la Torre"}};
  addRows(word);
  database.execute("UPDATE Procesados SET cambioDebido = " + std::to_string(owing) +
                   " WHERE idQZ = (SELECT max(idQZ) FROM Procesados)");
}

// Takes the picture of the cash-box window once shown, then closes it.
class CapturingCashBox : public platform::ModalResponder {
 public:
  explicit CapturingCashBox(std::filesystem::path file) : file_(std::move(file)) {}

  void OnShown(wxDialog& shown) override {
    auto& caja = dynamic_cast<frmCaja&>(shown);
    caja.CallAfter([this, &caja] {
      taken_ = capture(&caja, file_);
      caja.boton(boton::kCerrar)->Press();
    });
  }
  void OnUnanswered(wxDialog&) override { taken_ = false; }
  std::optional<wxString> ChooseFolder(const wxString&, const wxString&) override { return std::nullopt; }
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest&) override { return std::nullopt; }

  bool taken() const { return taken_; }

 private:
  std::filesystem::path file_;
  bool taken_ = false;
};

}  // namespace

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 2) {
      std::fprintf(stderr, "usage: cashbox_screenshots FOLDER\n");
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
  int OnExit() override { return exitCode_; }

 private:
  bool takeAll() {
    modQZ::CrearBD();
    modQZ::AbrirBD();
    addRows(kDay);
    const std::filesystem::path machine = monitor::programFolder() / "simulated_machine";
    std::filesystem::create_directories(machine);
    writeFile(SimulatedMachine::stockFile(machine), "5 40 12\n10 40 3\n50 30 6\n100 20 4\n200 20 2\n500 5 3\n1000 5 2\n2000 5 1\n5000 0 2\n");
    installMachineObjectFactory([machine] { return std::make_unique<SimulatedMachine>(machine); });
    machineObject().Connect("127.0.0.1");
    RecordingMainWindow mainWindow;
    mainWindow.conectado = true;
    MensajeDialogs boxes;
    MessagePrompt* previousPrompt = installService<MessagePrompt>(&boxes);
    bool taken = shoot(folder_ / "cash-box.png");
    addRows(kLongTexts);
    addChangeOwed();
    Configuracio& settings = GlobalVars::configuracio();
    settings.qzColVendedor = 1;
    settings.qzColTerminal = 1;
    writeFile(SimulatedMachine::stockFile(machine), "2 2 0\n20 1 0\n200 1 0\n2000 24 0\n50000 35000 231\n");
    installMachineObjectFactory([machine] { return std::make_unique<SimulatedMachine>(machine); });
    machineObject().Connect("127.0.0.1");
    taken &= shoot(folder_ / "cash-box-long.png");
    installService<MessagePrompt>(previousPrompt);
    modQZ::ConexionBD().close();
    return taken;
  }

  static bool shoot(const std::filesystem::path& file) {
    CapturingCashBox capturing(file);
    platform::ModalResponder* previous = platform::setModalResponder(&capturing);
    monitor::abrirCaja(nullptr);
    platform::setModalResponder(previous);
    return capturing.taken();
  }

  std::filesystem::path folder_;
  int exitCode_ = 1;
};

wxIMPLEMENT_APP_NO_MAIN(ScreenshotApp);

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 1);
  return wxEntry(argc, argv);
}
