#include "monitor/foundation/dialogs/DialogsInFront.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

#include "monitor/foundation/dialogs/OpenModalDialogs.h"

namespace monitor {

namespace {

// Every event the program reads from the X server passes here first.
GdkFilterReturn onEvent(GdkXEvent* event, GdkEvent*, gpointer watch) {
  const int type = static_cast<XEvent*>(event)->type;
  if (type == ConfigureNotify || type == MapNotify) static_cast<DialogsInFront*>(watch)->restacked();
  return GDK_FILTER_CONTINUE;
}

// The shown top-level window's own window on the X server, or none.
GdkWindow* shownNative(wxWindow& window) {
  GtkWidget* widget = window.GetHandle();  // the system's message box has one only while shown
  GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
  return native && gdk_window_is_viewable(native) ? native : nullptr;
}

bool holds(const std::vector<Window>& windows, Window window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The shown dialogs' windows, in the order they were shown, each once: a file chooser is counted
// twice, its showing running the plain dialog's, which is counted too.
std::vector<Window> shownDialogs(const OpenModalDialogs& dialogs) {
  std::vector<Window> shown;
  for (wxDialog* dialog : dialogs.shown()) {
    GdkWindow* native = shownNative(*dialog);
    if (native && !holds(shown, GDK_WINDOW_XID(native))) shown.push_back(GDK_WINDOW_XID(native));
  }
  return shown;
}

// The program's shown windows (the dialogs and its top-level windows) among the root window's
// children, the lowest first.
std::vector<Window> programStacking(Display* display, const std::vector<Window>& dialogs) {
  std::vector<Window> program = dialogs;
  for (wxWindow* window : wxTopLevelWindows) {
    if (GdkWindow* native = shownNative(*window)) program.push_back(GDK_WINDOW_XID(native));
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return {};
  std::vector<Window> stacked;
  for (unsigned index = 0; index < count; ++index) {
    if (holds(program, children[index])) stacked.push_back(children[index]);
  }
  if (children) XFree(children);
  return stacked;
}

}  // namespace

DialogsInFront::DialogsInFront(const OpenModalDialogs& dialogs) : dialogs_(dialogs) {
  gdk_window_add_filter(nullptr, onEvent, this);
}

DialogsInFront::~DialogsInFront() { gdk_window_remove_filter(nullptr, onEvent, this); }

void DialogsInFront::restacked() {
  if (lookPending_ || !dialogs_.any()) return;
  lookPending_ = true;
  calls_.CallAfter([this] {
    lookPending_ = false;
    keepInFront();
  });
}

// The dialogs, in their order, must be the program's topmost windows.
void DialogsInFront::keepInFront() {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const std::vector<Window> dialogs = shownDialogs(dialogs_);
  const std::vector<Window> stacked = programStacking(display, dialogs);
  if (!std::all_of(dialogs.begin(), dialogs.end(), [&stacked](Window dialog) { return holds(stacked, dialog); })) {
    return;  // a window manager's frames hold them
  }
  if (std::equal(dialogs.rbegin(), dialogs.rend(), stacked.rbegin())) return;
  for (const Window dialog : dialogs) XRaiseWindow(display, dialog);
  XFlush(display);
}

}  // namespace monitor
