#include "suite/shell/MachineDisconnect.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/pnlMessageBox.h"

void DisconnectMachine(Plantilla* mainWindow) {
  DisconnectMachine(mainWindow, "REINICIO MORVANTILE", "El Morvantile se va a reiniciar para aplicar los cambios.");
}

void DisconnectMachine(Plantilla* mainWindow, const wxString& noticeTitle, const wxString& noticeText) {
  const bool ended = UtilsSocket::Disconnect([&] {
    ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, noticeTitle, noticeText, "ACEPTAR");
  });
  if (!ended) ShowCommunicationError(mainWindow);
}
