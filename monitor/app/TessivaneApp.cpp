#include "monitor/app/TessivaneApp.h"

#include <wx/image.h>

#include "monitor/app/PlaceholderWindow.h"
#include "monitor/foundation/InstalledService.h"

bool TessivaneApp::OnInit() {
  wxInitAllImageHandlers();
  installService<MessagePrompt>(&messages_);
  installService<LoginPrompt>(&logins_);
  installService<RegistersWindow>(&registers_);
  if (!arranque_.ejecutar()) {
    OnExit();
    return false;  // the toolkit then ends the program with a failure status
  }
  (new PlaceholderWindow())->Show();
  return true;
}

int TessivaneApp::OnExit() {
  installService<RegistersWindow>(nullptr);
  installService<LoginPrompt>(nullptr);
  installService<MessagePrompt>(nullptr);
  return 0;
}
