#include "monitor/foundation/dialogs/MessageTurn.h"

#include <wx/app.h>

#include <deque>
#include <utility>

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

// A hold taken while a kept message is shown (the machine called under it) ends before the box
// can close; the messages it kept wait for the box before them.
void showKept() {
  Turn& state = turn();
  if (state.showing) return;
  state.showing = true;
  struct Shown {
    ~Shown() { turn().showing = false; }
  } shown;
  while (state.holds == 0 && !state.kept.empty()) {
    const std::function<void()> box = std::move(state.kept.front());
    state.kept.pop_front();
    box();
  }
}

// The caller that waited goes on first: the kept messages are shown from the event loop, after
// what the caller does once its wait is over.
class Hold {
 public:
  Hold() { ++turn().holds; }
  ~Hold() {
    if (--turn().holds > 0 || turn().kept.empty()) return;
    if (wxTheApp) {
      wxTheApp->CallAfter([] { showKept(); });
    } else {
      showKept();
    }
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

}  // namespace

std::shared_ptr<void> MessageTurn::hold() { return std::make_shared<Hold>(); }

bool MessageTurn::held() { return turn().holds > 0; }

bool MessageTurn::waiting() { return !turn().kept.empty(); }

void MessageTurn::show(std::function<void()> box) {
  if (!held()) {
    box();
    return;
  }
  turn().kept.push_back(std::move(box));
}

}  // namespace monitor
