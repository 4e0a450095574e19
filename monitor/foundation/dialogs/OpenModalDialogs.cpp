#include "monitor/foundation/dialogs/OpenModalDialogs.h"

#include <wx/defs.h>

namespace monitor {

OpenModalDialogs::OpenModalDialogs() { Register(); }

int OpenModalDialogs::Enter(wxDialog* dialog) {
  shown_.push_back(dialog);
  return wxID_NONE;  // shown as asked
}

// Modal loops end innermost first.
void OpenModalDialogs::Exit(wxDialog*) { shown_.pop_back(); }

}  // namespace monitor
