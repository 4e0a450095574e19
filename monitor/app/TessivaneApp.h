#pragma once

#include <wx/app.h>

#include "monitor/cashbox/window/frmListado.h"
#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/frmMensaje.h"

/// Tessivane's application object: installs the program's message box, login and registers
/// window, runs the start and opens the main window.
class TessivaneApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  MensajeDialogs messages_;
  LoginDialogs logins_;
  monitor::RegistersLauncher registers_;
  Arranque arranque_;
};
