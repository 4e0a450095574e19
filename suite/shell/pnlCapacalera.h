#pragma once

#include <wx/panel.h>

class Plantilla;

/// The 800 x 80 header bar at the top of the main window.
class pnlCapacalera : public wxPanel {
 public:
  explicit pnlCapacalera(Plantilla* mainWindow);

 private:
  Plantilla* mainWindow;
};
