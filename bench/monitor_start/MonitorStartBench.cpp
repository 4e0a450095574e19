// monitor_start_bench [runs] [queues] [program ...]
// How long the real tessivane takes from its start to its main window drawn with the queue in
// it: each program given (this build's when none is; an older build's to compare) in MANUAL, so
// that the queue stays as it is, on a fresh folder of its own (MonitorProgram), with `queues`
// orders queued (lengths separated by commas, default 20,5000,20000). Each program and length
// is a side, in a fresh process, the sides' order alternating from run to run (5 runs unless
// told). A side starts the program once to make its database and ends it, queues the orders,
// then starts it again and times, from the spawn, the first look at its window on the X display
// (run it under xvfb-run) that shows the grid's first order: the middle line of that row, across
// the window's left half (Anular, the date, the ticket), no longer of one colour, as it is before
// the window is drawn and while the grid is empty. It gives that time and the CPU time the
// program had used by then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/MonitorProgram.h"
#include "bench/support/SideBySide.h"
#include "monitor/foundation/Database.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kDrawnLimit{60};
constexpr std::chrono::milliseconds kLookEvery{2};

// The middle of the grid's first order row, from the window's top: the caption band, the status
// band (as high as the mode buttons), the grid's heading row and half an order row, in twips at
// GTK's resolution unless the X resources set one (96 dpi, 15 twips a pixel).
constexpr int kFirstOrderMiddle = (915 + 855 + 450 + 450 / 2) / 15;

// A side's figures.
constexpr std::size_t kDrawnSeconds = 0;
constexpr std::size_t kCpuSeconds = 1;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A window of the display gone between two requests is only not there yet, or any more.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The windows of the X display of the environment, as the X server shows them.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display");
    XSetErrorHandler(ignoreErrors);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
  }
  ~Screen() { XCloseDisplay(display_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  /// Whether a window of process `pid` shows the grid's first order.
  bool showsFirstOrder(pid_t pid) {
    const Window window = shownWindowOf(DefaultRootWindow(display_), pid);
    if (window == None) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return false;
    XImage* line = XGetImage(display_, window, 0, kFirstOrderMiddle, static_cast<unsigned>(attributes.width / 2), 1,
                             AllPlanes, ZPixmap);
    if (!line) return false;
    bool drawn = false;
    const unsigned long first = XGetPixel(line, 0, 0);
    for (int x = 1; x < line->width && !drawn; ++x) drawn = XGetPixel(line, x, 0) != first;
    XDestroyImage(line);
    return drawn;
  }

 private:
  // The viewable window of process `pid` tall enough for the first order row, at or below `window`.
  Window shownWindowOf(Window window, pid_t pid) {
    if (pidOf(window) == pid) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable &&
          attributes.height > kFirstOrderMiddle) {
        return window;
      }
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return None;
    Window found = None;
    for (unsigned int index = 0; index < count && found == None; ++index) found = shownWindowOf(children[index], pid);
    if (children) XFree(children);
    return found;
  }

  long pidOf(Window window) {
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
    const long pid = items == 1 ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    return pid;
  }

  Display* display_;
  Atom pidAtom_;
};

// One side: the program started with `orders` queued, timed until its window shows them.
SideFigures side(const fs::path& program, int orders) {
  try {
    MonitorProgram monitor("MANUAL");
    monitor.makeDatabase(program);
    {
      Database database;
      database.open(monitor.database(), Database::OpenMode::ExistingFile, std::chrono::seconds(10));
      queueOrders(database, orders, false);
      database.close();
    }
    Screen screen;
    const Clock::time_point start = Clock::now();
    monitor.start(program);
    while (!screen.showsFirstOrder(monitor.pid())) {
      if (Clock::now() - start > kDrawnLimit) throw std::runtime_error("the main window showed no order");
      std::this_thread::sleep_for(kLookEvery);
    }
    const double drawn = seconds(Clock::now() - start);
    return {drawn, cpuSeconds(monitor.pid())};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_start_bench: %s\n", error.what());
    return {};
  }
}

std::vector<int> queueLengths(const std::string& list) {
  std::vector<int> lengths;
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) lengths.push_back(std::atoi(item.c_str()));
  return lengths;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::vector<int> queues = queueLengths(argc > 2 ? argv[2] : "20,5000,20000");
  std::vector<fs::path> programs(argv + std::min(argc, 3), argv + argc);
  if (programs.empty()) programs.push_back(TESSIVANE_PROGRAM);
  if (runs <= 0 || queues.empty() || std::any_of(queues.begin(), queues.end(), [](int length) { return length < 1; })) {
    std::fprintf(stderr, "usage: %s [runs] [orders,orders,...] [program ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::function<SideFigures()>> sides;
  for (const fs::path& program : programs) {
    for (const int orders : queues) sides.push_back([program, orders] { return side(program, orders); });
  }
  std::printf("%d runs, each side a fresh program (medians [ranges])\n", runs);
  const SideRuns figures = alternate(runs, sides);
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  for (std::size_t program = 0; program < programs.size(); ++program) {
    std::printf("%s\n", programs[program].c_str());
    for (std::size_t queue = 0; queue < queues.size(); ++queue) {
      const std::vector<SideFigures>& runsOfSide = figures[program * queues.size() + queue];
      const Spread drawn = spreadOf(figure(runsOfSide, kDrawnSeconds));
      const Spread cpu = spreadOf(figure(runsOfSide, kCpuSeconds));
      std::printf("  %6d orders: drawn in %5.3f [%5.3f-%5.3f] s, having used %5.3f [%5.3f-%5.3f] CPU-s\n",
                  queues[queue], drawn.median, drawn.low, drawn.high, cpu.median, cpu.low, cpu.high);
    }
  }
  return 0;
}
