#include "monitor/foundation/dialogs/MessageTurn.h"

#include <wx/app.h>

#include <deque>
#include <utility>

#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/OpenModalDialogs.h"

namespace monitor {

namespace {

struct Turn {
  int holds = 0;
  bool showing = false;
  std::deque<std::function<void()>> kept;
};

Turn& turn() {
  static Turn state;
  return state;
}

bool boxWaits() {
  const OpenModalDialogs* dialogs = installedService<OpenModalDialogs>();
  return dialogs && dialogs->boxWaits();
}

// A hold taken while a kept message is shown (the machine called under it) ends before the box
// can close; the messages it kept wait for the box before them.
void showKept() {
  Turn& state = turn();
  if (state.showing) return;
  state.showing = true;
  struct Shown {
    ~Shown() { turn().showing = false; }
  } shown;
  while (state.holds == 0 && !boxWaits() && !state.kept.empty()) {
    const std::function<void()> box = std::move(state.kept.front());
    state.kept.pop_front();
    box();
  }
}

// The caller that waited, or the box answered, goes on first: the kept messages are shown from
// the event loop, after what the caller does once its wait is over.
void showKeptLater() {
  if (turn().kept.empty()) return;
  if (wxTheApp) {
    wxTheApp->CallAfter([] { showKept(); });
  } else {
    showKept();
  }
}

class Hold {
 public:
  Hold() { ++turn().holds; }
  ~Hold() {
    if (--turn().holds == 0) showKeptLater();
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

}  // namespace

std::shared_ptr<void> MessageTurn::hold() { return std::make_shared<Hold>(); }

bool MessageTurn::held() { return turn().holds > 0; }

bool MessageTurn::waiting() { return !turn().kept.empty(); }

void MessageTurn::show(std::function<void()> box) {
  if (!held() && !boxWaits() && !waiting()) {
    box();
    return;
  }
  turn().kept.push_back(std::move(box));
  if (!held()) showKeptLater();
}

void MessageTurn::boxAnswered() { showKeptLater(); }

void MessageTurn::showKeptNow() { showKept(); }

}  // namespace monitor
