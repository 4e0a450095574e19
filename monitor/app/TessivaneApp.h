#pragma once

#include <wx/app.h>

#include "monitor/app/DialogMessagePrompt.h"
#include "monitor/foundation/Arranque.h"

/// Tessivane's application object: runs the start and opens the main window.
class TessivaneApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  DialogMessagePrompt messages_;
  Arranque arranque_;
};
