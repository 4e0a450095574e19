// orderserver_bench [tills] [orders per till] [runs]
// Tessivane's order server end to end: tills on loopback each send their orders one after the
// other, waiting for each reply, while the queue processor runs its passes with the machine
// disconnected. An order counts once its "OK|Added" is back, which comes only after its row was
// committed. Beside it, SQLite's own rate of as many one-row inserts, each committed on its own
// with synchronous=FULL, on the same schema and file system: the floor one till at a time
// stands on (the server commits together the orders of tills that wait together, so many tills
// can pass it).
// Each side runs in a fresh process and a fresh folder, their order alternating from run to
// run (3 runs unless told); besides the rates, each prints the CPU time its serving thread
// spent per order, which the disk's syncs do not blur.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "monitor/queue/MachineClients.h"
#include "monitor/queue/ModTessivane.h"
#include "monitor/queue/OrderServer.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/WorkingMode.h"
#include "monitor/queue/dades.h"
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

// The figures of one side: rows (orders) per second, and CPU milliseconds per row of the
// thread that served them.
enum Figure : std::size_t { kRowsPerSecond, kCpuMillisecondsPerRow };

// SQLite alone: `rows` one-row inserts into Cola, each its own committed transaction, in a
// database beside the program's, whose table and indexes it copies.
SideFigures sqliteAlone(int rows) {
  const FreshFolder folder;
  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) return {};
  const std::filesystem::path plain = std::filesystem::path(std::getenv("TESSIVANE_HOME")) / "plain";
  std::filesystem::create_directories(plain);
  Database database;
  database.open(plain / "plain.db", Database::OpenMode::CreateWhenMissing, std::chrono::seconds(1));
  // The table first, then its indexes: every page the server's insert writes, this one writes.
  Statement schema = modQZ::ConexionBD().prepare(
      "SELECT sql FROM sqlite_schema WHERE tbl_name = 'Cola' COLLATE NOCASE AND sql IS NOT NULL "
      "ORDER BY type = 'index'");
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
  return {rows / elapsed, cpu * 1000.0 / rows};
}

class OrderServerBench : public wxAppConsole {
 public:
  OrderServerBench(int tills, int orders, SideFigures& figures) : tills_(tills), orders_(orders), figures_(figures) {}
  int OnRun() override;

 private:
  int tills_;
  int orders_;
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
  dades store;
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
  std::vector<std::thread> tills;
  const double cpuBefore = threadCpuSeconds();
  const Clock::time_point start = Clock::now();
  for (int till = 0; till < tills_; ++till) {
    tills.emplace_back([&, till] {
      if (!sendOrders(port, till, orders_)) ++failedTills;
    });
  }
  std::thread watcher([&] {
    for (std::thread& till : tills) till.join();
    CallAfter([this] { ExitMainLoop(); });
  });
  MainLoop();
  watcher.join();
  const double elapsed = seconds(Clock::now() - start);
  const double cpu = threadCpuSeconds() - cpuBefore;
  const int orders = tills_ * orders_;
  modQZ::ConexionBD().close();
  installMachineObjectFactory({});
  if (failedTills != 0) {
    std::fprintf(stderr, "some replies were not OK|Added\n");
    return 1;
  }
  figures_ = {orders / elapsed, cpu * 1000.0 / orders};
  return 0;
}

// The order server in this process, on a fresh folder.
SideFigures orderServer(int tills, int orders) {
  const FreshFolder folder;
  SideFigures figures;
  wxApp::SetInstance(new OrderServerBench(tills, orders, figures));
  char name[] = "orderserver_bench";
  char* arguments[] = {name, nullptr};
  int count = 1;
  return wxEntry(count, arguments) == 0 ? figures : SideFigures{};
}

void printRun(int run, const SideFigures& server, const SideFigures& sqlite) {
  std::printf("run %d (%s first): order server %6.1f orders/s, %5.2f ms CPU an order; SQLite alone %6.1f commits/s, "
              "%5.2f ms CPU a commit; ratio %4.2f\n",
              run + 1, run % 2 == 0 ? "server" : "SQLite", server[kRowsPerSecond], server[kCpuMillisecondsPerRow],
              sqlite[kRowsPerSecond], sqlite[kCpuMillisecondsPerRow], server[kRowsPerSecond] / sqlite[kRowsPerSecond]);
}

}  // namespace

int main(int argc, char** argv) {
  const int tills = argc > 1 ? std::atoi(argv[1]) : 8;
  const int orders = argc > 2 ? std::atoi(argv[2]) : 250;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  if (tills <= 0 || orders <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: orderserver_bench [tills] [orders per till] [runs]\n");
    return 2;
  }
  std::printf("%d tills x %d orders, %d runs, each side in a fresh process\n", tills, orders, runs);
  const SideRuns figures =
      alternate(runs, {[&] { return orderServer(tills, orders); }, [&] { return sqliteAlone(tills * orders); }});
  if (!complete(figures)) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const std::vector<SideFigures>& server = figures[0];
  const std::vector<SideFigures>& sqlite = figures[1];
  for (int run = 0; run < runs; ++run) printRun(run, server[run], sqlite[run]);
  const Spread ratio = spreadOf(ratios(server, sqlite, kRowsPerSecond));
  const Spread cpuRatio = spreadOf(ratios(server, sqlite, kCpuMillisecondsPerRow));
  std::printf("order server / SQLite alone: rate %4.2f [%4.2f-%4.2f], CPU an order %4.2f [%4.2f-%4.2f] (medians "
              "[ranges])\n",
              ratio.median, ratio.low, ratio.high, cpuRatio.median, cpuRatio.low, cpuRatio.high);
  return 0;
}
