/*
 * Builds and shows the technician's messages about the controller link: a failed command, a failed
 * day-log fetch, and a machine with no day log to fetch. Every text is read from the
 * "pnlMessageBox" section of the display texts, with a built-in default. The Prompts overloads do
 * the work; each Plantilla* overload wraps the main window in a WindowPrompts for that one call.
 * Day-log messages go straight to an OK-only message box titled with the log-download text.
 */
#include "suite/shell/LinkMessages.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/WindowPrompts.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

wxString linkLostText(const wxString& linkReason) {
  wxString text = messageText("conexionPerdida", "Se ha perdido la conexión con la máquina");
  // The reason goes in parentheses only when there is one, so a reason "X" gives "...máquina
  // (X).", and an empty one leaves no empty "()".
  if (!linkReason.empty()) text << " (" << linkReason << ")";
  return text << ".\n" << messageText("volverAConectar", "Vuelva a conectar con la máquina.");
}

void showDayLogMessage(Plantilla* mainWindow, const wxString& text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 messageText("descargaLogs0", "DESCARGA DE LOGS"), text, messageText("aceptar", "ACEPTAR"));
}

}  // namespace

void ShowCommunicationError(Prompts& prompts) {
  const wxString linkError = LinkFailureReason();
  // The link's own error wins; the general advice to check the hardware is shown only when
  // LinkFailureReason is empty.
  const wxString text =
      linkError.empty()
          ? messageText("errorComunicacion2",
                        "Error de comunicación. Revise el hardware, apague y vuelva a encender la màquina.")
          : linkError;
  prompts.Tell(messageText("errorComunicacion", "ERROR DE COMUNICACIÓN"), text, messageText("aceptar", "ACEPTAR"));
}

void ShowCommunicationError(Plantilla* mainWindow) {
  WindowPrompts prompts(mainWindow);
  ShowCommunicationError(prompts);
}

bool CheckedCommand(Prompts& prompts, bool succeeded) {
  // The error is shown before the result is passed back, so a caller only has to test the returned
  // value.
  if (!succeeded) ShowCommunicationError(prompts);
  return succeeded;
}

bool CheckedCommand(Plantilla* mainWindow, bool succeeded) {
  WindowPrompts prompts(mainWindow);
  return CheckedCommand(prompts, succeeded);
}

// Without a link the result is empty, which makes ShowCommunicationError fall back to its advice
// text.
wxString LinkFailureReason() { return controllerLink ? controllerLink->errorMessage() : wxString(); }

void ShowDayLogFetchError(Plantilla* mainWindow, const wxString& linkReason) {
  wxString text = messageText("descargaLogs2", "Error en la descarga de los logs.");
  // The lost-connection part is added only while machineState says the machine is no longer
  // connected.
  if (!machineState.connected) text << "\n" << linkLostText(linkReason);
  showDayLogMessage(mainWindow, text);
}

void ShowNothingToFetch(Plantilla* mainWindow, DayLogOffer offer) {
  // Any offer other than NoDayLogs is reported as a list that cannot be read.
  const wxString what = offer == DayLogOffer::NoDayLogs
                            ? messageText("descargaLogs3", "El Morvantile no tiene logs diarios.")
                            : messageText("descargaLogs4", "No se puede leer la lista de logs diarios del Morvantile.");
  showDayLogMessage(mainWindow,
                    what + "\n" + messageText("descargaLogs5", "No se ha descargado ni borrado ningún log."));
}
