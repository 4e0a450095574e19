/*
 * Maps each ScreenId to a newly made panel for the main window, which receives this function as
 * its screen factory. Every call constructs a new panel, and nothing here keeps or reuses panels.
 * An id without its own case gets a PlaceholderScreen carrying that id, so no id is left without a
 * screen.
 */
#include "suite/app/ScreenCatalogue.h"

#include "suite/app/PlaceholderScreen.h"
#include "suite/devlogs/pnlAna.h"
#include "suite/devlogs/pnlLogs.h"
#include "suite/devlogs/pnlLogsAnalisis.h"
#include "suite/devlogs/pnlLogsContacte.h"
#include "suite/devlogs/pnlLogsSeleccio.h"
#include "suite/screens/pnlApp.h"
#include "suite/screens/pnlBuscador.h"
#include "suite/screens/pnlConnectar.h"
#include "suite/screens/pnlDiagnosis.h"
#include "suite/screens/pnlInicial.h"
#include "suite/screens/pnlMaquines.h"
#include "suite/screens/pnlNDXV3.h"
#include "suite/screens/pnlNDXV3Config.h"
#include "suite/screens/pnlNetwork.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlQR.h"
#include "suite/screens/pnlQZPlekP.h"
#include "suite/screens/pnlQZPlus.h"
#include "suite/screens/pnlQZPoll.h"
#include "suite/screens/pnlQZR740.h"
#include "suite/screens/pnlQZTactil.h"
#include "suite/screens/pnlReset.h"
#include "suite/shell/pnlKeyBoard.h"

// Each screen's constructor takes the main window, and the pointer is handed to the caller as it
// is.
ScreenPanel* createScreen(Plantilla* mainWindow, ScreenId id) {
  switch (id) {
    case ScreenId::Inicial:
      return new pnlInicial(mainWindow);
    case ScreenId::Connectar:
      return new pnlConnectar(mainWindow);
    case ScreenId::Principal:
      return new pnlPrincipal(mainWindow);
    case ScreenId::Network:
      return new pnlNetwork(mainWindow);
    case ScreenId::Buscador:
      return new pnlBuscador(mainWindow);
    case ScreenId::Maquines:
      return new pnlMaquines(mainWindow);
    case ScreenId::QZPlus:
      return new pnlQZPlus(mainWindow);
    case ScreenId::QZR740:
      return new pnlQZR740(mainWindow);
    case ScreenId::QZPlekP:
      return new pnlQZPlekP(mainWindow);
    // The log screens follow, Logs through LogsContacte.
    case ScreenId::Logs:
      return new pnlLogs(mainWindow);
    case ScreenId::LogsAnalisis:
      return new pnlLogsAnalisis(mainWindow);
    case ScreenId::Ana:
      return new pnlAna(mainWindow);
    case ScreenId::LogsSeleccio:
      return new pnlLogsSeleccio(mainWindow);
    case ScreenId::LogsContacte:
      return new pnlLogsContacte(mainWindow);
    case ScreenId::NDXV3:
      return new pnlNDXV3(mainWindow);
    case ScreenId::NDXV3Config:
      return new pnlNDXV3Config(mainWindow);
    case ScreenId::QZTactil:
      return new pnlQZTactil(mainWindow);
    case ScreenId::QZPoll:
      return new pnlQZPoll(mainWindow);
    case ScreenId::QR:
      return new pnlQR(mainWindow);
    case ScreenId::App:
      return new pnlApp(mainWindow);
    case ScreenId::Reset:
      return new pnlReset(mainWindow);
    case ScreenId::Diagnosis:
      return new pnlDiagnosis(mainWindow);
    // The on-screen keyboard is built like every other screen, through the same factory.
    case ScreenId::KeyBoard:
      return new pnlKeyBoard(mainWindow);
    // The id is passed on so that the placeholder's back button can tell whether it was the first
    // screen opened.
    default:
      return new PlaceholderScreen(mainWindow, id);
  }
}
