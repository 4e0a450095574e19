/*
 * Drives a wx GTK program under X11 for tests: some helpers hand events straight to wx handlers,
 * while others go through the X server, and all waiting goes through waitFor, which pumps wx
 * pending events and yields between 5 ms sleeps. Native windows are reached through
 * gtk_widget_get_window and their X ids. RestackCount installs a GDK filter that passes every
 * ConfigureNotify to configured(), and configured() counts only its own window.
 */
#include "tests/support/GuiTestHelpers.h"

#include <thread>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace {

wxPoint pointIn(wxWindow* window, wxPoint at) {
  // The default position means the middle of the client area: a 200x80 client area gives (100,
  // 40).
  if (at == wxDefaultPosition) return wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
  return at;
}

GdkFilterReturn countRestacks(GdkXEvent* native, GdkEvent*, gpointer count) {
  const auto* event = static_cast<XEvent*>(native);
  if (event->type == ConfigureNotify) static_cast<RestackCount*>(count)->configured(event->xconfigure.window);
  return GDK_FILTER_CONTINUE;
}

void sendMouse(wxWindow* window, wxEventType type, wxPoint at) {
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetPosition(at);
  event.m_leftDown = type == wxEVT_LEFT_DOWN;
  window->GetEventHandler()->ProcessEvent(event);
}

// The text of the first label among `widget` and what it holds.
std::string labelIn(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  if (!GTK_IS_CONTAINER(widget)) return {};
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  std::string text;
  for (GList* child = children; child && text.empty(); child = child->next) text = labelIn(GTK_WIDGET(child->data));
  g_list_free(children);
  return text;
}

}  // namespace

std::string shownTip() {
  GList* windows = gtk_window_list_toplevels();
  std::string text;
  for (GList* window = windows; window && text.empty(); window = window->next) {
    GtkWidget* widget = GTK_WIDGET(window->data);
    // A tip is a mapped toplevel with the tooltip type hint; the first one whose label has text
    // wins.
    if (gtk_widget_get_mapped(widget) && gtk_window_get_type_hint(GTK_WINDOW(widget)) == GDK_WINDOW_TYPE_HINT_TOOLTIP) {
      text = labelIn(widget);
    }
  }
  g_list_free(windows);
  return text;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with a zero timeout.
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void runPendingEvents(std::chrono::milliseconds during) {
  // A condition that never holds makes waitFor pump events for the whole interval and return
  // false.
  waitFor([] { return false; }, during);
}

void sendClick(wxWindow* window, wxPoint at) {
  at = pointIn(window, at);
  sendMouse(window, wxEVT_LEFT_DOWN, at);
  sendMouse(window, wxEVT_LEFT_UP, at);
}

void simulateClick(wxWindow* window, wxPoint at) {
  wxUIActionSimulator simulator;
  simulator.MouseMove(window->ClientToScreen(pointIn(window, at)));
  runPendingEvents();
  simulator.MouseClick();
  runPendingEvents();
}

void sendWindowManagerClose(wxWindow& window) {
  GdkWindow* native = gtk_widget_get_window(window.GetHandle());
  GdkDisplay* gdkDisplay = gdk_window_get_display(native);
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = GDK_WINDOW_XID(native);
  request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
  // Once the server has answered, the request is among this program's own events.
  XSync(display, False);
  // Both the Xlib queue and GDK's own queue must be empty, or the close request may not yet have
  // reached wx.
  waitFor([&] { return XPending(display) == 0 && !gdk_display_has_pending(gdkDisplay); });
  wxTheApp->ProcessPendingEvents();
}

std::vector<wxWindow*> stackedWindows() {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XSync(display, False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  std::vector<wxWindow*> stacked;
  // The outer loop follows the X stacking order, lowest first, so the result keeps that order;
  // windows without a GdkWindow are skipped.
  for (unsigned index = 0; index < count; ++index) {
    for (wxWindow* window : wxTopLevelWindows) {
      GdkWindow* native = gtk_widget_get_window(window->GetHandle());
      if (native && window->IsShown() && GDK_WINDOW_XID(native) == children[index]) stacked.push_back(window);
    }
  }
  if (children) XFree(children);
  return stacked;
}

void raiseFromAnotherProgram(wxWindow& window) {
  // A second connection to the same display makes the raise come from a separate X client rather
  // than from this program's own connection.
  Display* other = XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())));
  XRaiseWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle())));
  XCloseDisplay(other);  // which sends the request first
}

RestackCount::RestackCount(wxWindow& window) : window_(GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle()))) {
  // A null window installs the filter for every GDK window. The object's address is passed as the
  // filter's data, so the object must stay where it is while the filter is installed; copying is
  // deleted.
  gdk_window_add_filter(nullptr, countRestacks, this);
}

RestackCount::~RestackCount() { gdk_window_remove_filter(nullptr, countRestacks, this); }
