/*
 * Runs the tessivane program as a child process on a temporary folder of its own, and drives it
 * for benchmarks. The constructor makes the folder, picks a free loopback port and writes the
 * settings and a stock file holding no pieces. start then spawns the program with an environment
 * aimed at that folder, waitUntilListening polls its order server, ask sends it requests, and stop
 * ends it. pid_ is the shared state: zero means there is no child to wait for, and start,
 * waitUntilListening and stop reset it to zero once the child is gone. Free functions write files,
 * fill the order queue and read a process's CPU time from /proc.
 */
#include "bench/support/MonitorProgram.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "monitor/foundation/Database.h"
#include "platform/Sockets.h"

// The calling process's environment, which start walks to pass the child every variable it does
// not override.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// How long waitUntilListening waits for the order server, and how long stop waits after SIGTERM
// before it sends SIGKILL.
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kEndLimit{10};

// Every denomination of the simulated machine, none with a piece.
constexpr int kDenominations[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};

fs::path makeFolder() {
  std::string pattern = (fs::temp_directory_path() / "monitor-program-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so on success pattern holds the path of the folder it
  // created.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
  return pattern;
}

std::uint16_t freeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address has port 0, so bind lets the kernel choose a free port and getsockname
  // reads back which one. The probe is closed before returning, so the program can bind that port
  // itself.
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

}  // namespace

MonitorProgram::MonitorProgram(const std::string& mode) : folder_(makeFolder()), port_(freeLoopbackPort()) {
  fs::create_directories(home() / "simulated_machine");
  fs::create_directories(folder_ / "root");
  // ZEVivePort carries port_, the same port that ask and waitUntilListening connect to.
  writeFile(home() / "Tessivane.ini",
            "[TESSIVANE]\r\nMODO=" + mode + "\r\n[CONECTOR]\r\nZEVivePort=" + std::to_string(port_) + "\r\n");
  std::string stock;
  // One line per denomination: the value, then two zeros, e.g. "500 0 0".
  for (const int value : kDenominations) stock += std::to_string(value) + " 0 0\n";
  writeFile(home() / "simulated_machine" / "stock", stock);
}

MonitorProgram::~MonitorProgram() {
  stop();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void MonitorProgram::start(const fs::path& program) {
  // The folder's variables come first, and the loop below drops every inherited TESSIVANE_
  // variable and MORVANTILE_ROOT, so the child sees each of these once, with this folder's values.
  std::vector<std::string> environment = {"TESSIVANE_HOME=" + home().string(),
                                          "MORVANTILE_ROOT=" + (folder_ / "root").string()};
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (text.rfind("TESSIVANE_", 0) != 0 && text.rfind("MORVANTILE_ROOT=", 0) != 0) environment.push_back(text);
  }
  // pointers aims into the strings of environment, which is not changed after this point, so the
  // pointers stay valid through posix_spawn.
  std::vector<char*> pointers;
  for (std::string& text : environment) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  const std::string output = (folder_ / "output").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Appending keeps the output of every run on this folder, e.g. the run of makeDatabase followed
  // by later starts; stderr is then sent to the same file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string name = program.string();
  char* arguments[] = {name.data(), nullptr};
  const int error = ::posix_spawn(&pid_, name.c_str(), &actions, nullptr, arguments, pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // A zero pid_ makes stop and the destructor find no child.
  if (error != 0) {
    pid_ = 0;
    throw std::runtime_error("cannot start " + name);
  }
}

void MonitorProgram::makeDatabase(const fs::path& program) {
  start(program);
  waitUntilListening();
  stop();
}

void MonitorProgram::waitUntilListening() {
  const Clock::time_point limit = Clock::now() + kStartLimit;
  while (Clock::now() < limit) {
    // A non-zero result means the child has ended and been reaped, or cannot be waited for; either
    // way there is nothing to connect to, and clearing pid_ keeps stop from signalling it.
    if (::waitpid(pid_, nullptr, WNOHANG) != 0) {
      pid_ = 0;
      throw std::runtime_error("tessivane ended at its start");
    }
    // Each try waits at most a second to connect, then 50 ms pass before the next try, until
    // kStartLimit runs out.
    int socket = platform::connectTcp("127.0.0.1", port_, std::chrono::seconds(1), nullptr);
    if (socket >= 0) {
      platform::shutdownAndClose(socket);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("tessivane did not open its order server");
}

std::string MonitorProgram::ask(const std::string& request) {
  int socket = platform::connectTcp("127.0.0.1", port_, std::chrono::seconds(1), nullptr);
  if (socket < 0) throw std::runtime_error("the order server took no connection");
  platform::setReceiveTimeout(socket, std::chrono::seconds(10));
  std::array<char, 256> reply{};
  const bool sent = platform::sendAll(socket, request);
  // The reply is what a single receive brings, at most 256 bytes, within the 10 s timeout. A
  // failed send or an empty read both leave received at 0 and throw.
  const std::size_t received = sent ? platform::receiveSome(socket, reply) : 0;
  platform::shutdownAndClose(socket);
  if (received == 0) throw std::runtime_error("the order server did not answer " + request);
  return std::string(reply.data(), received);
}

void MonitorProgram::stop() {
  // Returns at once when no child runs, so the destructor may call it after an explicit stop.
  if (pid_ == 0) return;
  ::kill(pid_, SIGTERM);
  const Clock::time_point limit = Clock::now() + kEndLimit;
  // Polls every 50 ms. After kEndLimit the child is killed and then waited for with blocking, so
  // it is reaped either way.
  while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Clock::now() > limit) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  pid_ = 0;
}

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  // The stream's state after the write covers both a file that could not be opened and a write
  // that failed.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void queueOrders(Database& database, int orders, bool manual) {
  database.begin();
  database.execute("DELETE FROM Cola");
  Statement insert = database.prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
      "VALUES ('2025-01-31 14:00:00', ?1, ?2, '', 1, 'TPV1', 'V01', 'EFECTIVO', 0, ?3)");
  for (int order = 0; order < orders; ++order) {
    // Amounts run from 100 to 999 and repeat every 900 orders, e.g. order 905 gets 105; each
    // ticket is B followed by the order's index. The statement is reset so it can be reused for
    // the next row.
    insert.bind(1, 100 + order % 900).bind(2, "B" + std::to_string(order)).bind(3, manual ? 1 : 0);
    insert.run();
    insert.reset();
  }
  database.commit();
}

double cpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The fields after the program's name, which may hold blanks and ends at the last ')'.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  // Skips fields 3 to 13, so the two reads below take utime and stime, fields 14 and 15 of the
  // stat line, both counted in clock ticks.
  for (int index = 3; index < 14; ++index) fields >> field;
  double user = 0;
  double system = 0;
  fields >> user >> system;
  // Dividing by the ticks per second gives seconds, e.g. 250 ticks at 100 a second give 2.5 s.
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double runningThreadsCpuSeconds(pid_t pid) {
  std::uint64_t nanoseconds = 0;
  std::error_code gone;  // a thread that ends meanwhile is only not counted
  // Each task directory is one thread, and the first number in its schedstat is the time that
  // thread has run on a CPU, in nanoseconds.
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::uint64_t onCpu = 0;
    if (schedstat >> onCpu) nanoseconds += onCpu;
  }
  return static_cast<double>(nanoseconds) / 1e9;
}
