#include "suite/app/ScreenCatalogue.h"

#include "suite/app/PlaceholderScreen.h"

ScreenPanel* createScreen(Plantilla* mainWindow, ScreenId id) {
  switch (id) {
    case ScreenId::Connectar:
    case ScreenId::NDXV3:
    case ScreenId::QZPoll:
      return new PlaceholderScreen(mainWindow, true);
    default:
      return new PlaceholderScreen(mainWindow, false);
  }
}
