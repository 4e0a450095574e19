#include "monitor/foundation/dialogs/OpenModalDialogs.h"

#include <wx/defs.h>

namespace monitor {

OpenModalDialogs::OpenModalDialogs() { Register(); }

int OpenModalDialogs::Enter(wxDialog*) {
  ++shown_;
  return wxID_NONE;  // shown as asked
}

void OpenModalDialogs::Exit(wxDialog*) { --shown_; }

}  // namespace monitor
