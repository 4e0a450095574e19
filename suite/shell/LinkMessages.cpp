#include "suite/shell/LinkMessages.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/WindowPrompts.h"

void ShowCommunicationError(Prompts& prompts) {
  const wxString linkError = controllerLink ? controllerLink->errorMessage() : wxString();
  const wxString text =
      linkError.empty() ? GetText("pnlMessageBox", "errorComunicacion2",
                                  "Error de comunicación. Revise el hardware, apague y vuelva a encender la màquina.")
                        : linkError;
  prompts.Tell(GetText("pnlMessageBox", "errorComunicacion", "ERROR DE COMUNICACIÓN"), text,
               GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
}

void ShowCommunicationError(Plantilla* mainWindow) {
  WindowPrompts prompts(mainWindow);
  ShowCommunicationError(prompts);
}

bool CheckedCommand(Prompts& prompts, bool succeeded) {
  if (!succeeded) ShowCommunicationError(prompts);
  return succeeded;
}

bool CheckedCommand(Plantilla* mainWindow, bool succeeded) {
  WindowPrompts prompts(mainWindow);
  return CheckedCommand(prompts, succeeded);
}
