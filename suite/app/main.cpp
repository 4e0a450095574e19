#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>

#include "suite/app/MyApp.h"

int main(int argc, char** argv) {
  // Absolute window positions need the X11 backend of GTK.
  setenv("GDK_BACKEND", "x11", 0);
  wxDISABLE_DEBUG_SUPPORT();
  // The toolkit would turn the arguments into text by the locale's conversion and drop any it
  // cannot convert; a path is the bytes that name a file, so the application keeps them as
  // given and the toolkit gets the program's name alone.
  wxApp::SetInstance(new MyApp(std::vector<std::string>(argv + 1, argv + argc)));
  int toolkitArgc = 1;
  return wxEntry(toolkitArgc, argv);
}
