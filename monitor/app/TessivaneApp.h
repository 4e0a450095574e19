#pragma once

#include <wx/app.h>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/frmMensaje.h"

/// Tessivane's application object: installs the program's message box and login, runs the
/// start and opens the main window.
class TessivaneApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  MensajeDialogs messages_;
  LoginDialogs logins_;
  Arranque arranque_;
};
