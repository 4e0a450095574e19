#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "monitor/cashbox/CashBoxRecovery.h"
#include "monitor/cashbox/window/frmCaja.h"
#include "monitor/cashbox/window/frmListado.h"
#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/WorkingMode.h"
#include "monitor/queue/window/frmTessivane.h"

/// Tessivane's application object: installs the program's message box, login, registers
/// window, cash-box window and the recovery of the cash box's calls, runs the start, installs
/// the configured machine and opens the main window.
class TessivaneApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  /// The last line of defence: a failure that escaped a window's handler is logged and shown,
  /// the main window goes back to a safe state, and the program goes on.
  bool OnExceptionInMainLoop() override;

 private:
  /// A copy started while this one runs has called it to the front.
  void comeForward();

  MensajeDialogs messages_;
  LoginDialogs logins_;
  monitor::RegistersLauncher registers_;
  monitor::CashBoxLauncher cashBox_;
  CashBoxRecovery cashBoxRecovery_;
  Arranque arranque_;
  WorkingMode mode_{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  wxWeakRef<frmTessivane> window_;
};
