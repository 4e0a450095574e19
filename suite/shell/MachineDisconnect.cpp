/*
 * Ends the machine connection through UtilsSocket::Disconnect, handing it a callback that tells
 * the restart notice through Prompts. Without a notice of the caller's own, the restart title and
 * text are used. The Plantilla* overloads wrap the main window in a WindowPrompts.
 */
#include "suite/shell/MachineDisconnect.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/WindowPrompts.h"

void DisconnectMachine(Prompts& prompts) {
  DisconnectMachine(prompts, "REINICIO MORVANTILE", "El Morvantile se va a reiniciar para aplicar los cambios.");
}

void DisconnectMachine(Plantilla* mainWindow) {
  WindowPrompts prompts(mainWindow);
  DisconnectMachine(prompts);
}

void DisconnectMachine(Prompts& prompts, const wxString& noticeTitle, const wxString& noticeText) {
  // Disconnect decides whether the notice callback runs; a false result is reported as a
  // communication error.
  const bool ended = UtilsSocket::Disconnect([&] { prompts.Tell(noticeTitle, noticeText, "ACEPTAR"); });
  if (!ended) ShowCommunicationError(prompts);
}

void DisconnectMachine(Plantilla* mainWindow, const wxString& noticeTitle, const wxString& noticeText) {
  WindowPrompts prompts(mainWindow);
  DisconnectMachine(prompts, noticeTitle, noticeText);
}

void EndRestartedConnection() {
  // The pending flags are cleared first, so Disconnect finds nothing to write back or restart, and
  // its empty callback shows nothing.
  machineState.networkDirty = false;
  machineState.restartPending = false;
  machineState.settingsChanged = false;
  UtilsSocket::Disconnect([] {});
}
