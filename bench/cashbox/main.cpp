// cashbox_bench [--runs N] [--closings N] [folder]
// Writes a shop's trade into the program's database in the folder (a fresh temporary folder by
// default; a folder that holds one already is timed as it stands, so several builds time the
// same file): 500 closed days of 1,000 movements and an open period of 20,000, written as the
// program writes them (ShopTrade), and prints what each closing and the open period hold.
// Then times, each list in a fresh process, their order alternating from run to run (3 runs
// unless told), the median of each step's rounds:
// - the open period's load (the bound query, concepts, totals and running balance), the texts
//   of every cell of its grid (as the export and the print read them) and the width its
//   columns need (every cell's text measured by its shape, each shape by Pango in the lists'
//   font, as each filling of a list measures them);
// - the closing history: every closing listed, and one closing's movements (load and cells);
// - the charges, incidents and accesses registers: loaded, their cells, their widths, and
//   filled (loaded and measured, as the window fills one): within 50 ms each;
// - a plain SELECT count(*) over Procesados, for scale.
// Each figure is the median over the runs, with their range, of the time a step took and of the
// CPU time it used (which varies less on a machine busy with other work).

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/cashbox/PeriodHoldings.h"
#include "bench/cashbox/ShopTrade.h"
#include "bench/support/SideBySide.h"
#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/cashbox/RegisterList.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/queue/printing/Typesetter.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::size_t sink = 0;

std::size_t cellsOf(const GridSource& grid) {
  std::size_t size = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) size += grid.cellText(row, column).size();
  }
  return size;
}

// What the list's columns need, as the windows measure it.
std::size_t columnNeeds(const GridSource& grid) {
  monitor::TextShapeWidths shapes(
      [](const std::string& text) { return static_cast<int>(monitor::typesetter::textWidth(text, monitor::PrintFont{})); }, '0');
  const std::vector<int> widest = monitor::widestCells(grid, [&](int) -> monitor::TextShapeWidths& { return shapes; });
  std::size_t sum = 0;
  for (int width : widest) sum += static_cast<std::size_t>(width);
  return sum;
}

// The steps of one list, timed in one process: each step's median over its rounds, in ms, of
// the time it took and of the CPU time it used.
class ListTimings {
 public:
  void time(int rounds, const std::function<void()>& step) {
    std::vector<double> millis;
    std::vector<double> cpuMillis;
    for (int round = 0; round < rounds; ++round) {
      const Clock::time_point start = Clock::now();
      const double cpuStart = threadCpuSeconds();
      step();
      cpuMillis.push_back((threadCpuSeconds() - cpuStart) * 1000.0);
      millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    figures.push_back(spreadOf(millis).median);
    figures.push_back(spreadOf(cpuMillis).median);
  }

  SideFigures figures;
};

// One list: the names of its steps, in the order its timing runs them.
struct ListSide {
  const char* list;
  std::vector<const char*> steps;
  std::function<void(ListTimings&, Database&)> run;
};

std::vector<ListSide> listSides(std::int64_t timedClosing) {
  const auto registerSide = [](const char* list, RegisterKind kind) {
    return ListSide{list,
                    {"loaded", "every cell's text", "its columns' widths, every cell measured",
                     "filled: loaded and measured"},
                    [kind](ListTimings& timings, Database& database) {
                      RegisterList loaded;
                      timings.time(20, [&] {
                        loaded = loadRegister(database, kind);
                        sink += loaded.records.size();
                      });
                      timings.time(5, [&] { sink += cellsOf(loaded); });
                      timings.time(5, [&] { sink += columnNeeds(loaded); });
                      timings.time(5, [&] { sink += columnNeeds(loadRegister(database, kind)); });
                    }};
  };
  return {
      {"open period",
       {"loaded", "every cell's text of its grid", "its columns' widths, every cell measured"},
       [](ListTimings& timings, Database& database) {
         PeriodMovements period;
         timings.time(20, [&] {
           period = loadPeriodMovements(database);
           sink += period.movements.size();
         });
         timings.time(5, [&] { sink += cellsOf(MovementGrid(cashBoxColumns(), period)); });
         timings.time(5, [&] { sink += columnNeeds(MovementGrid(cashBoxColumns(), period)); });
       }},
      {"closing history",
       {"every closing listed, with its cells", "their columns' widths, every cell measured"},
       [](ListTimings& timings, Database& database) {
         timings.time(20, [&] { sink += cellsOf(loadClosings(database)); });
         const ClosingList closings = loadClosings(database);
         timings.time(20, [&] { sink += columnNeeds(closings); });
       }},
      {"one closing's movements",
       {"loaded", "every cell's text of their grid", "their columns' widths, every cell measured"},
       [timedClosing](ListTimings& timings, Database& database) {
         PeriodMovements closed;
         timings.time(20, [&] {
           closed = loadPeriodMovements(database, closingMovements(timedClosing));
           sink += closed.movements.size();
         });
         timings.time(20, [&] { sink += cellsOf(MovementGrid(historyColumns(), closed)); });
         timings.time(20, [&] { sink += columnNeeds(MovementGrid(historyColumns(), closed)); });
       }},
      registerSide("incidents register", RegisterKind::Incidencias),
      registerSide("charges register", RegisterKind::Cobros),
      registerSide("accesses register", RegisterKind::Accesos),
      {"plain count, for scale",
       {"SELECT count(*) FROM Procesados"},
       [](ListTimings& timings, Database& database) {
         timings.time(20, [&] {
           Statement count = database.prepare("SELECT count(*) FROM Procesados");
           count.step();
           sink += static_cast<std::size_t>(count.integer(0));
         });
       }},
  };
}

// Each side on a connection of its own, in its fresh process.
SideFigures timedOnOwnConnection(const ListSide& side) {
  if (!modQZ::AbrirBD()) return {};
  ListTimings timings;
  side.run(timings, modQZ::ConexionBD());
  modQZ::ConexionBD().close();
  if (sink == 0) return {};
  return timings.figures;
}

void report(const std::vector<ListSide>& sides, const SideRuns& runs) {
  for (std::size_t side = 0; side < sides.size(); ++side) {
    std::printf("%s\n", sides[side].list);
    for (std::size_t step = 0; step < sides[side].steps.size(); ++step) {
      const Spread spread = spreadOf(figure(runs[side], 2 * step));
      const Spread cpu = spreadOf(figure(runs[side], 2 * step + 1));
      std::printf("  %-44s %8.2f ms [%8.2f - %8.2f]   CPU %8.2f ms [%8.2f - %8.2f]\n", sides[side].steps[step],
                  spread.median, spread.low, spread.high, cpu.median, cpu.low, cpu.high);
    }
  }
}

struct CommandLine {
  int runs = 3;
  ShopSize size;
  std::string folder;
};

CommandLine commandLine(int argc, char** argv) {
  CommandLine given;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      given.runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--closings") == 0 && i + 1 < argc) {
      given.size.closings = std::max(1, std::atoi(argv[++i]));
    } else {
      given.folder = argv[i];
    }
  }
  return given;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine given = commandLine(argc, argv);
  std::string pattern = (fs::temp_directory_path() / "cashbox-bench-XXXXXX").string();
  const fs::path folder = given.folder.empty() ? fs::path(mkdtemp(pattern.data())) : fs::path(given.folder);
  fs::create_directories(folder);
  setenv("TESSIVANE_HOME", (folder / "program").c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  std::printf("folder: %s, %d runs\n", folder.c_str(), given.runs);

  const bool written = fs::exists(modQZ::rutaBaseDatos());
  if (const std::optional<std::string> problem = modQZ::CrearBD()) {
    std::printf("%s\n", problem->c_str());
    return 1;
  }
  if (!modQZ::AbrirBD()) return 1;
  if (written) {
    std::printf("the folder's database, as it stands\n");
  } else {
    const Clock::time_point start = Clock::now();
    writeShopTrade(given.size);
    std::printf("wrote %d closed days of %d movements and an open period of %d in %.1f s\n", given.size.closings,
                ShopSize::kMovementsPerPeriod, ShopSize::kOpenMovements,
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  const bool whole = showPeriodHoldings(modQZ::ConexionBD(), given.size);
  modQZ::ConexionBD().close();
  SideRuns runs;
  const std::vector<ListSide> sides = listSides((given.size.closings + 1) / 2);
  if (whole) {
    std::vector<std::function<SideFigures()>> timed;
    for (const ListSide& side : sides) timed.emplace_back([&side] { return timedOnOwnConnection(side); });
    runs = alternate(given.runs, timed);
  }
  if (given.folder.empty()) fs::remove_all(folder);
  if (!whole) return 1;
  if (!complete(runs)) {
    std::printf("a list's timing failed\n");
    return 1;
  }
  report(sides, runs);
  return 0;
}
