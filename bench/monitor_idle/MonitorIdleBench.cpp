// monitor_idle_bench [seconds] [orders] [program]
// The real tessivane program (this build's, or `program`) as a shop runs it all day: its main window on the X display of the
// environment (run it under xvfb-run), the simulated machine, AUTO, the order server listening,
// on a fresh folder of its own. Orders are written into its queue table by another connection,
// as any writer of the table may. Measures, in one run:
// - the CPU seconds per second of the idle monitor with an empty queue, then with `orders`
//   (default 5,000) MANUAL orders queued, each over `seconds` (default 5);
// - the charges per second with 20 orders queued, then with `orders` queued: 19 over the time
//   between the first and the 20th charge, so that the start of the run is left out of both.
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
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

  /// Charges per second between the first and the `charges`th charge recorded from now on.
  double chargeRate(int charges) {
    const std::int64_t before = recorded();
    const Clock::time_point limit = Clock::now() + kChargeLimit;
    Clock::time_point first{};
    for (std::int64_t done = 0; done < charges; done = recorded() - before) {
      if (done >= 1 && first == Clock::time_point{}) first = Clock::now();
      if (Clock::now() > limit) throw std::runtime_error("the monitor charged too slowly to measure");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return (charges - 1) / seconds(Clock::now() - first);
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

}  // namespace

int main(int argc, char** argv) {
  const int measured = argc > 1 ? std::atoi(argv[1]) : 5;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 5000;
  if (measured <= 0 || orders < kShortQueue) {
    std::fprintf(stderr, "usage: %s [seconds] [orders, at least %d] [program]\n", argv[0], kShortQueue);
    return 2;
  }
  try {
    Monitor monitor{argc > 3 ? argv[3] : TESSIVANE_PROGRAM};
    const std::chrono::seconds duration{measured};
    std::printf("idle, AUTO, empty queue:            %.4f CPU-s/s\n", monitor.idleCpu(duration));
    monitor.queue(orders, true);
    std::printf("idle, AUTO, %5d MANUAL orders:     %.4f CPU-s/s\n", orders, monitor.idleCpu(duration));
    monitor.queue(kShortQueue, false);
    const double shortRate = monitor.chargeRate(kShortQueue);
    std::printf("charges, %5d orders queued:        %.2f /s\n", kShortQueue, shortRate);
    monitor.queue(orders, false);
    const double longRate = monitor.chargeRate(kShortQueue);
    std::printf("charges, %5d orders queued:        %.2f /s (%.2fx)\n", orders, longRate, longRate / shortRate);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "monitor_idle_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
