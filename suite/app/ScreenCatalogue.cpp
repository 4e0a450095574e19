#include "suite/app/ScreenCatalogue.h"

#include "suite/app/PlaceholderScreen.h"
#include "suite/shell/pnlKeyBoard.h"

ScreenPanel* createScreen(Plantilla* mainWindow, ScreenId id) {
  switch (id) {
    case ScreenId::Connectar:
    case ScreenId::NDXV3:
    case ScreenId::QZPoll:
      return new PlaceholderScreen(mainWindow, true);
    case ScreenId::KeyBoard:
      return new pnlKeyBoard(mainWindow);
    default:
      return new PlaceholderScreen(mainWindow, false);
  }
}
