#include "monitor/foundation/dialogs/WindowManagerClose.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// The hook every event of the X server passes through as it is read.
#include <X11/Xlibint.h>

#include <utility>
#include <vector>

namespace monitor {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct Hook {
  WireToEvent previous = nullptr;
  std::vector<WindowManagerClose*> watches;
};

Hook& hook() {
  static Hook state;
  return state;
}

// Runs where Xlib queues an event it has read, the display held: it only looks and, for a
// request it takes, leaves it out of the queue.
Bool queueOrTake(Display* display, XEvent* event, xEvent* wire) {
  if (!hook().previous(display, event, wire)) return False;
  if (event->type != ClientMessage || event->xclient.format != 32) return True;
  for (WindowManagerClose* watch : hook().watches) {
    if (watch->take(event->xclient.window, event->xclient.message_type, event->xclient.data.l[0])) return False;
  }
  return True;
}

GdkWindow* nativeOf(wxTopLevelWindow& window) {
  gtk_widget_realize(window.GetHandle());
  return gtk_widget_get_window(window.GetHandle());
}

}  // namespace

WindowManagerClose::WindowManagerClose(wxTopLevelWindow& window, std::function<void()> asked)
    : window_(window), asked_(std::move(asked)) {
  GdkWindow* native = nativeOf(window);
  GdkDisplay* display = gdk_window_get_display(native);
  xid_ = GDK_WINDOW_XID(native);
  protocols_ = gdk_x11_get_xatom_by_name_for_display(display, "WM_PROTOCOLS");
  deleteWindow_ = static_cast<long>(gdk_x11_get_xatom_by_name_for_display(display, "WM_DELETE_WINDOW"));
  // Set once, for the display's life: another conversion may have been chained after it since.
  if (!hook().previous) hook().previous = XESetWireToEvent(GDK_DISPLAY_XDISPLAY(display), ClientMessage, queueOrTake);
  hook().watches.push_back(this);
}

WindowManagerClose::~WindowManagerClose() { std::erase(hook().watches, this); }

bool WindowManagerClose::take(unsigned long window, unsigned long protocol, long request) {
  if (window != xid_ || protocol != protocols_ || request != deleteWindow_) return false;
  // Not from inside the reading of the X server's events: the close may ask a question.
  window_.CallAfter(asked_);
  return true;
}

}  // namespace monitor
