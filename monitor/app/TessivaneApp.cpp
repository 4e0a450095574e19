#include "monitor/app/TessivaneApp.h"

#include "monitor/app/PlaceholderWindow.h"
#include "monitor/foundation/InstalledService.h"

bool TessivaneApp::OnInit() {
  installService<MessagePrompt>(&messages_);
  if (!arranque_.ejecutar()) {
    installService<MessagePrompt>(nullptr);
    return false;  // the toolkit then ends the program with a failure status
  }
  (new PlaceholderWindow())->Show();
  return true;
}

int TessivaneApp::OnExit() {
  installService<MessagePrompt>(nullptr);
  return 0;
}
