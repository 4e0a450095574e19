// monitor_idle_bench [seconds] [orders] [runs] [program]
// The real tessivane program (this build's, or `program`) as a shop runs it all day: its main
// window on the X display of the environment (run it under xvfb-run), the simulated machine,
// AUTO, the order server listening, on a fresh folder of its own. Orders are written into its
// queue table by another connection, as any writer of the table may. Three sides, each a fresh
// monitor, their order alternating from run to run (3 runs unless told):
// - the short queue: the monitor idle with an empty queue, then 20 orders queued and charged;
// - the long queue: the monitor idle with `orders` (default 5,000) MANUAL orders queued, then
//   `orders` orders queued and charged;
// - the failing database: the monitor idle while 20 queued orders wait and its database cannot
//   be read (a folder stands where its journal goes), then the folder gone and the 20 charged.
// Each gives the idle monitor's CPU seconds per second over `seconds` (default 5), and its
// charges per second, 19 over the time from the first to the 20th charge (so that the start is
// left out), with its CPU milliseconds per charge over the same span.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/SideBySide.h"
#include "monitor/foundation/Database.h"
#include "platform/Sockets.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kSettle{2};
constexpr std::chrono::seconds kChargeLimit{300};
constexpr int kShortQueue = 20;
constexpr int kTimedCharges = 20;

// A side's figures.
constexpr std::size_t kIdleCpu = 0;
constexpr std::size_t kChargesPerSecond = 1;
constexpr std::size_t kCpuMillisecondsPerCharge = 2;

// Every denomination of the simulated machine without a piece: the balance read at the
// connection equals the one stored at the last exit (none), so no message waits for a click.
constexpr int kDenominations[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::uint16_t freeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(probe);
    throw std::runtime_error("no free loopback port");
  }
  ::close(probe);
  return ntohs(address.sin_port);
}

// The monitor's CPU time so far, every thread included.
double cpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The fields after the program's name, which may hold blanks and ends at the last ')'.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int index = 3; index < 14; ++index) fields >> field;
  double user = 0;
  double system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class Monitor {
 public:
  explicit Monitor(const fs::path& program) : folder_(makeFolder()), port_(freeLoopbackPort()) {
    const fs::path home = folder_ / "home";
    fs::create_directories(home / "simulated_machine");
    fs::create_directories(folder_ / "root");
    writeFile(home / "Tessivane.ini",
              "[TESSIVANE]\r\nMODO=AUTO\r\n[CONECTOR]\r\nZEVivePort=" + std::to_string(port_) + "\r\n");
    std::string stock;
    for (const int value : kDenominations) stock += std::to_string(value) + " 0 0\n";
    writeFile(home / "simulated_machine" / "stock", stock);
    start(program);
    waitUntilListening();
    database_.open(home / "Tessivan2.mdb", Database::OpenMode::ExistingFile, std::chrono::seconds(10));
  }

  ~Monitor() {
    database_.close();
    ::kill(pid_, SIGTERM);
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > limit) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  /// CPU seconds per second of the monitor over `duration`, after it settled.
  double idleCpu(std::chrono::seconds duration) {
    std::this_thread::sleep_for(kSettle);
    const double cpu = cpuSeconds(pid_);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(duration);
    return (cpuSeconds(pid_) - cpu) / seconds(Clock::now() - start);
  }

  /// The connector program's busy flag, which holds the queue's passes off while it is on.
  void holdPasses(bool held) {
    const fs::path key = folder_ / "root" / "registry" / "Software" / "Morvantile" / "DEDiraravez";
    fs::create_directories(key);
    writeFile(key / "Activo", held ? "1" : "0");
    std::this_thread::sleep_for(kSettle);
  }

  /// A folder where the database's journal goes: no connection can read the database while it
  /// stands.
  void blockJournal(bool blocked) {
    const fs::path journal = folder_ / "home" / "Tessivan2.mdb-journal";
    if (blocked) {
      fs::create_directory(journal);
    } else {
      fs::remove(journal);
    }
  }

  /// Empties the queue, then queues `orders` orders in one transaction.
  void queue(int orders, bool manual) {
    database_.begin();
    database_.execute("DELETE FROM Cola");
    Statement insert = database_.prepare(
        "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
        "VALUES ('2025-01-31 14:00:00', ?1, ?2, '', 1, 'TPV1', 'V01', 'EFECTIVO', 0, ?3)");
    for (int order = 0; order < orders; ++order) {
      insert.bind(1, 100 + order % 900).bind(2, "B" + std::to_string(order)).bind(3, manual ? 1 : 0);
      insert.run();
      insert.reset();
    }
    database_.commit();
  }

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
        cpuAtFirst = cpuSeconds(pid_);
      }
      if (Clock::now() > limit) throw std::runtime_error("the monitor charged too slowly to measure");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {(charges - 1) / seconds(Clock::now() - first), (cpuSeconds(pid_) - cpuAtFirst) * 1000 / (charges - 1)};
  }

 private:
  static fs::path makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "monitor-idle-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
    return pattern;
  }

  void start(const fs::path& program) {
    std::vector<std::string> environment = {"TESSIVANE_HOME=" + (folder_ / "home").string(),
                                            "MORVANTILE_ROOT=" + (folder_ / "root").string()};
    for (char** variable = environ; *variable; ++variable) {
      const std::string text = *variable;
      if (text.rfind("TESSIVANE_", 0) != 0 && text.rfind("MORVANTILE_ROOT=", 0) != 0) environment.push_back(text);
    }
    std::vector<char*> pointers;
    for (std::string& text : environment) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    const std::string output = (folder_ / "output").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string name = program.string();
    char* arguments[] = {name.data(), nullptr};
    const int error = ::posix_spawn(&pid_, name.c_str(), &actions, nullptr, arguments, pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + name);
  }

  void waitUntilListening() {
    const Clock::time_point limit = Clock::now() + kStartLimit;
    while (Clock::now() < limit) {
      if (::waitpid(pid_, nullptr, WNOHANG) != 0) throw std::runtime_error("tessivane ended at its start");
      int socket = platform::connectTcp("127.0.0.1", port_, std::chrono::seconds(1), nullptr);
      if (socket >= 0) {
        platform::shutdownAndClose(socket);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("tessivane did not open its order server");
  }

  std::int64_t recorded() {
    Statement count = database_.prepare("SELECT count(*) FROM Procesados");
    count.step();
    return count.integer(0);
  }

  fs::path folder_;
  std::uint16_t port_;
  pid_t pid_ = 0;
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
      [](Monitor& monitor) { monitor.blockJournal(false); });
}

void printSide(const char* name, const std::vector<SideFigures>& runs) {
  const Spread idle = spreadOf(figure(runs, kIdleCpu));
  const Spread rate = spreadOf(figure(runs, kChargesPerSecond));
  const Spread cpu = spreadOf(figure(runs, kCpuMillisecondsPerCharge));
  std::printf("%-36s idle %6.4f [%6.4f-%6.4f] CPU-s/s; %5.2f [%5.2f-%5.2f] charges/s, "
              "%5.1f [%5.1f-%5.1f] CPU-ms each\n",
              name, idle.median, idle.low, idle.high, rate.median, rate.low, rate.high, cpu.median, cpu.low, cpu.high);
}

}  // namespace

int main(int argc, char** argv) {
  const int measured = argc > 1 ? std::atoi(argv[1]) : 5;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const fs::path program = argc > 4 ? argv[4] : TESSIVANE_PROGRAM;
  if (measured <= 0 || orders < kTimedCharges || runs <= 0) {
    std::fprintf(stderr, "usage: %s [seconds] [orders, at least %d] [runs] [program]\n", argv[0], kTimedCharges);
    return 2;
  }
  std::printf("%d runs, each side a fresh monitor (medians [ranges])\n", runs);
  const std::chrono::seconds span{measured};
  const SideRuns figures = alternate(runs, {[&] { return queueSide(program, span, 0, kShortQueue); },
                                            [&] { return queueSide(program, span, orders, orders); },
                                            [&] { return failingSide(program, span); }});
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const std::string longName = std::to_string(orders) + " MANUAL, then " + std::to_string(orders) + " queued:";
  printSide("empty queue, then 20 queued:", figures[0]);
  printSide(longName.c_str(), figures[1]);
  printSide("20 waiting, database failing, back:", figures[2]);
  const Spread rate = spreadOf(ratios(figures[1], figures[0], kChargesPerSecond));
  const Spread cpu = spreadOf(ratios(figures[1], figures[0], kCpuMillisecondsPerCharge));
  std::printf("long queue / short queue: charges/s %4.2f [%4.2f-%4.2f], CPU a charge %4.2f [%4.2f-%4.2f]\n",
              rate.median, rate.low, rate.high, cpu.median, cpu.low, cpu.high);
  return 0;
}
