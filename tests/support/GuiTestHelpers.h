#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/window.h>

#include "tests/support/Waiting.h"

/// Runs the toolkit's pending events until the condition holds or the time runs out (by default
/// only a hang's: kWaitSeconds); returns the condition's last value.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWaitSeconds);

/// Runs the pending events for a while (paints, CallAfter).
void runPendingEvents(std::chrono::milliseconds during = std::chrono::milliseconds(50));

/// Sends a left press and release at a point of the window (its centre by default) through
/// the window's own handlers, as the toolkit delivers them.
void sendClick(wxWindow* window, wxPoint at = wxDefaultPosition);

/// Moves the real pointer over the window and clicks it through the X server.
void simulateClick(wxWindow* window, wxPoint at = wxDefaultPosition);

/// Asks a top-level window to close as a window manager does, through the X server (the
/// WM_DELETE_WINDOW client message), and returns once the toolkit has taken the request in.
void sendWindowManagerClose(wxWindow& window);

/// The program's shown top-level windows as the X server stacks them, the lowest first (without a
/// window manager they are the root window's own children).
std::vector<wxWindow*> stackedWindows();

/// The text of the tip the toolkit shows on the screen now; empty when none is shown.
std::string shownTip();

/// Raises a top-level window of the program as another program may, through a connection of its
/// own to the X server.
void raiseFromAnotherProgram(wxWindow& window);

/// Counts, while it lives, the times the X server tells that a top-level window was restacked,
/// moved or sized: a window brought over the windows above it is restacked.
class RestackCount {
 public:
  explicit RestackCount(wxWindow& window);
  ~RestackCount();
  RestackCount(const RestackCount&) = delete;
  RestackCount& operator=(const RestackCount&) = delete;

  int count() const { return count_; }
  /// The X server told that `window` was configured.
  void configured(unsigned long window) { count_ += window == window_; }

 private:
  unsigned long window_;
  int count_ = 0;
};
