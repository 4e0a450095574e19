/*
 * Finds a process's windows on the X display and watches or answers them, for benchmarks that time
 * the tessivane window. of walks the window tree from the root through collect, which matches
 * windows by their _NET_WM_PID property, and sorts them widest first. showsFirstOrder and
 * answerBox build on that list: the first samples a row of pixels, the second sends a close
 * request to the narrowest window. The constructor opens the display connection and interns the
 * pid atom once, and every call shares both.
 */
#include "bench/support/ProgramWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Windows can vanish between two requests, and Xlib's default handler would end the process on the
// errors that follow. This handler ignores them, so the request simply fails.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The middle of the grid's first order row, from the window's top: the caption band, the status
// band (as high as the mode buttons), the grid's heading row and half an order row, in twips at
// GTK's resolution unless the X resources set one (96 dpi, 15 twips a pixel).
constexpr int kFirstOrderMiddle = (915 + 855 + 450 + 450 / 2) / 15;
// A window taller than this is a box of the program's, not a tip.
constexpr int kBoxLeastHeight = 100;

}  // namespace

ProgramWindows::ProgramWindows() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("no X display");
  // The handler is set for the whole process, covering every display connection it opens.
  XSetErrorHandler(ignoreErrors);
  pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
}

ProgramWindows::~ProgramWindows() { XCloseDisplay(display_); }

std::vector<ShownWindow> ProgramWindows::of(pid_t pid, int height) {
  std::vector<ShownWindow> found;
  collect(DefaultRootWindow(display_), pid, height, found);
  // stable_sort keeps windows of equal width in the order collect found them.
  std::stable_sort(found.begin(), found.end(),
                   [](const ShownWindow& a, const ShownWindow& b) { return a.width > b.width; });
  return found;
}

bool ProgramWindows::lineVaried(const ShownWindow& shown, int y, int width) {
  XImage* line = XGetImage(display_, shown.window, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  // No image, as when the window is gone, counts as a line of one colour.
  if (!line) return false;
  bool varied = false;
  const unsigned long first = XGetPixel(line, 0, 0);
  // The loop stops at the first pixel that differs from the one at x 0.
  for (int x = 1; x < line->width && !varied; ++x) varied = XGetPixel(line, x, 0) != first;
  XDestroyImage(line);
  return varied;
}

bool ProgramWindows::showsFirstOrder(pid_t pid) {
  // kFirstOrderMiddle is (915 + 855 + 450 + 225) / 15 = 163 pixels, so only windows taller than
  // 163 count, and the widest of them is taken as the main window.
  const std::vector<ShownWindow> shown = of(pid, kFirstOrderMiddle);
  return !shown.empty() && lineVaried(shown.front(), kFirstOrderMiddle, shown.front().width / 2);
}

void ProgramWindows::waitForFirstOrder(pid_t pid) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!showsFirstOrder(pid)) {
    if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("the main window showed no order");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ProgramWindows::askToClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  // XSendEvent only queues the request; XFlush sends it now.
  XFlush(display_);
}

void ProgramWindows::answerBox(pid_t pid) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::vector<ShownWindow> shown;
  // Waits for at least two windows taller than kBoxLeastHeight, the main one and the box. The list
  // is widest first, so back() is the narrowest, which is taken as the box.
  while ((shown = of(pid, kBoxLeastHeight)).size() < 2) {
    if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("no box showed");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  askToClose(shown.back().window);
}

void ProgramWindows::collect(Window window, pid_t pid, int height, std::vector<ShownWindow>& found) {
  XWindowAttributes attributes{};
  // A matching window is taken whole and its children are not searched, so its inner windows are
  // never listed beside it.
  if (pidOf(window) == pid && XGetWindowAttributes(display_, window, &attributes) &&
      attributes.map_state == IsViewable && attributes.height > height) {
    ShownWindow shown{window, 0, 0, attributes.width, attributes.height};
    Window child = None;
    // Translates the window's origin into root coordinates for x and y.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &shown.x, &shown.y, &child);
    found.push_back(shown);
    return;
  }
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree fails for a window that has gone meanwhile, and that branch is then skipped.
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
  for (unsigned int index = 0; index < count; ++index) collect(children[index], pid, height, found);
  if (children) XFree(children);
}

long ProgramWindows::pidOf(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) != Success ||
      !data) {
    return 0;
  }
  // Xlib hands format-32 property data to the client as an array of long. A property with any
  // other item count gives 0, as a window without the property does.
  const long pid = items == 1 ? *reinterpret_cast<long*>(data) : 0;
  XFree(data);
  return pid;
}
