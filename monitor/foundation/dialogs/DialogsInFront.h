#pragma once

#include <wx/event.h>

namespace monitor {

class OpenModalDialogs;

/// Keeps the modal dialogs being shown above every other window of the program, in the order
/// they were shown, whatever brings another window forward: a window given the keyboard, a copy
/// started later calling the program to the front, another program. A window manager stacks a
/// dialog over the window it belongs to; without one (a till's computer may run the program
/// alone on its X server) windows are stacked only as programs ask, and a window raised over its
/// dialog would take every click the dialog waits for. So while it lives, each time one of the
/// program's windows is restacked or shown, it looks at the X server's stacking once the event
/// has been read, and raises the dialogs again in their order when another window stands above
/// one of them. Where a window manager holds the windows (they are not the root window's own
/// children) it leaves the stacking to it.
class DialogsInFront {
 public:
  explicit DialogsInFront(const OpenModalDialogs& dialogs);
  ~DialogsInFront();
  DialogsInFront(const DialogsInFront&) = delete;
  DialogsInFront& operator=(const DialogsInFront&) = delete;

  /// A window was restacked or shown: the stacking is looked at from the event loop, once
  /// however many such events came meanwhile.
  void restacked();

 private:
  void keepInFront();

  const OpenModalDialogs& dialogs_;
  wxEvtHandler calls_;  // its calls are dropped with it
  bool lookPending_ = false;
};

}  // namespace monitor
