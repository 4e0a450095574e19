#include "monitor/app/TessivaneApp.h"

#include <wx/image.h>

#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/UnexpectedFailure.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/machine/MachineClients.h"
#include "monitor/machine/MachineThread.h"
#include "monitor/machine/ModTessivane.h"

bool TessivaneApp::OnInit() {
  // No window of the program takes update-UI events: sent at every idle time to every window
  // and each of its controls, they only cost time, the more the more windows are open.
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  wxInitAllImageHandlers();
  installService<MessagePrompt>(&messages_);
  installService<LoginPrompt>(&logins_);
  installService<RegistersWindow>(&registers_);
  installService<CashBoxWindow>(&cashBox_);
  // Before the main window's start settles the journal: the cash box's calls wait for it.
  installService<CashBoxCallRecovery>(&cashBoxRecovery_);
  std::string error;
  if (!arranque_.ejecutar([this] { comeForward(); })) {
    OnExit();
    return false;  // the toolkit then ends the program with a failure status
  }
  if (!installConfiguredMachine(&error)) {
    avisarFalloDeInicio(tituloErrorDeInicio(), error);
    OnExit();
    return false;
  }
  // While the machine works every window is off but the barcode field and the close button;
  // the order server and the timers go on, and whatever starts meanwhile finds the machine's
  // gate busy.
  MachineThread::setWaitGuard(frmTessivane::machineWaitGuard);
  window_ = new frmTessivane(mode_);
  if (!window_->Cargar()) {
    window_->Destroy();
    OnExit();
    return false;
  }
  return true;
}

bool TessivaneApp::OnExceptionInMainLoop() {
  const std::exception_ptr failure = std::current_exception();
  try {
    if (window_) window_->recuperarTrasFallo();
  } catch (...) {
    modQZ::informarFallo(std::current_exception());
  }
  modQZ::informarFallo(failure);
  return true;
}

// Over the main window stays whatever is open over it (a message, a dialog, the start's own).
void TessivaneApp::comeForward() {
  if (window_) {
    window_->PonerEncima();  // a minimised window comes back as the queue brings it back
    window_->Raise();
  }
  wxWindow* front = monitor::activeOwner();
  if (front && front != window_) front->Raise();
}

int TessivaneApp::OnExit() {
  installService<CashBoxCallRecovery>(nullptr);
  installService<CashBoxWindow>(nullptr);
  installService<RegistersWindow>(nullptr);
  MachineThread::setWaitGuard({});
  installService<LoginPrompt>(nullptr);
  installService<MessagePrompt>(nullptr);
  return 0;
}
