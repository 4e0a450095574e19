/*
 * Adds the queue processor's window to the recording main window, so every call lands in the same
 * `calls` list. A few calls also do real work for the tests. CargarCola counts the Cola table
 * through the program's database connection. ActualizarEstado feeds that count and the ini file's
 * mode to the working mode and keeps the status it returns. IntentarReconnectar reconnects the
 * program's machine object unless a test has fixed the answer.
 */
#include "tests/fakes/RecordingQueueWindow.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/machine/ModTessivane.h"

RecordingQueueWindow::RecordingQueueWindow(WorkingMode& mode) : mode_(mode) {}

void RecordingQueueWindow::Bloquear() {
  calls.push_back("Bloquear");
  bloqueada = true;
}

void RecordingQueueWindow::Desbloquear() {
  calls.push_back("Desbloquear");
  bloqueada = false;
}

void RecordingQueueWindow::PonerEncima() {
  calls.push_back("PonerEncima");
  // Only a minimised window changes; a window already shown keeps its current maximised state.
  if (!minimizada) return;
  minimizada = false;
  maximizada = true;
}

void RecordingQueueWindow::CargarCola() {
  calls.push_back("CargarCola");
  Statement count = modQZ::ConexionBD().prepare("SELECT count(*) FROM Cola");
  count.step();
  // rows is one more than the queue's count, and ActualizarEstado passes rows - 1: with 3 rows in
  // Cola, rows is 4 and the working mode sees 3. The default of 1 stands for an empty queue.
  rows = static_cast<int>(count.integer(0)) + 1;
}

void RecordingQueueWindow::ActualizarEstado(bool allowAuto) {
  calls.push_back(allowAuto ? "ActualizarEstado 1" : "ActualizarEstado 0");
  // The mode is read from ficheroIni on every call, with "MANUAL" when the key is missing, so a
  // test can change the mode between calls.
  statuses.push_back(
      mode_.statusUpdate(allowAuto, rows - 1, modQZ::LeerIni(ficheroIni, "TESSIVANE", "MODO", "MANUAL")));
}

void RecordingQueueWindow::MostrarConexion(bool enable) {
  calls.push_back(enable ? "MostrarConexion 1" : "MostrarConexion 0");
}

void RecordingQueueWindow::MostrarNivel() { calls.push_back("MostrarNivel"); }

void RecordingQueueWindow::avisar(const std::string& title, const std::string& text) {
  calls.push_back("avisar");
  modQZ::Mensaje(title, text, 0);
}

bool RecordingQueueWindow::IntentarReconnectar() {
  calls.push_back("IntentarReconnectar");
  // A set reconnectAnswer decides the outcome without touching the machine object.
  if (reconnectAnswer) {
    conectado = *reconnectAnswer;
    return conectado;
  }
  MachineObject& machine = machineObject();
  // Disconnecting first makes Connect start over with the configured address, even when the
  // machine still reports a connection.
  machine.Disconnect();
  machine.Connect(GlobalVars::configuracio().qzIP);
  conectado = machine.IsConnected();
  return conectado;
}

int RecordingQueueWindow::count(const std::string& prefix) const {
  int found = 0;
  // Matching by prefix lets "ActualizarEstado" count both the " 1" and " 0" forms.
  for (const std::string& call : calls) found += call.starts_with(prefix) ? 1 : 0;
  return found;
}
