#include "monitor/app/TessivaneApp.h"

#include <wx/image.h>
#include <wx/utils.h>

#include "monitor/foundation/InstalledService.h"
#include "monitor/queue/MachineClients.h"
#include "monitor/queue/MachineThread.h"
#include "monitor/queue/ModTessivane.h"
#include "monitor/queue/window/frmTessivane.h"

bool TessivaneApp::OnInit() {
  wxInitAllImageHandlers();
  installService<MessagePrompt>(&messages_);
  installService<LoginPrompt>(&logins_);
  installService<RegistersWindow>(&registers_);
  installService<CashBoxWindow>(&cashBox_);
  std::string error;
  if (!arranque_.ejecutar()) {
    OnExit();
    return false;  // the toolkit then ends the program with a failure status
  }
  if (!installConfiguredMachine(&error)) {
    avisarFalloDeInicio(tituloErrorDeInicio(), error);
    OnExit();
    return false;
  }
  // While the machine works every window is off, so nothing calls it again meanwhile; the
  // order server and the timers go on.
  MachineThread::setWaitGuard([] { return std::make_shared<wxWindowDisabler>(); });
  auto* window = new frmTessivane(mode_);
  if (!window->Cargar()) {
    window->Destroy();
    OnExit();
    return false;
  }
  return true;
}

int TessivaneApp::OnExit() {
  installService<CashBoxWindow>(nullptr);
  installService<RegistersWindow>(nullptr);
  MachineThread::setWaitGuard({});
  installService<LoginPrompt>(nullptr);
  installService<MessagePrompt>(nullptr);
  return 0;
}
