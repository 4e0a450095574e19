// monitor_foundation_bench [--runs N] [folder]
// Times, on the folder's file system (a fresh temporary folder by default):
// - a registry read, which the queue timer makes every millisecond, beside a plain read of
//   the same file;
// - an order moved from Cola to Procesados in its own transaction, beside a bare insert,
//   delete and commit of the same rows on the same file with the same schema;
// - one password check at the stored iteration count;
// - the start's check of a shop's database after years of sales (CrearBD, whose quick check
//   reads every page), beside a plain read of the same file.
// The two sides of a comparison run in fresh processes, their order alternating from run to
// run (3 runs unless told); each prints the median over the runs of its median and p99, with
// the range of its medians.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/PasswordHash.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Registry.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// One side's figures: the median and the 99th percentile of its rounds, in microseconds.
enum Figure : std::size_t { kMedian, kP99 };

SideFigures timed(int rounds, const std::function<void(int)>& step) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    step(i);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) { return micros[static_cast<std::size_t>(share * static_cast<double>(rounds - 1))]; };
  return {at(0.5), at(0.99)};
}

void report(const char* what, const std::vector<SideFigures>& runs) {
  const Spread median = spreadOf(figure(runs, kMedian));
  std::printf("%-52s median %10.1f us [%8.1f-%8.1f]   p99 %10.1f us\n", what, median.median, median.low, median.high,
              spreadOf(figure(runs, kP99)).median);
}

// Times both sides in alternating fresh processes and prints a line for each.
void compare(int runs, const char* first, const std::function<SideFigures()>& firstSide, const char* second,
             const std::function<SideFigures()>& secondSide) {
  const SideRuns figures = alternate(runs, {firstSide, secondSide});
  if (!complete(figures)) {
    std::printf("%-52s failed\n", first);
    return;
  }
  report(first, figures[0]);
  report(second, figures[1]);
}

void queueOrders(int count) {
  Database& database = modQZ::ConexionBD();
  database.begin();
  for (int i = 0; i < count; ++i) {
    database.prepare("INSERT INTO Cola (fecha, importe, id1, id2, idcaja) VALUES ('2025-01-31 10:00:00', ?1, ?2, 'B', 1)")
        .bind(1, 100 + i)
        .bind(2, std::string("T").append(std::to_string(i)))
        .run();
  }
  database.commit();
}

// Years of a busy shop's sales, booked in one transaction.
void bookSales(int count) {
  Database& database = modQZ::ConexionBD();
  database.begin();
  Statement insert = database.prepare(
      "INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, saldoQZ, estado, id1, id2, "
      "idcaja, terminal, vendedor, formapago, error, idCierre, idcola, usuario) VALUES ('2025-01-31 10:00:00', "
      "'2025-01-31 10:00:00', ?1, ?1, 0, 50000, 'OK', ?2, 'B', 1, 'T1', 'Ana', 'EFECTIVO', '', ?3, ?4, 'ZEVive')");
  for (int i = 0; i < count; ++i) {
    insert.bind(1, 100 + i % 9000).bind(2, std::string("T").append(std::to_string(i))).bind(3, i / 300).bind(4, i);
    insert.run();
    insert.reset();
  }
  database.commit();
}

std::int64_t firstQueued() {
  Statement first = modQZ::ConexionBD().prepare("SELECT min(idQZ) FROM Cola");
  first.step();
  return first.integer(0);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string given;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      given = argv[i];
    }
  }
  std::string pattern = (fs::temp_directory_path() / "monitor-bench-XXXXXX").string();
  const fs::path folder = given.empty() ? fs::path(mkdtemp(pattern.data())) : fs::path(given);
  fs::create_directories(folder);
  setenv("TESSIVANE_HOME", (folder / "program").c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  std::printf("folder: %s, %d runs\n", folder.c_str(), runs);

  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Activo", "0");
  const fs::path flagFile = folder / "Morvantile" / "registry" / "Software" / "Morvantile" / "DEDiraravez" / "Activo";
  std::size_t sink = 0;
  compare(
      runs, "registry read (LeerClave)",
      [&] {
        return timed(20000, [&](int) { sink += modRegistry::LeerClave("Morvantile\\DEDiraravez", "Activo", "0").size(); });
      },
      "plain read of the same file",
      [&] {
        return timed(20000, [&](int) {
          std::ifstream in(flagFile, std::ios::binary);
          std::ostringstream bytes;
          bytes << in.rdbuf();
          sink += bytes.str().size();
        });
      });

  // Every run of both sides moves its own orders; the connection is the children's own.
  constexpr int kOrders = 300;
  modQZ::CrearBD();
  if (!modQZ::AbrirBD()) return 1;
  queueOrders(2 * kOrders * runs);
  modQZ::ConexionBD().close();
  const auto onOwnConnection = [](const std::function<SideFigures(Database&)>& side) {
    if (!modQZ::AbrirBD()) return SideFigures{};
    const SideFigures figures = side(modQZ::ConexionBD());
    modQZ::ConexionBD().close();
    return figures;
  };
  compare(
      runs, "order moved (AñadirColaProcesada in a transaction)",
      [&] {
        return onOwnConnection([](Database& database) {
          return timed(kOrders, [&](int) {
            database.begin();
            modQZ::AñadirColaProcesada("BENCH", static_cast<std::int32_t>(firstQueued()), "OK", 100, 0, 5000, "");
            database.commit();
          });
        });
      },
      "bare insert, delete and commit",
      [&] {
        return onOwnConnection([](Database& database) {
          return timed(kOrders, [&](int) {
            const std::int64_t order = firstQueued();
            database.begin();
            database
                .prepare("INSERT INTO Procesados (fechaQZ, fechaVenta, importeVenta, cobrado, devuelto, estado, id1, "
                         "id2, idcaja, idCierre, saldoQZ, idcola) SELECT '2025-01-31 10:00:00', '2025-01-31 10:00:00', "
                         "importe, importe, 0, 'OK', id1, id2, idcaja, 0, 5000, idQZ FROM Cola WHERE idQZ = ?1")
                .bind(1, order)
                .run();
            database.prepare("DELETE FROM Cola WHERE idQZ = ?1").bind(1, order).run();
            database.commit();
          });
        });
      });

  // Five years of 300 sales a day.
  constexpr int kSales = 5 * 365 * 300;
  if (!modQZ::AbrirBD()) return 1;
  bookSales(kSales);
  modQZ::ConexionBD().close();
  const fs::path database = modQZ::rutaBaseDatos();
  std::printf("%s: %d sales, %.1f MB\n", database.filename().c_str(), kSales,
              static_cast<double>(fs::file_size(database)) / 1e6);
  compare(
      runs, "start's check of that file (CrearBD, quick check)",
      [&] { return timed(5, [&](int) { sink += modQZ::CrearBD() ? 0 : 1; }); }, "plain read of the same file",
      [&] {
        return timed(5, [&](int) {
          std::ifstream in(database, std::ios::binary);
          std::vector<char> block(1 << 20);
          while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
            sink += static_cast<std::size_t>(in.gcount());
          }
        });
      });

  const std::string stored = *monitor::hashPassword("1234");
  const SideFigures check = timed(5, [&](int) { sink += monitor::passwordMatches("1234", stored) ? 1 : 0; });
  std::printf("%-52s median %10.1f ms   (%d iterations)\n", "password check", check[kMedian] / 1000.0,
              monitor::passwordIterations());
  if (given.empty()) fs::remove_all(folder);
  return sink == 0 ? 1 : 0;
}
