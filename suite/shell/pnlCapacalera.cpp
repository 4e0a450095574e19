#include "suite/shell/pnlCapacalera.h"

#include "suite/shell/Plantilla.h"

pnlCapacalera::pnlCapacalera(Plantilla* mainWindow)
    : wxPanel(mainWindow, wxID_ANY, wxPoint(0, 0), wxSize(800, 80), wxTAB_TRAVERSAL | wxBORDER_NONE),
      mainWindow(mainWindow) {
  SetBackgroundColour(mainWindow->palette[0]);
}
