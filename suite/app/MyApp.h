#pragma once

#include <wx/app.h>

/// Orbanex's application object: prepares the process, builds the main window, applies the
/// command line and shows the first screen.
class MyApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
};
