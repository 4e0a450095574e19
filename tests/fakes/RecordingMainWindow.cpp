/*
 * Installs itself as the main-window services while it lives and puts back what was installed
 * before when it dies, so nested instances must end in reverse order. Each call appends its text
 * to `calls` and updates the flag that the matching getter returns.
 */
#include "tests/fakes/RecordingMainWindow.h"

#include "monitor/foundation/InstalledService.h"

// previous_ keeps what installService returns, and the destructor reinstalls it.
RecordingMainWindow::RecordingMainWindow() : previous_(installService<MainWindowServices>(this)) {}

RecordingMainWindow::~RecordingMainWindow() { installService<MainWindowServices>(previous_); }

void RecordingMainWindow::setConectado(bool value) {
  calls.push_back(value ? "setConectado 1" : "setConectado 0");
  conectado = value;
}

// The origin is not recorded; only the concept appears in `calls`.
void RecordingMainWindow::cobroManual(const std::string& concepto, ManualChargeOrigin) {
  calls.push_back("cobroManual " + concepto);
}

void RecordingMainWindow::minimizar() {
  calls.push_back("minimizar");
  minimizada = true;
}

void RecordingMainWindow::maximizar() {
  calls.push_back("maximizar");
  minimizada = false;
}
