#include "monitor/foundation/dialogs/OpenModalDialogs.h"

#include <wx/app.h>
#include <wx/defs.h>

#include <algorithm>
#include <utility>

#include "monitor/foundation/dialogs/TessivaneDialog.h"

namespace monitor {

OpenModalDialogs::OpenModalDialogs(std::function<void()> answered, std::function<void()> waiting)
    : answered_(std::move(answered)), waiting_(std::move(waiting)) {
  Register();
}

bool OpenModalDialogs::boxWaits() const {
  return std::any_of(shown_.begin(), shown_.end(), [](wxDialog* dialog) {
    const auto* own = dynamic_cast<const TessivaneDialog*>(dialog);
    return !own || own->waitsForAnAnswer();
  });
}

int OpenModalDialogs::Enter(wxDialog* dialog) {
  shown_.push_back(dialog);
  if (waiting_ && boxWaits()) waiting_();
  return wxID_NONE;  // shown as asked
}

// Modal loops end innermost first. A hook registered after this one may answer a dialog in
// place of its showing, which then ends here without having begun. What a window beneath leaves
// to its idle time while a dialog is in front comes back with the last one's end, events or not.
void OpenModalDialogs::Exit(wxDialog* dialog) {
  std::erase(shown_, dialog);
  if (shown_.empty()) wxWakeUpIdle();
  if (answered_ && !boxWaits()) answered_();
}

}  // namespace monitor
