#include "monitor/foundation/dialogs/OpenModalDialogs.h"

#include <wx/app.h>
#include <wx/defs.h>

namespace monitor {

OpenModalDialogs::OpenModalDialogs() { Register(); }

int OpenModalDialogs::Enter(wxDialog* dialog) {
  shown_.push_back(dialog);
  return wxID_NONE;  // shown as asked
}

// Modal loops end innermost first. What a window beneath leaves to its idle time while a dialog
// is in front comes back with the last one's end, events or not.
void OpenModalDialogs::Exit(wxDialog*) {
  shown_.pop_back();
  if (shown_.empty()) wxWakeUpIdle();
}

}  // namespace monitor
