#include "monitor/foundation/dialogs/OnscreenKeyboard.h"

#include "monitor/foundation/Setting.h"
#include "platform/Launch.h"

namespace monitor {

void startOnscreenKeyboard() {
  platform::startDetached(wxString::FromUTF8(Setting("onscreen_keyboard", "onboard")));
}

}  // namespace monitor
