// orderserver_bench [tills] [orders per till] [runs] [idle connections]
// Tessivane's order server end to end: tills on loopback each send their orders one after the
// other, waiting for each reply, while the queue processor runs its passes with the machine
// disconnected. An order counts once its "OK|Added" is back, which comes only after its row was
// committed. The same again with connections that say nothing held open before the tills
// connect (500 unless told, opened at once; beyond the connection limit, 64, each takes the place
// of one that has had its first second, so the server takes them in a few seconds, which is
// printed too; then each till takes the place of one).
// Beside them, SQLite's own rate of as many one-row inserts, each committed on its own
// with synchronous=FULL, on the same schema and file system: the floor one till at a time
// stands on (the server commits together the orders of tills that wait together, so many tills
// can pass it).
// Each side runs in a fresh process and a fresh folder, their order alternating from run to
// run (3 runs unless told); besides the rates, each prints the CPU time its serving thread
// spent per order, which the disk's syncs do not blur.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "bench/support/SideBySide.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/machine/MachineClients.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/orders/OrderServer.h"
#include "monitor/orders/dades.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/WorkingMode.h"
#include "platform/Sockets.h"
#include "tests/fakes/HeadlessMainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// One till: its orders, one at a time; false when a reply is not "OK|Added".
bool sendOrders(std::uint16_t port, int till, int orders) {
  std::string error;
  int socket = platform::connectTcp("127.0.0.1", port, std::chrono::seconds(10), &error);
  if (socket < 0) return false;
  bool allAdded = true;
  char reply[64];
  for (int order = 0; order < orders && allAdded; ++order) {
    const std::string request = "C|B" + std::to_string(till) + "-" + std::to_string(order) + "|" +
                                std::to_string(1000 + order) + "|x|" + std::to_string(till) + "|TPV";
    const ssize_t length = platform::sendAll(socket, request) ? ::recv(socket, reply, sizeof reply, 0) : -1;
    allAdded = length > 0 && std::string(reply, static_cast<std::size_t>(length)) == "OK|Added";
  }
  platform::shutdownAndClose(socket);
  return allAdded;
}

// How many connections the order server of this process has taken so far, as its day log says.
int connectionsTaken() {
  int taken = 0;
  const std::filesystem::path logs = std::filesystem::path(std::getenv("TESSIVANE_HOME")) / "Debug";
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(logs)) {
    if (!entry.path().string().ends_with("_Fast.log")) continue;
    std::ifstream log(entry.path());
    for (std::string line; std::getline(log, line);) taken += line.find(" CONECTADA ") != std::string::npos;
  }
  return taken;
}

// Connections that say nothing, opened at once and held open while this object lives; it is
// made once the server has taken them all.
class IdleConnections {
 public:
  IdleConnections(std::uint16_t port, int count) {
    const Clock::time_point start = Clock::now();
    int opened = 0;
    for (int connection = 0; connection < count; ++connection) {
      sockets_.push_back(platform::connectTcp("127.0.0.1", port, std::chrono::seconds(10)));
      opened += sockets_.back() >= 0 ? 1 : 0;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(1);
    while (connectionsTaken() < opened && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    intake_ = seconds(Clock::now() - start);
  }
  ~IdleConnections() {
    for (int& socket : sockets_) platform::shutdownAndClose(socket);
  }
  IdleConnections(const IdleConnections&) = delete;
  IdleConnections& operator=(const IdleConnections&) = delete;

  /// From the first connection made to the last taken by the server.
  double intakeSeconds() const { return intake_; }

 private:
  std::vector<int> sockets_;
  double intake_ = 0;
};

// A fresh program folder under the system's temporary folder while it lives.
class FreshFolder {
 public:
  FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orderserver-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // The program's start makes the log folder, so the order server's lines are written.
    std::filesystem::create_directory(folder_ / "Debug");
    setenv("TESSIVANE_HOME", folder_.c_str(), 1);
    setenv("MORVANTILE_ROOT", (folder_ / "Morvantile").c_str(), 1);
  }
  ~FreshFolder() { std::filesystem::remove_all(folder_); }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;

 private:
  std::filesystem::path folder_;
};

// The figures of one side: rows (orders) per second, CPU milliseconds per row of the thread
// that served them, and the seconds the server took to take the idle connections in.
enum Figure : std::size_t { kRowsPerSecond, kCpuMillisecondsPerRow, kIntakeSeconds };

// SQLite alone: `rows` one-row inserts into Cola, each its own committed transaction, in a
// database beside the program's, whose table, indexes and triggers (with the log they write) it
// copies.
SideFigures sqliteAlone(int rows) {
  const FreshFolder folder;
  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) return {};
  const std::filesystem::path plain = std::filesystem::path(std::getenv("TESSIVANE_HOME")) / "plain";
  std::filesystem::create_directories(plain);
  Database database;
  database.open(plain / "plain.db", Database::OpenMode::CreateWhenMissing, std::chrono::seconds(1));
  // The tables first, then their indexes and triggers: every page the server's insert writes,
  // this one writes.
  Statement schema = modQZ::ConexionBD().prepare(
      "SELECT sql FROM sqlite_schema WHERE tbl_name IN ('Cola', 'ColaCambios') COLLATE NOCASE AND sql IS NOT NULL "
      "ORDER BY type <> 'table'");
  while (schema.step()) database.execute(schema.text(0));
  Statement insert = database.prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
      "VALUES ('2025-01-31 14:05:09', ?1, ?2, 'x', 1, 'TPV', '', '', 0)");
  const double cpuBefore = threadCpuSeconds();
  const Clock::time_point start = Clock::now();
  for (int row = 0; row < rows; ++row) {
    database.begin();
    insert.bind(1, 1000 + row).bind(2, "P" + std::to_string(row));
    insert.run();
    insert.reset();
    database.commit();
  }
  const double elapsed = seconds(Clock::now() - start);
  const double cpu = threadCpuSeconds() - cpuBefore;
  modQZ::ConexionBD().close();
  return {rows / elapsed, cpu * 1000.0 / rows, 0};
}

class OrderServerBench : public wxAppConsole {
 public:
  OrderServerBench(int tills, int orders, int idle, SideFigures& figures)
      : tills_(tills), orders_(orders), idle_(idle), figures_(figures) {}
  int OnRun() override;

 private:
  int tills_;
  int orders_;
  int idle_;
  SideFigures& figures_;
};

int OrderServerBench::OnRun() {
  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) return 1;
  installConfiguredMachine();  // never connected
  WorkingMode mode(GlobalVars::configuracio(), modTessivane::UltimoResultado);
  HeadlessMainWindow window(mode);
  QueueProcessor processor(window, mode);
  window.start(processor);  // passes run, but with the machine disconnected nothing is charged
  JournalGroupedCharges groupedCharges;
  dades store(groupedCharges);
  store.Inicialitza();
  OrderServer server(store);
  server.fixPort(0);
  std::string error;
  if (!server.AbrirFast(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::uint16_t port = server.listeningPort();
  std::atomic<int> failedTills{0};
  double cpuBefore = 0;
  Clock::time_point start;
  double intake = 0;
  // The clocks start on the serving thread once the idle connections are in.
  std::thread driver([&] {
    const IdleConnections idle(port, idle_);
    intake = idle.intakeSeconds();
    std::promise<void> started;
    CallAfter([&] {
      cpuBefore = threadCpuSeconds();
      start = Clock::now();
      started.set_value();
    });
    started.get_future().wait();
    std::vector<std::thread> tills;
    for (int till = 0; till < tills_; ++till) {
      tills.emplace_back([&, till] {
        if (!sendOrders(port, till, orders_)) ++failedTills;
      });
    }
    for (std::thread& till : tills) till.join();
    // The loop ends only once this thread is done with the call that wakes it: a loop that ended
    // meanwhile would leave it waiting for ever on the lock of a loop that is gone.
    CallAfter([this, &driver] {
      driver.join();
      ExitMainLoop();
    });
  });
  MainLoop();
  const double elapsed = seconds(Clock::now() - start);
  const double cpu = threadCpuSeconds() - cpuBefore;
  const int orders = tills_ * orders_;
  modQZ::ConexionBD().close();
  installMachineObjectFactory({});
  if (failedTills != 0) {
    std::fprintf(stderr, "some replies were not OK|Added\n");
    return 1;
  }
  figures_ = {orders / elapsed, cpu * 1000.0 / orders, intake};
  return 0;
}

// The order server in this process, on a fresh folder, with `idle` connections that say nothing
// opened before the tills connect.
SideFigures orderServer(int tills, int orders, int idle) {
  const FreshFolder folder;
  SideFigures figures;
  wxApp::SetInstance(new OrderServerBench(tills, orders, idle, figures));
  char name[] = "orderserver_bench";
  char* arguments[] = {name, nullptr};
  int count = 1;
  return wxEntry(count, arguments) == 0 ? figures : SideFigures{};
}

void printRun(int run, const SideFigures& server, const SideFigures& beside, const SideFigures& sqlite) {
  std::printf("run %d (%s first): order server %6.1f orders/s, %5.2f ms CPU an order; beside the idle connections "
              "(taken in %4.1f s) %6.1f orders/s, %5.2f ms CPU an order; SQLite alone %6.1f commits/s, %5.2f ms CPU a "
              "commit; ratio %4.2f\n",
              run + 1, run % 2 == 0 ? "server" : "SQLite", server[kRowsPerSecond], server[kCpuMillisecondsPerRow],
              beside[kIntakeSeconds], beside[kRowsPerSecond], beside[kCpuMillisecondsPerRow], sqlite[kRowsPerSecond],
              sqlite[kCpuMillisecondsPerRow], server[kRowsPerSecond] / sqlite[kRowsPerSecond]);
}

void printRatios(const char* what, const std::vector<SideFigures>& side, const std::vector<SideFigures>& other) {
  const Spread ratio = spreadOf(ratios(side, other, kRowsPerSecond));
  const Spread cpuRatio = spreadOf(ratios(side, other, kCpuMillisecondsPerRow));
  std::printf("%s: rate %4.2f [%4.2f-%4.2f], CPU an order %4.2f [%4.2f-%4.2f] (medians [ranges])\n", what,
              ratio.median, ratio.low, ratio.high, cpuRatio.median, cpuRatio.low, cpuRatio.high);
}

}  // namespace

int main(int argc, char** argv) {
  const int tills = argc > 1 ? std::atoi(argv[1]) : 8;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 250;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const int idle = argc > 4 ? std::atoi(argv[4]) : 500;
  if (tills <= 0 || orders <= 0 || runs <= 0 || idle < 0) {
    std::fprintf(stderr, "usage: orderserver_bench [tills] [orders per till] [runs] [idle connections]\n");
    return 2;
  }
  std::printf("%d tills x %d orders, then beside %d idle connections, %d runs, each side in a fresh process\n", tills,
              orders, idle, runs);
  const SideRuns figures = alternate(runs, {[&] { return orderServer(tills, orders, 0); },
                                            [&] { return orderServer(tills, orders, idle); },
                                            [&] { return sqliteAlone(tills * orders); }});
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const std::vector<SideFigures>& server = figures[0];
  const std::vector<SideFigures>& beside = figures[1];
  const std::vector<SideFigures>& sqlite = figures[2];
  for (int run = 0; run < runs; ++run) printRun(run, server[run], beside[run], sqlite[run]);
  printRatios("order server / SQLite alone", server, sqlite);
  printRatios("beside the idle connections / order server alone", beside, server);
  return 0;
}
