/*
 * Launches the configured on-screen keyboard command detached, converting the setting's UTF-8
 * text.
 */
#include "monitor/foundation/dialogs/OnscreenKeyboard.h"

#include "monitor/foundation/GlobalVars.h"
#include "platform/Launch.h"

namespace monitor {

void startOnscreenKeyboard() {
  platform::startDetached(wxString::FromUTF8(GlobalVars::configuracio().builtIn.onscreenKeyboard));
}

}  // namespace monitor
