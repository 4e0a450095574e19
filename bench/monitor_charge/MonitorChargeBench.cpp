// monitor_charge_bench [runs] [orders] [largest_ratio] [program ...]
// How soon the real tessivane charges a till's order that comes at its first show, beside a long
// queue and beside a short one: each program given (this build's when none is; an older build's
// to compare) in AUTO on a fresh folder of its own (MonitorProgram), its window on the X display
// of the environment (run it under xvfb-run), with `orders` (default 20,000) MANUAL orders queued
// while it was ended on one side, 20 on the other, which it shows and leaves for the cashier. The
// moment its window first shows the queue's first order (a long queue's measuring just begun) a
// till sends one order to its order server, and says nothing more (it does not ask the order's
// state, which would wake the program); another connection reads the program's records until the
// order is charged. Each program and queue is a side, in a fresh process, the sides' order
// alternating from run to run (7 runs unless told). It gives the time from the order's "OK|Added"
// to its charge recorded, and the CPU time the program had used by then; and how many times as
// long the charge beside the long queue took as beside the short one, their medians (and their
// quickest runs). A program for which that is more than `largest_ratio` (2) makes the charge wait
// for the queue's measuring: the benchmark says so and ends with status 1. A ratio, not a
// difference: the measuring a faulty program makes the charge wait for is a few tens of
// milliseconds on a quiet machine and more on a busy one, and so is the charge beside the short
// queue. Their medians, the more runs the surer: a busy machine adds to a run's time by chance,
// and an order that reaches a faulty program late, its measuring under way, waits less.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

constexpr std::chrono::seconds kChargeLimit{60};
constexpr std::chrono::milliseconds kLookEvery{2};
constexpr const char* kOrder = "C|TILL1|1250|A1|1|TPV1|V01|EFECTIVO";
constexpr int kShortQueue = 20;

// A side's figures.
constexpr std::size_t kChargedSeconds = 0;
constexpr std::size_t kCpuSeconds = 1;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

bool charged(Database& database) {
  Statement state = database.prepare("SELECT count(*) FROM Procesados WHERE id1 = 'TILL1' AND estado = 'OK'");
  state.step();
  return state.integer(0) > 0;
}

// The order sent once the program's window shows the queue's first order; the order server may
// not listen yet, and the order then goes as soon as it does.
Clock::time_point sendOrderAtTheFirstShow(MonitorProgram& monitor) {
  ProgramWindows windows;
  windows.waitForFirstOrder(monitor.pid());
  monitor.waitUntilListening();
  const std::string reply = monitor.ask(kOrder);
  if (reply != "OK|Added") throw std::runtime_error("the order server answered " + reply);
  return Clock::now();
}

// One side: the program started beside `orders` MANUAL orders, a till's order sent at its first show.
SideFigures side(const fs::path& program, int orders) {
  try {
    MonitorProgram monitor("AUTO");
    monitor.makeDatabase(program);
    Database database;
    database.open(monitor.database(), Database::OpenMode::ExistingFile, std::chrono::seconds(10));
    queueOrders(database, orders, true);
    monitor.start(program);
    const Clock::time_point added = sendOrderAtTheFirstShow(monitor);
    while (!charged(database)) {
      if (Clock::now() - added > kChargeLimit) throw std::runtime_error("the order was not charged");
      std::this_thread::sleep_for(kLookEvery);
    }
    const double chargedAfter = seconds(Clock::now() - added);
    const double cpu = cpuSeconds(monitor.pid());
    database.close();
    return {chargedAfter, cpu};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_charge_bench: %s\n", error.what());
    return {};
  }
}

void printSide(int orders, const std::vector<SideFigures>& runs) {
  const Spread chargedAfter = spreadOf(figure(runs, kChargedSeconds));
  const Spread cpu = spreadOf(figure(runs, kCpuSeconds));
  std::printf("  beside %6d orders: charged %5.3f [%5.3f-%5.3f] s after it was added, the program having used %5.3f "
              "[%5.3f-%5.3f] CPU-s\n",
              orders, chargedAfter.median, chargedAfter.low, chargedAfter.high, cpu.median, cpu.low, cpu.high);
}


}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 20000;
  const double largestRatio = argc > 3 ? std::atof(argv[3]) : 2.0;
  std::vector<fs::path> programs(argv + std::min(argc, 4), argv + argc);
  if (programs.empty()) programs.push_back(TESSIVANE_PROGRAM);
  if (runs <= 0 || orders < 1 || !(largestRatio > 0)) {
    std::fprintf(stderr, "usage: %s [runs] [orders] [largest_ratio] [program ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::function<SideFigures()>> sides;
  for (const fs::path& program : programs) {
    sides.push_back([program, orders] { return side(program, orders); });
    sides.push_back([program] { return side(program, kShortQueue); });
  }
  std::printf("%d runs, each side a fresh program beside %d or %d MANUAL orders, the till's order sent at its "
              "first show (medians [ranges])\n",
              runs, orders, kShortQueue);
  const SideRuns figures = alternate(runs, sides);
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  bool waited = false;
  for (std::size_t program = 0; program < programs.size(); ++program) {
    const std::vector<SideFigures>& longQueue = figures[2 * program];
    const std::vector<SideFigures>& shortQueue = figures[2 * program + 1];
    std::printf("%s\n", programs[program].c_str());
    printSide(orders, longQueue);
    printSide(kShortQueue, shortQueue);
    const Spread longCharge = spreadOf(figure(longQueue, kChargedSeconds));
    const Spread shortCharge = spreadOf(figure(shortQueue, kChargedSeconds));
    const double ratio = longCharge.median / shortCharge.median;
    const bool over = ratio > largestRatio;
    std::printf("  beside the long queue the charge took %4.2f times as long, their medians (their quickest runs "
                "%4.2f): %s %.2f times\n",
                ratio, longCharge.low / shortCharge.low,
                over ? "it waits for the queue's measuring, more than" : "within", largestRatio);
    waited = waited || over;
  }
  return waited ? 1 : 0;
}
