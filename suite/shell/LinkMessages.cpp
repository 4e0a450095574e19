#include "suite/shell/LinkMessages.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/pnlMessageBox.h"

void ShowCommunicationError(Plantilla* mainWindow) {
  const wxString linkError = controllerLink ? controllerLink->errorMessage() : wxString();
  const wxString text =
      linkError.empty() ? GetText("pnlMessageBox", "errorComunicacion2",
                                  "Error de comunicación. Revise el hardware, apague y vuelva a encender la màquina.")
                        : linkError;
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText("pnlMessageBox", "errorComunicacion", "ERROR DE COMUNICACIÓN"), text,
                 GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
}

bool CheckedCommand(Plantilla* mainWindow, bool succeeded) {
  if (!succeeded) ShowCommunicationError(mainWindow);
  return succeeded;
}
