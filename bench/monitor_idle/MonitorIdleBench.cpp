// monitor_idle_bench [seconds] [orders] [runs] [program ...]
// The real tessivane program (this build's, or each `program` given: older builds beside it to
// compare, every side of every program alternating in one run) as a shop runs it all day: its main
// window on the X display of the environment (run it under xvfb-run), the simulated machine,
// AUTO, the order server listening, on a fresh folder of its own. Orders are written into its
// queue table by another connection, as any writer of the table may. Three sides, each a fresh
// monitor, their order alternating from run to run (3 runs unless told):
// - the short queue: the monitor idle with an empty queue, then 20 orders queued and charged;
// - the long queue: the monitor idle with `orders` (default 5,000) MANUAL orders queued, then
//   `orders` orders queued and charged;
// - the failing database: the monitor idle while 20 queued orders wait and its database cannot
//   be read (a folder stands where its journal goes), then the folder gone, the box that told the
//   cashier of the failure answered (no charge starts while it waits) and the 20 charged.
// Each gives the idle monitor's CPU seconds per second over `seconds` (default 5), and its
// charges per second, 19 over the time from the first to the 20th charge (so that the start is
// left out), with its CPU milliseconds per charge over the same span. Beside the first program,
// each other's CPU a charge over the first's, run by run. A fourth side, the monitor beside
// `orders` MANUAL orders, gives its CPU milliseconds for each commit of another connection that
// leaves the queue's count, highest id and total as they were: one that edits an order's seller
// (which its grid must show), one that makes the same orders' second ID the widest of its column,
// out of sight by default (which must cost no more than the seller's), and one that writes
// beside the queue.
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

constexpr std::chrono::seconds kSettle{2};
constexpr std::chrono::seconds kChargeLimit{300};
constexpr int kShortQueue = 20;
constexpr int kTimedCharges = 20;
constexpr int kTimedCommits = 10;
// Long enough for the slowest program to be done with a commit before the next comes.
constexpr std::chrono::milliseconds kCommitsApart{400};

// Each program's sides: the short queue, the long queue, the failing database, the commits.
constexpr std::size_t kSides = 4;

// A side's figures.
constexpr std::size_t kIdleCpu = 0;
constexpr std::size_t kChargesPerSecond = 1;
constexpr std::size_t kCpuMillisecondsPerCharge = 2;
// The commits' side's figures.
constexpr std::size_t kCpuPerSellerEdit = 0;
constexpr std::size_t kCpuPerWidestHiddenEdit = 1;
constexpr std::size_t kCpuPerCommitBeside = 2;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The monitor in AUTO, listening, and a connection of its own to its database.
class Monitor {
 public:
  explicit Monitor(const fs::path& program) : program_("AUTO") {
    program_.start(program);
    program_.waitUntilListening();
    database_.open(program_.database(), Database::OpenMode::ExistingFile, std::chrono::seconds(10));
  }

  ~Monitor() { database_.close(); }

  /// CPU seconds per second of the monitor over `duration`, after it settled.
  double idleCpu(std::chrono::seconds duration) {
    std::this_thread::sleep_for(kSettle);
    const double cpu = runningThreadsCpuSeconds(program_.pid());
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(duration);
    return (runningThreadsCpuSeconds(program_.pid()) - cpu) / seconds(Clock::now() - start);
  }

  /// The connector program's busy flag, which holds the queue's passes off while it is on.
  void holdPasses(bool held) {
    const fs::path key = program_.registry() / "Software" / "Morvantile" / "DEDiraravez";
    fs::create_directories(key);
    writeFile(key / "Activo", held ? "1" : "0");
    std::this_thread::sleep_for(kSettle);
  }

  /// A folder where the database's journal goes: no connection can read the database while it
  /// stands.
  void blockJournal(bool blocked) {
    const fs::path journal = program_.home() / "Tessivan2.mdb-journal";
    if (blocked) {
      fs::create_directory(journal);
    } else {
      fs::remove(journal);
    }
  }

  /// The monitor's CPU milliseconds for each of kTimedCommits commits of `sql` (its parameter ?1
  /// the commit's number, from 1) made kCommitsApart after one another by another connection,
  /// less what the monitor spends idle (`idleCpu` CPU-s/s) over the same span.
  double cpuPerCommit(const std::string& sql, double idleCpu) {
    Statement commit = database_.prepare(sql);
    const double cpu = runningThreadsCpuSeconds(program_.pid());
    const Clock::time_point start = Clock::now();
    for (int number = 1; number <= kTimedCommits; ++number) {
      commit.bind(1, number).run();
      commit.reset();
      std::this_thread::sleep_for(kCommitsApart);
    }
    const double spent = runningThreadsCpuSeconds(program_.pid()) - cpu - idleCpu * seconds(Clock::now() - start);
    return spent * 1000 / kTimedCommits;
  }

  /// The cashier answers the box that told of the failure, as a window manager's close does.
  void answerBox() { ProgramWindows().answerBox(program_.pid()); }

  /// Empties the queue, then queues `orders` orders in one transaction.
  void queue(int orders, bool manual) { queueOrders(database_, orders, manual); }

  /// Charges per second, and the monitor's CPU milliseconds per charge, between the first and
  /// the `charges`th charge recorded from now on.
  std::pair<double, double> charges(int charges) {
    const std::int64_t before = recorded();
    const Clock::time_point limit = Clock::now() + kChargeLimit;
    Clock::time_point first{};
    double cpuAtFirst = 0;
    for (std::int64_t done = 0; done < charges; done = recorded() - before) {
      if (done >= 1 && first == Clock::time_point{}) {
        first = Clock::now();
        cpuAtFirst = cpuSeconds(program_.pid());
      }
      if (Clock::now() > limit) throw std::runtime_error("the monitor charged too slowly to measure");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {(charges - 1) / seconds(Clock::now() - first),
            (cpuSeconds(program_.pid()) - cpuAtFirst) * 1000 / (charges - 1)};
  }

 private:
  std::int64_t recorded() {
    Statement count = database_.prepare("SELECT count(*) FROM Procesados");
    count.step();
    return count.integer(0);
  }

  MonitorProgram program_;
  Database database_;
};

// One side: a fresh monitor idle once `beforeIdle` has set it up, then charging 20 orders once
// `beforeCharges` has.
SideFigures side(const fs::path& program, std::chrono::seconds measured,
                 const std::function<void(Monitor&)>& beforeIdle, const std::function<void(Monitor&)>& beforeCharges) {
  try {
    Monitor monitor{program};
    beforeIdle(monitor);
    const double idle = monitor.idleCpu(measured);
    beforeCharges(monitor);
    const auto [perSecond, cpuEach] = monitor.charges(kTimedCharges);
    return {idle, perSecond, cpuEach};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_idle_bench: %s\n", error.what());
    return {};
  }
}

// Idle beside `manual` MANUAL orders, then charging from a queue of `queued` orders.
SideFigures queueSide(const fs::path& program, std::chrono::seconds measured, int manual, int queued) {
  return side(
      program, measured, [manual](Monitor& monitor) { monitor.queue(manual, true); },
      [queued](Monitor& monitor) { monitor.queue(queued, false); });
}

// Idle while 20 orders wait and the database cannot be read, then charging them once it can.
SideFigures failingSide(const fs::path& program, std::chrono::seconds measured) {
  return side(
      program, measured,
      [](Monitor& monitor) {
        monitor.holdPasses(true);
        monitor.queue(kShortQueue, false);
        monitor.blockJournal(true);
        monitor.holdPasses(false);
      },
      [](Monitor& monitor) {
        monitor.blockJournal(false);
        monitor.answerBox();
      });
}

// Beside `orders` MANUAL orders: another connection's commits that leave the queue's count,
// highest id and total as they were, edits of a seller of orders all along the queue, edits of
// the same orders' second ID, each longer than any before it, then writes beside the queue.
SideFigures commitsSide(const fs::path& program, std::chrono::seconds measured, int orders) {
  try {
    Monitor monitor{program};
    monitor.queue(orders, true);
    const double idle = monitor.idleCpu(measured);
    const std::string alongTheQueue =
        " WHERE idQZ = (SELECT min(idQZ) FROM Cola) + ?1 * " + std::to_string(orders / (kTimedCommits + 1));
    const double edit = monitor.cpuPerCommit("UPDATE Cola SET vendedor = 'V' || ?1" + alongTheQueue, idle);
    const double widest =
        monitor.cpuPerCommit("UPDATE Cola SET id2 = 'SECOND-' || substr('WWWWWWWWWWWW', 1, ?1)" + alongTheQueue, idle);
    const double beside = monitor.cpuPerCommit("INSERT INTO historial (id, fecha) VALUES ('bench ' || ?1, "
                                               "'2025-01-31 14:00:00')",
                                               idle);
    return {edit, widest, beside};
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_idle_bench: %s\n", error.what());
    return {};
  }
}

void printCommits(int orders, const std::vector<SideFigures>& runs) {
  const Spread edit = spreadOf(figure(runs, kCpuPerSellerEdit));
  const Spread widest = spreadOf(figure(runs, kCpuPerWidestHiddenEdit));
  const Spread beside = spreadOf(figure(runs, kCpuPerCommitBeside));
  const std::string name = "beside " + std::to_string(orders) + " MANUAL, another's commit:";
  std::printf("  %-36s a seller edited %5.1f [%5.1f-%5.1f], a widest second ID %5.1f [%5.1f-%5.1f], a write "
              "beside the queue %5.1f [%5.1f-%5.1f] CPU-ms each\n",
              name.c_str(), edit.median, edit.low, edit.high, widest.median, widest.low, widest.high, beside.median,
              beside.low, beside.high);
}

void printSide(const char* name, const std::vector<SideFigures>& runs) {
  const Spread idle = spreadOf(figure(runs, kIdleCpu));
  const Spread rate = spreadOf(figure(runs, kChargesPerSecond));
  const Spread cpu = spreadOf(figure(runs, kCpuMillisecondsPerCharge));
  std::printf("  %-36s idle %6.4f [%6.4f-%6.4f] CPU-s/s; %5.2f [%5.2f-%5.2f] charges/s, "
              "%5.1f [%5.1f-%5.1f] CPU-ms each\n",
              name, idle.median, idle.low, idle.high, rate.median, rate.low, rate.high, cpu.median, cpu.low, cpu.high);
}

void printRatios(const char* name, const std::vector<SideFigures>& side, const std::vector<SideFigures>& other) {
  const Spread rate = spreadOf(ratios(side, other, kChargesPerSecond));
  const Spread cpu = spreadOf(ratios(side, other, kCpuMillisecondsPerCharge));
  std::printf("  %-36s charges/s %4.2f [%4.2f-%4.2f], CPU a charge %4.2f [%4.2f-%4.2f]\n", name, rate.median,
              rate.low, rate.high, cpu.median, cpu.low, cpu.high);
}

void printCommitRatios(const std::vector<SideFigures>& side, const std::vector<SideFigures>& first) {
  const Spread edit = spreadOf(ratios(side, first, kCpuPerSellerEdit));
  const Spread widest = spreadOf(ratios(side, first, kCpuPerWidestHiddenEdit));
  const Spread beside = spreadOf(ratios(side, first, kCpuPerCommitBeside));
  std::printf("  %-36s a seller edited %4.2f [%4.2f-%4.2f], a widest second ID %4.2f [%4.2f-%4.2f], a write "
              "beside %4.2f [%4.2f-%4.2f]\n",
              "commits' CPU / the first program's:", edit.median, edit.low, edit.high, widest.median, widest.low,
              widest.high, beside.median, beside.low, beside.high);
}

}  // namespace

int main(int argc, char** argv) {
  const int measured = argc > 1 ? std::atoi(argv[1]) : 5;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::vector<fs::path> programs(argv + std::min(argc, 4), argv + argc);
  if (programs.empty()) programs.push_back(TESSIVANE_PROGRAM);
  if (measured <= 0 || orders < kTimedCharges || runs <= 0) {
    std::fprintf(stderr, "usage: %s [seconds] [orders, at least %d] [runs] [program ...]\n", argv[0], kTimedCharges);
    return 2;
  }
  std::printf("%d runs, each side a fresh monitor (medians [ranges])\n", runs);
  const std::chrono::seconds span{measured};
  std::vector<std::function<SideFigures()>> sides;
  for (const fs::path& program : programs) {
    sides.push_back([program, span] { return queueSide(program, span, 0, kShortQueue); });
    sides.push_back([program, span, orders] { return queueSide(program, span, orders, orders); });
    sides.push_back([program, span] { return failingSide(program, span); });
    sides.push_back([program, span, orders] { return commitsSide(program, span, orders); });
  }
  const SideRuns figures = alternate(runs, sides);
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const std::string longName = std::to_string(orders) + " MANUAL, then " + std::to_string(orders) + " queued:";
  for (std::size_t program = 0; program < programs.size(); ++program) {
    const std::vector<SideFigures>& shortQueue = figures[program * kSides];
    const std::vector<SideFigures>& longQueue = figures[program * kSides + 1];
    std::printf("%s\n", programs[program].c_str());
    printSide("empty queue, then 20 queued:", shortQueue);
    printSide(longName.c_str(), longQueue);
    printSide("20 waiting, database failing, back:", figures[program * kSides + 2]);
    printCommits(orders, figures[program * kSides + 3]);
    printRatios("long queue / short queue:", longQueue, shortQueue);
    if (program > 0) {
      printRatios("short queue / the first program's:", shortQueue, figures[0]);
      printRatios("long queue / the first program's:", longQueue, figures[1]);
      printCommitRatios(figures[program * kSides + 3], figures[3]);
    }
  }
  return 0;
}
