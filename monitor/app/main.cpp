#include <cstdlib>

#include <wx/app.h>

#include "monitor/app/TessivaneApp.h"

wxIMPLEMENT_APP_NO_MAIN(TessivaneApp);

int main(int argc, char** argv) {
  // Absolute window positions need the X11 backend of GTK.
  setenv("GDK_BACKEND", "x11", 0);
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
