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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/MonitorProgram.h"
#include "bench/support/ProgramWindows.h"
#include "bench/support/SideBySide.h"
#include "monitor/foundation/Database.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A side's figures.
constexpr std::size_t kDrawnSeconds = 0;
constexpr std::size_t kCpuSeconds = 1;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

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
    ProgramWindows windows;
    const Clock::time_point start = Clock::now();
    monitor.start(program);
    windows.waitForFirstOrder(monitor.pid());
    const double drawn = seconds(Clock::now() - start);
    return {drawn, cpuSeconds(monitor.pid())};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_start_bench: %s\n", error.what());
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::vector<int> queues = numberList(argc > 2 ? argv[2] : "20,5000,20000");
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
