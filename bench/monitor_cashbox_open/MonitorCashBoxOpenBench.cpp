// monitor_cashbox_open_bench shop [runs] [openings] [queues] [program ...]
// How long a click on "Caja" takes to show the cash box in the real tessivane, and the CPU time
// the program spends on it: each program given (this build's when none is; an older build's to
// compare) on a fresh folder of its own (MonitorProgram) in MANUAL, on a copy of the database of
// `shop` (a folder cashbox_bench wrote its shop into: 500 closed days and an open period of
// 20,007 rows), with `queues` orders queued (lengths separated by commas, default 20,5000,20000),
// its window on the X display of the environment (run it under xvfb-run). The moment the main
// window first shows the queue's first order (the queue's measuring just begun, where the queue
// is longer than the grid's page) it clicks "Caja", as a cashier at the first show, then
// `openings` - 1 times more (7 unless told), each a second after the cash box before was closed
// (the window manager's close request). Each click is timed to the first look at the screen that
// shows a window of the program's other than the main one, drawn (the middle line of its upper
// half no longer of one colour); its CPU time is what the program's threads used from the click
// to then. Each program and queue length is a side, in a fresh process, the sides' order
// alternating from run to run (3 runs unless told). It gives the first opening's time and CPU
// time, and the later ones' medians.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/MonitorProgram.h"
#include "bench/support/ProgramWindows.h"
#include "bench/support/SideBySide.h"
#include "monitor/foundation/Database.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kLimit{60};
constexpr std::chrono::milliseconds kLookEvery{2};
constexpr std::chrono::seconds kBetweenOpenings{1};
// "Caja" in the footer, from the main window's bottom-right corner (its buttons keep their
// designed sizes), in pixels at 15 twips a pixel.
constexpr int kCajaFromRight = 385;
constexpr int kCajaFromBottom = 40;
// A window taller than this is a window of the program's, not a tip.
constexpr int kLeastHeight = 100;

// A side's figures: the first opening's time and CPU time, then the later ones' medians, in seconds.
enum Figure : std::size_t { kFirst, kFirstCpu, kLater, kLaterCpu };

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// One opening's time and the CPU time the program used for it.
struct Opening {
  double seconds = 0;
  double cpu = 0;
};

// The program's windows, and the clicks and close requests a cashier and a window manager give.
class Screen {
 public:
  explicit Screen(pid_t pid) : pid_(pid) {}

  /// Its windows of some size, the widest (the main window) first.
  std::vector<ShownWindow> shown() { return windows_.of(pid_, kLeastHeight); }

  /// Whether the window shows something drawn: the middle line of its upper half not of one colour.
  bool drawn(const ShownWindow& window) { return windows_.lineVaried(window, window.height / 4, window.width); }

  void waitForFirstOrder() { windows_.waitForFirstOrder(pid_); }

  void click(int x, int y) {
    Display* display = windows_.display();
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
  }

  /// Asks the window to close as a window manager does.
  void close(Window window) { windows_.askToClose(window); }

 private:
  ProgramWindows windows_;
  pid_t pid_;
};

// Waits until `done` holds; throws naming `what` when it has not within the limit.
void waitUntil(const std::function<bool()>& done, const char* what) {
  const Clock::time_point limit = Clock::now() + kLimit;
  while (!done()) {
    if (Clock::now() > limit) throw std::runtime_error(std::string("timed out waiting for ") + what);
    std::this_thread::sleep_for(kLookEvery);
  }
}

// One opening: a click on "Caja" timed until the cash box shows drawn, then closed.
Opening openCashBox(Screen& screen, const ShownWindow& main, pid_t pid) {
  const double cpuBefore = runningThreadsCpuSeconds(pid);
  const Clock::time_point clicked = Clock::now();
  screen.click(main.x + main.width - kCajaFromRight, main.y + main.height - kCajaFromBottom);
  std::optional<ShownWindow> box;
  waitUntil(
      [&] {
        for (const ShownWindow& placed : screen.shown()) {
          if (placed.window != main.window && screen.drawn(placed)) box = placed;
        }
        return box.has_value();
      },
      "the cash box");
  const Opening opening{seconds(Clock::now() - clicked), runningThreadsCpuSeconds(pid) - cpuBefore};
  screen.close(box->window);
  waitUntil([&] { return screen.shown().size() == 1; }, "the cash box to close");
  return opening;
}

SideFigures side(const fs::path& program, const fs::path& shop, int openings, int orders) {
  try {
    MonitorProgram monitor("MANUAL");
    fs::create_directories(monitor.home());
    fs::copy_file(shop / "Tessivan2.mdb", monitor.database());
    {
      Database database;
      database.open(monitor.database(), Database::OpenMode::ExistingFile, std::chrono::seconds(10));
      queueOrders(database, orders, false);
      database.close();
    }
    monitor.start(program);
    Screen screen(monitor.pid());
    screen.waitForFirstOrder();
    const std::vector<ShownWindow> windows = screen.shown();
    if (windows.size() != 1) throw std::runtime_error("a window besides the main one at the first show");
    const ShownWindow main = windows.front();
    const Opening first = openCashBox(screen, main, monitor.pid());
    std::vector<double> later;
    std::vector<double> laterCpu;
    for (int opening = 1; opening < openings; ++opening) {
      std::this_thread::sleep_for(kBetweenOpenings);
      const Opening next = openCashBox(screen, main, monitor.pid());
      later.push_back(next.seconds);
      laterCpu.push_back(next.cpu);
    }
    return {first.seconds, first.cpu, spreadOf(later).median, spreadOf(laterCpu).median};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_cashbox_open_bench: %s\n", error.what());
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s shop [runs] [openings] [orders,orders,...] [program ...]\n", argv[0]);
    return 2;
  }
  const fs::path shop = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const int openings = argc > 3 ? std::atoi(argv[3]) : 8;
  const std::vector<int> queues = numberList(argc > 4 ? argv[4] : "20,5000,20000");
  std::vector<fs::path> programs(argv + std::min(argc, 5), argv + argc);
  if (programs.empty()) programs.push_back(TESSIVANE_PROGRAM);
  if (!fs::exists(shop / "Tessivan2.mdb") || runs <= 0 || openings < 2 || queues.empty() ||
      std::any_of(queues.begin(), queues.end(), [](int length) { return length < 1; })) {
    std::fprintf(stderr, "usage: %s shop [runs] [openings, at least 2] [orders,orders,...] [program ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::function<SideFigures()>> sides;
  for (const fs::path& program : programs) {
    for (const int orders : queues) {
      sides.push_back([program, shop, openings, orders] { return side(program, shop, openings, orders); });
    }
  }
  std::printf("%d runs, each side a fresh program on a copy of %s, the first click at the first show "
              "(medians [ranges])\n",
              runs, shop.c_str());
  const SideRuns figures = alternate(runs, sides);
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  for (std::size_t program = 0; program < programs.size(); ++program) {
    std::printf("%s\n", programs[program].c_str());
    for (std::size_t queue = 0; queue < queues.size(); ++queue) {
      const std::vector<SideFigures>& runsOfSide = figures[program * queues.size() + queue];
      const Spread first = spreadOf(figure(runsOfSide, kFirst));
      const Spread firstCpu = spreadOf(figure(runsOfSide, kFirstCpu));
      const Spread later = spreadOf(figure(runsOfSide, kLater));
      const Spread laterCpu = spreadOf(figure(runsOfSide, kLaterCpu));
      std::printf("  %6d orders: first click %5.3f [%5.3f-%5.3f] s, %5.1f [%5.1f-%5.1f] CPU-ms; "
                  "later openings %5.3f [%5.3f-%5.3f] s, %5.1f [%5.1f-%5.1f] CPU-ms\n",
                  queues[queue], first.median, first.low, first.high, firstCpu.median * 1e3, firstCpu.low * 1e3,
                  firstCpu.high * 1e3, later.median, later.low, later.high, laterCpu.median * 1e3,
                  laterCpu.low * 1e3, laterCpu.high * 1e3);
    }
  }
  return 0;
}
