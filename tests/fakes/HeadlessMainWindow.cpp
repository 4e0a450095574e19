/*
 * Plays the main window for tests without showing one. The constructor registers it as the
 * MainWindowServices service. start binds a 1 ms wxTimer to the processor's ProcesarCola. Bloquear
 * stops that timer and Desbloquear restarts it, so the blocked state is simply whether the timer
 * runs. CargarCola counts the Cola table. ActualizarEstado passes that count and the configured
 * mode to WorkingMode and reports the result. Conectar and IntentarReconnectar drive the installed
 * machine object.
 */
#include "tests/fakes/HeadlessMainWindow.h"

#include <wx/app.h>

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/JournalRecovery.h"

// Installed from the start, as the program's main window is, so the connection made before the
// queue starts counts.
HeadlessMainWindow::HeadlessMainWindow(WorkingMode& mode, std::FILE* report) : mode_(mode), report_(report) {
  installService<MainWindowServices>(this);
}

void HeadlessMainWindow::say(const std::string& line) {
  // With no report stream the line is dropped. Each line is flushed so that a reader sees it at
  // once.
  if (!report_) return;
  std::fprintf(report_, "%s\n", line.c_str());
  std::fflush(report_);
}

HeadlessMainWindow::~HeadlessMainWindow() {
  // Stopping the timer first keeps a queue pass from starting during teardown. The service is
  // cleared only while it still points here, which leaves a newer window's registration in place.
  queueTimer_.Stop();
  if (installedService<MainWindowServices>() == this) installService<MainWindowServices>(nullptr);
}

void HeadlessMainWindow::start(QueueProcessor& processor) {
  // The lambda holds a reference to processor, so processor must outlive the running timer.
  queueTimer_.Bind(wxEVT_TIMER, [&processor](wxTimerEvent&) { processor.ProcesarCola(); });
  queueTimer_.Start(1);
}

std::filesystem::path HeadlessMainWindow::FicheroIni() const { return rutaConfiguracion(); }

void HeadlessMainWindow::Bloquear() { queueTimer_.Stop(); }

void HeadlessMainWindow::Desbloquear() {
  // Only a stopped timer is restarted, so repeated calls keep a single 1 ms period.
  if (!queueTimer_.IsRunning()) queueTimer_.Start(1);
}

void HeadlessMainWindow::PonerEncima() { minimizada_ = false; }

void HeadlessMainWindow::CargarCola() {
  Statement count = modQZ::ConexionBD().prepare("SELECT count(*) FROM Cola");
  count.step();
  // One is added for the grid's extra row: 3 queued orders give rows_ 4, and ActualizarEstado
  // subtracts the one again.
  rows_ = static_cast<int>(count.integer(0)) + 1;
}

void HeadlessMainWindow::ActualizarEstado(bool allowAuto) {
  const WorkingMode::Status status =
      mode_.statusUpdate(allowAuto, rows_ - 1, modQZ::LeerIni(FicheroIni(), "TESSIVANE", "MODO", "MANUAL"));
  if (status == WorkingMode::Status::MachineError) {
    modQZ::Mensaje("Error de Morvantile", std::to_string(mode_.fault().code) + " - " + mode_.fault().text, 0);
  }
  say("STATUS mode=" + mode_.mode() + " outcome=" + std::to_string(modTessivane::UltimoResultado) +
      " orders=" + std::to_string(rows_ - 1));
}

void HeadlessMainWindow::Conectar() {
  MachineObject& machine = machineObject();
  machine.Connect(GlobalVars::configuracio().qzIP);
  // The connect option is set after Connect, whether or not the link came up.
  machine.setConnectOption(true);
  conectado_ = machine.IsConnected();
  // Logged as "OK", or as "ERROR_" plus the machine's error code. Calls pending at the machine are
  // settled only once it is connected.
  modTessivane::LogConnect("", conectado_ ? "OK" : "ERROR_" + std::to_string(machine.ErrorCode()));
  if (conectado_) modTessivane::settleCallsAtTheMachine();
}

void HeadlessMainWindow::avisar(const std::string& title, const std::string& text) {
  // The message runs later on the event loop, not inside the caller.
  wxAppConsole::GetInstance()->CallAfter([title, text] { modQZ::Mensaje(title, text, 0); });
}

bool HeadlessMainWindow::IntentarReconnectar() {
  // Disconnecting first means Conectar always starts from a dropped link.
  machineObject().Disconnect();
  Conectar();
  say(conectado_ ? "RECONNECT OK" : "RECONNECT FAILED");
  return conectado_;
}
