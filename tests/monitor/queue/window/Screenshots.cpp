// main_window_screenshots FOLDER: writes PNGs of Tessivane's main window into FOLDER, on the
// simulated machine and a fresh database: empty and with a mixed queue (the machine full: the
// green light), during a grouping, at 1024 pixels with an error in the status line and with every
// column on and long texts, with a piece running low (orange), with one run out (red) and
// disconnected (red). Messages are answered with their first button and printed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/machine/MachineScript.h"
#include "monitor/machine/MachineThread.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/WorkingMode.h"
#include "monitor/queue/window/frmTessivane.h"
#include "tests/support/WindowCapture.h"

namespace {

class PrintedMessages : public MessagePrompt {
 public:
  int ask(const std::string& title, const std::string& text, int) override {
    std::printf("message: %s | %s\n", title.c_str(), text.c_str());
    return 1;
  }
};

void runFor(int milliseconds) {
  wxEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(milliseconds);
  loop.Run();
}

void queueOrder(std::int64_t amount, const char* id1, const char* terminal, int manual, std::int64_t credit) {
  Statement insert = modQZ::ConexionBD().prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
      "VALUES ('2025-01-31 14:00:00', ?1, ?2, '', 3, ?3, 'V02', 'EFECTIVO', ?4, ?5)");
  insert.bind(1, amount).bind(2, id1).bind(3, terminal).bind(4, credit).bind(5, manual);
  insert.run();
}

}  // namespace

class MainWindowScreenshots : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  bool shoot(const std::filesystem::path& folder);
  void installMachine();
  // The light the window shows after the machine answers its next level reading with `states`.
  bool shootLight(frmTessivane& window, const char* states, const std::filesystem::path& file);
  bool shootLongTexts(frmTessivane& window, const std::filesystem::path& file);

  PrintedMessages messages_;
  Arranque arranque_;
  WorkingMode mode_{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  SimulatedMachine* machine_ = nullptr;
};

// The simulated machine as the program runs it, kept at hand to script its level readings.
void MainWindowScreenshots::installMachine() {
  installMachineObjectFactory([this] {
    auto machine = std::make_unique<SimulatedMachine>(monitor::programFolder() / "simulated_machine");
    machine_ = machine.get();
    return std::make_unique<MachineThread>(std::move(machine));
  });
}

bool MainWindowScreenshots::shootLight(frmTessivane& window, const char* states, const std::filesystem::path& file) {
  machine_->script(*parseScriptLine(std::string("GetLevels ok levels=") + states));
  window.MostrarNivel();
  runFor(200);
  return capture(&window, file);
}

// Every column the settings can show, three orders with 20-letter texts (one manual, with a
// partial payment held, and one that owes its customer change) among the six: the texts give
// way, cut short with "…".
bool MainWindowScreenshots::shootLongTexts(frmTessivane& window, const std::filesystem::path& file) {
  Configuracio& settings = GlobalVars::configuracio();
  settings.qzColId2 = settings.qzColIdCaja = settings.qzColVendedor = settings.qzColFormaPago = 1;
  Statement insert = modQZ::ConexionBD().prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
      "VALUES ('2025-12-31 23:59:59', ?1, 'T0006-MESA-12-TURNO-B', 'PEDIDO-WEB-2025-00981', 2147483647, "
      "'TERMINAL-BARRA-NORTE', 'MARIA-JOSE-FERNANDEZ', 'TARJETA-VISA-CREDIT', ?2, ?3)");
  insert.bind(1, std::int64_t{-123456789}).bind(2, std::int64_t{2000}).bind(3, 1);
  insert.run();
  insert.reset();
  insert.bind(1, std::int64_t{4380}).bind(2, std::int64_t{0}).bind(3, 0);
  insert.run();
  insert.reset();
  insert.bind(1, std::int64_t{1234567890}).bind(2, std::int64_t{9876543210}).bind(3, 1);  // owes its customer change
  insert.run();
  runFor(300);
  const bool taken = capture(&window, file);
  modQZ::ConexionBD().execute("DELETE FROM Cola WHERE id2 = 'PEDIDO-WEB-2025-00981'");
  settings.qzColId2 = settings.qzColIdCaja = settings.qzColVendedor = settings.qzColFormaPago = 0;
  runFor(300);
  return taken;
}

bool MainWindowScreenshots::OnInit() {
  if (argc != 2) {
    std::fprintf(stderr, "usage: main_window_screenshots FOLDER\n");
    return false;
  }
  wxInitAllImageHandlers();
  installService<MessagePrompt>(&messages_);
  std::filesystem::create_directories(monitor::programFolder());
  std::ofstream(rutaConfiguracion()) << "[MORVANTILE]\r\nIP=127.0.0.1\r\n[TESSIVANE]\r\nMODO=MANUAL\r\n"
                                     << "COLTERMINAL=1\r\n[CONECTOR]\r\nzeViveActive=0\r\n";
  if (!arranque_.ejecutar()) return false;
  installMachine();
  const bool taken = shoot(argv[1].ToStdString());
  ExitMainLoop();
  return taken;
}

bool MainWindowScreenshots::shoot(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto* window = new frmTessivane(mode_);
  if (!window->Cargar()) return false;
  window->SetClientSize(1280, 720);
  runFor(300);
  bool ok = capture(window, folder / "main-empty.png");
  queueOrder(1250, "T0001", "TPV1", 0, 0);
  queueOrder(4380, "T0002", "TPV2", 0, 2000);
  queueOrder(-990, "D0003", "TPV1", 0, 0);
  queueOrder(2500, "T0004", "TPV3", 1, 0);
  queueOrder(760, "T0005", "TPV2", 0, 0);
  runFor(300);
  ok &= capture(window, folder / "main-queue.png");
  window->boton_Click(9);
  window->grdQZ_Click(1, 3);
  window->grdQZ_Click(5, 3);
  runFor(200);
  ok &= capture(window, folder / "main-grouping.png");
  window->boton_Click(9);
  // A shop PC's 1024 x 768 screen, the status line telling an error.
  window->SetClientSize(1024, 703);
  modTessivane::UltimoResultado = 2;
  window->ActualizarEstado(true);
  runFor(300);
  ok &= capture(window, folder / "main-1024-error.png");
  modTessivane::UltimoResultado = 0;
  window->ActualizarEstado(true);
  ok &= shootLongTexts(*window, folder / "main-1024-long-texts.png");
  window->SetClientSize(1280, 720);
  ok &= shootLight(*window, "0,0,1,0", folder / "main-alert.png");
  ok &= shootLight(*window, "0,2,1,0", folder / "main-critical.png");
  window->Desconectar();
  window->MostrarNivel();
  runFor(200);
  ok &= capture(window, folder / "main-disconnected.png");
  window->Bloquear();
  window->Destroy();
  return ok;
}

int MainWindowScreenshots::OnExit() {
  modQZ::ConexionBD().close();
  installService<MessagePrompt>(nullptr);
  return 0;
}

wxIMPLEMENT_APP(MainWindowScreenshots);
