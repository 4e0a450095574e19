// monitor_charge_bench [runs] [orders] [delay_ms] [program ...]
// How soon the real tessivane charges a till's order that comes right after its start: each
// program given (this build's when none is; an older build's to compare) in AUTO on a fresh
// folder of its own (MonitorProgram), its window on the X display of the environment (run it
// under xvfb-run), with `orders` (default 20,000) MANUAL orders queued while it was ended, which
// it shows and leaves for the cashier. `delay_ms` (default 450) after its spawn a till sends one
// order to its order server, and says nothing more (it does not ask the order's state, which
// would wake the program); another connection reads the program's records until the order is
// charged. Each program is a side, in a fresh process, the sides' order alternating from run
// to run (5 runs unless told). It gives the time from the order's "OK|Added" to its charge
// recorded, and the CPU time the program had used by then.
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
#include "bench/support/SideBySide.h"
#include "monitor/foundation/Database.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kChargeLimit{60};
constexpr std::chrono::milliseconds kLookEvery{2};
constexpr const char* kOrder = "C|TILL1|1250|A1|1|TPV1|V01|EFECTIVO";

// A side's figures.
constexpr std::size_t kChargedSeconds = 0;
constexpr std::size_t kCpuSeconds = 1;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

bool charged(Database& database) {
  Statement state = database.prepare("SELECT count(*) FROM Procesados WHERE id1 = 'TILL1' AND estado = 'OK'");
  state.step();
  return state.integer(0) > 0;
}

// The order sent once the program, spawned at `start`, has run `delay`; the order server may not
// listen yet, and the order then goes as soon as it does.
Clock::time_point sendOrder(MonitorProgram& monitor, Clock::time_point start, std::chrono::milliseconds delay) {
  std::this_thread::sleep_until(start + delay);
  monitor.waitUntilListening();
  const std::string reply = monitor.ask(kOrder);
  if (reply != "OK|Added") throw std::runtime_error("the order server answered " + reply);
  return Clock::now();
}

// One side: the program started beside `orders` MANUAL orders, a till's order sent after `delay`.
SideFigures side(const fs::path& program, int orders, std::chrono::milliseconds delay) {
  try {
    MonitorProgram monitor("AUTO");
    monitor.makeDatabase(program);
    Database database;
    database.open(monitor.database(), Database::OpenMode::ExistingFile, std::chrono::seconds(10));
    queueOrders(database, orders, true);
    const Clock::time_point start = Clock::now();
    monitor.start(program);
    const Clock::time_point added = sendOrder(monitor, start, delay);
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

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 20000;
  const int delay = argc > 3 ? std::atoi(argv[3]) : 450;
  std::vector<fs::path> programs(argv + std::min(argc, 4), argv + argc);
  if (programs.empty()) programs.push_back(TESSIVANE_PROGRAM);
  if (runs <= 0 || orders < 0 || delay < 0) {
    std::fprintf(stderr, "usage: %s [runs] [orders] [delay_ms] [program ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::function<SideFigures()>> sides;
  for (const fs::path& program : programs) {
    sides.push_back([program, orders, delay] { return side(program, orders, std::chrono::milliseconds(delay)); });
  }
  std::printf("%d runs, each side a fresh program beside %d MANUAL orders, the till's order sent %d ms after "
              "its start (medians [ranges])\n",
              runs, orders, delay);
  const SideRuns figures = alternate(runs, sides);
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  for (std::size_t program = 0; program < programs.size(); ++program) {
    const Spread chargedAfter = spreadOf(figure(figures[program], kChargedSeconds));
    const Spread cpu = spreadOf(figure(figures[program], kCpuSeconds));
    std::printf("%s\n  charged %5.3f [%5.3f-%5.3f] s after it was added, the program having used %5.3f "
                "[%5.3f-%5.3f] CPU-s\n",
                programs[program].c_str(), chargedAfter.median, chargedAfter.low, chargedAfter.high, cpu.median,
                cpu.low, cpu.high);
  }
  return 0;
}
