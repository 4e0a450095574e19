/*
 * Checks the bench database against the trade written into it. For each Procesados periodo it
 * counts all rows, and separately those with idCierre = -1. For each closing it also counts the
 * movements its history load lists. Closings with the same three figures are grouped into one
 * printed line. Each closing's count must match ShopSize::rowsOf at its position, and the open
 * period's must match openRows; any mismatch, or a wrong number of closings, makes the result
 * false.
 */
#include "bench/cashbox/PeriodHoldings.h"

#include <cstdio>
#include <map>
#include <tuple>

#include "bench/cashbox/ShopTrade.h"
#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/cashbox/RegisterList.h"
#include "monitor/foundation/Database.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"

namespace {

// What one closing holds.
struct Holding {
  std::int64_t counted = 0;   // rows its count holds (periodo)
  std::int64_t archived = 0;  // of them, incidents archived at the register before it
  std::size_t listed = 0;     // movements its history lists

  // The defaulted comparison orders by counted, then archived, then listed, so closings holding
  // alike share one map key.
  auto operator<=>(const Holding&) const = default;
};

// Closings that hold alike: how many, the first and the last.
struct Alike {
  int closings = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
};

std::map<std::int64_t, std::int64_t> countedBy(Database& database, const char* condition) {
  std::map<std::int64_t, std::int64_t> counts;
  // The condition is spliced into the statement as given: "1" counts every row. A periodo with no
  // rows is absent from the map.
  Statement rows = database.prepare(std::string("SELECT periodo, count(*) FROM Procesados WHERE ") + condition +
                                    " GROUP BY periodo");
  while (rows.step()) counts[rows.integer(0)] = rows.integer(1);
  return counts;
}

}  // namespace

bool showPeriodHoldings(Database& database, const ShopSize& size) {
  const std::map<std::int64_t, std::int64_t> counted = countedBy(database, "1");
  const std::map<std::int64_t, std::int64_t> archived = countedBy(database, "idCierre = -1");
  const ClosingList closings = loadClosings(database);
  std::map<Holding, Alike> alike;
  // Starts true only when the closing count matches; each later check can only clear it.
  bool whole = static_cast<int>(closings.records.size()) == size.closings;
  if (!whole) std::printf("the database holds %zu closings, not %d\n", closings.records.size(), size.closings);
  int number = 0;
  for (const ClosingRecord& closing : closings.records) {
    const std::int64_t id = closing.idCierre;
    const Holding holding{counted.contains(id) ? counted.at(id) : 0, archived.contains(id) ? archived.at(id) : 0,
                          loadPeriodMovements(database, closingMovements(id)).movements.size()};
    // The pre-increment makes number 1 for the first closing listed. Under the default ShopSize,
    // the 30th expects 1000 + 1 + 2 = 1003 rows, since wordBefore(30) holds.
    if (holding.counted != size.rowsOf(++number)) {
      std::printf("closing %lld counts %lld rows, not the %d of its day\n", static_cast<long long>(id),
                  static_cast<long long>(holding.counted), size.rowsOf(number));
      whole = false;
    }
    Alike& same = alike[holding];
    // The post-increment is zero only for a group's first closing, so first is set once while last
    // follows every match.
    if (same.closings++ == 0) same.first = id;
    same.last = id;
  }
  for (const auto& [holding, same] : alike) {
    std::printf("%4d closing%s (%lld to %lld) each: %lld rows counted, %lld incidents archived, %zu movements in "
                "the history\n",
                same.closings, same.closings == 1 ? "" : "s", static_cast<long long>(same.first),
                static_cast<long long>(same.last),
                static_cast<long long>(holding.counted), static_cast<long long>(holding.archived), holding.listed);
  }
  // Periodo 0 counts the open period's rows; when it is absent, zero is used.
  const std::int64_t open = counted.contains(0) ? counted.at(0) : 0;
  std::printf("open period: %lld rows counted, %zu movements in the cash box; registers: %zu charges, %zu incidents "
              "(%zu awaiting a word, %zu telling of change owed), %zu accesses\n",
              static_cast<long long>(open), loadPeriodMovements(database).movements.size(),
              loadRegister(database, RegisterKind::Cobros).records.size(),
              loadRegister(database, RegisterKind::Incidencias).records.size(), monitor::incidentsAwaitingWord().size(),
              modTessivane::incidentsOfChangeOwed().size(), loadRegister(database, RegisterKind::Accesos).records.size());
  if (open != ShopSize::openRows()) {
    std::printf("the open period counts %lld rows, not the %d of its weeks\n", static_cast<long long>(open),
                ShopSize::openRows());
    whole = false;
  }
  return whole;
}
