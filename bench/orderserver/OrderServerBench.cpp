// orderserver_bench [tills] [orders per till]
// Tessivane's order server end to end: tills on loopback each send their orders one after the
// other, waiting for each reply, while the queue processor runs its passes with the machine
// disconnected. An order counts once its "OK|Added" is back, which comes only after its row was
// committed. Beside it, in the same run and on the same file system, SQLite's own rate of
// one-row inserts each committed on its own with synchronous=FULL, on the same schema: the
// floor the server stands on.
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

// SQLite alone: `rows` one-row inserts into Cola, each its own committed transaction.
double sqliteRowsPerSecond(int rows) {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("TESSIVANE_HOME")) / "plain";
  std::filesystem::create_directories(folder);
  Database database;
  const std::filesystem::path file = folder / "plain.db";
  database.open(file, Database::OpenMode::CreateWhenMissing, std::chrono::seconds(1));
  Statement schema = modQZ::ConexionBD().prepare("SELECT sql FROM sqlite_schema WHERE name = 'Cola' COLLATE NOCASE");
  schema.step();
  database.execute(schema.text(0));
  database.execute("CREATE INDEX Cola_id ON Cola (id1, id2)");
  Statement insert = database.prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
      "VALUES ('2025-01-31 14:05:09', ?1, ?2, 'x', 1, 'TPV', '', '', 0)");
  const Clock::time_point start = Clock::now();
  for (int row = 0; row < rows; ++row) {
    database.begin();
    insert.bind(1, 1000 + row).bind(2, "P" + std::to_string(row));
    insert.run();
    insert.reset();
    database.commit();
  }
  return rows / seconds(Clock::now() - start);
}

class OrderServerBench : public wxAppConsole {
 public:
  bool OnInit() override;
  int OnRun() override;

 private:
  int tills_ = 8;
  int orders_ = 250;
};

bool OrderServerBench::OnInit() {
  if (argc > 1) tills_ = std::atoi(argv[1].c_str());
  if (argc > 2) orders_ = std::atoi(argv[2].c_str());
  return tills_ > 0 && orders_ > 0;
}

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
  const int orders = tills_ * orders_;
  const double plain = sqliteRowsPerSecond(orders);
  std::printf("order server: %d tills x %d orders in %.2f s: %.0f orders/s end to end%s\n", tills_, orders_, elapsed,
              orders / elapsed, failedTills ? " (some replies were not OK|Added)" : "");
  std::printf("SQLite alone: %.0f one-row commits/s (synchronous=FULL, same schema and file system)\n", plain);
  modQZ::ConexionBD().close();
  installMachineObjectFactory({});
  return failedTills == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's folder is a fresh one under the system's temporary folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "orderserver-bench-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  setenv("TESSIVANE_HOME", folder.c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  wxApp::SetInstance(new OrderServerBench);
  const int status = wxEntry(argc, argv);
  std::filesystem::remove_all(folder);
  return status;
}
