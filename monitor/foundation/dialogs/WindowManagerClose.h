#pragma once

#include <functional>

#include <wx/toplevel.h>

namespace monitor {

/// The window manager's requests to close a top-level window, taken as the program reads them
/// from the X server, before GDK, GTK and the toolkit: GTK lets no close request past a modal
/// dialog's hold on the input, and the toolkit closes no window beneath a modal dialog nor one
/// that is off, yet the person asked to close. While it lives, each request runs `asked` from
/// the window's event loop and goes no further. Made with the window, it lives no longer than
/// the window.
class WindowManagerClose {
 public:
  WindowManagerClose(wxTopLevelWindow& window, std::function<void()> asked);
  ~WindowManagerClose();
  WindowManagerClose(const WindowManagerClose&) = delete;
  WindowManagerClose& operator=(const WindowManagerClose&) = delete;

  /// The request is for this window: it is taken.
  bool take(unsigned long window, unsigned long protocol, long request);

 private:
  wxTopLevelWindow& window_;
  std::function<void()> asked_;
  unsigned long xid_;
  unsigned long protocols_;
  long deleteWindow_;
};

}  // namespace monitor
