/*
 * Tests QueueRows, which reads the Cola table through a database connection into display rows of
 * text cells, a manual flag and a refund count. Each test queues orders through the QueueTest
 * fixture, changes the table through the program's own connection or through otherProgramWrites,
 * calls load again and checks the cells against fixed strings or against the table read back with
 * rows(). The value load returns says whether the set of orders changed, only cells changed, or
 * nothing did. A load that meets another program's lock throws DatabaseError and keeps the rows of
 * the previous load.
 */
#include "monitor/queue/QueueRows.h"

#include <functional>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

class QueueRowsTest : public QueueTest {
 protected:
  // Copies the cells so EXPECT_EQ can compare them with a braced vector; row is a position in the
  // rows of the last load, not an idQZ.
  std::vector<std::string> cellsOf(int row) {
    const QueueRows::Row& shown = queue[row];
    return {shown.cells.begin(), shown.cells.end()};
  }

  // Shared by every load in a test, so a refused load can be checked against what this object
  // still holds.
  QueueRows queue;
};

// One step of the reload test: change may set sinHora, which the loop hands to the next load, and
// check runs after that load.
struct QueueChange {
  const char* name;
  std::function<void(bool& sinHora)> change;
  std::function<void()> check;
};

}  // namespace

// A till's text shows on one line.
TEST_F(QueueRowsTest, RowsShowEveryOrderInIdOrderWithItsCells) {
  const std::int32_t first = queueOrder(1250, "A1");
  const std::int32_t refund = queueOrder(-300, "A2");
  // The CR LF in the seller checks that a till's text shows on one line, as "V 02"; the credit of
  // 500, below the 1250 charged, and the manual flag turn A1's amount cell into the "! >>> " form
  // expected below.
  modQZ::ConexionBD().execute(
      "UPDATE Cola SET creditoError = 500, manual = 1, vendedor = 'V' || char(13, 10) || '02' WHERE id1 = 'A1'");
  queue.load(modQZ::ConexionBD(), false);
  ASSERT_EQ(queue.size(), 2);
  EXPECT_EQ(queue.refunds(), 1);
  // The send column shows "+" for a positive amount and "-" for a refund, as row 1 checks; the
  // other cells come from queueOrder's defaults.
  EXPECT_EQ(cellsOf(0), (std::vector<std::string>{"", std::to_string(first), "31/01/25 14:00:00", "A1", "A17",
                                                  "3", "TPV1", "V 02", "EFECTIVO",
                                                  "! >>> " + GlobalVars::FormatoImporte(1250), "+"}));
  EXPECT_TRUE(queue[0].manual);
  EXPECT_EQ(queue[1].cells[queueGrid::kIdColumn], std::to_string(refund));
  EXPECT_EQ(queue[1].cells[queueGrid::kAmountColumn], GlobalVars::FormatoImporte(-300));
  EXPECT_EQ(queue[1].cells[queueGrid::kSendColumn], "-");
  EXPECT_FALSE(queue[1].manual);
}

// A reading is skipped while nothing was written: each change, whoever makes it, shows.
TEST_F(QueueRowsTest, AReloadShowsEveryChangeWhoeverMadeIt) {
  queueOrder(1250, "A1");
  queueOrder(700, "A2");
  const auto nothing = [](bool&) {};
  const std::vector<QueueChange> changes = {
      {"nothing changed", nothing, [this] { EXPECT_EQ(queue.size(), 2); }},
      {"this program's amount edit",
       [](bool&) { modQZ::ConexionBD().execute("UPDATE Cola SET importe = 1300 WHERE id1 = 'A1'"); },
       [this] {
         EXPECT_EQ(queue[0].cells[queueGrid::kAmountColumn], GlobalVars::FormatoImporte(1300));
       }},
      {"another program's manual flag",
       [this](bool&) { otherProgramWrites("UPDATE Cola SET manual = 1 WHERE id1 = 'A2'"); },
       [this] { EXPECT_TRUE(queue[1].manual); }},
      {"another program's new order",
       [this](bool&) {
         otherProgramWrites("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')");
       },
       [this] {
         ASSERT_EQ(queue.size(), 3);
         EXPECT_EQ(queue[2].cells[3], "B1");
       }},
      {"another program's removal",
       [this](bool&) { otherProgramWrites("DELETE FROM Cola WHERE id1 = 'A1'"); },
       [this] {
         ASSERT_EQ(queue.size(), 2);
         EXPECT_EQ(queue[0].cells[3], "A2");
       }},
      {"dates without the time", [](bool& sinHora) { sinHora = true; },
       [this] { EXPECT_EQ(queue[0].cells[2], "31/01/25"); }},
  };
  // Kept across steps, so only the last step, which sets it, makes the load drop the time from the
  // dates.
  bool sinHora = false;
  queue.load(modQZ::ConexionBD(), sinHora);
  for (const QueueChange& row : changes) {
    SCOPED_TRACE(row.name);
    // Steps build on each other: after A1's removal A2 is row 0, and the last step reads it with
    // sinHora set.
    row.change(sinHora);
    queue.load(modQZ::ConexionBD(), sinHora);
    row.check();
  }
}

// A reading that another program's lock refuses leaves the rows read last, not an empty grid;
// the reading after the lock shows what changed.
TEST_F(QueueRowsTest, AReadingRefusedByALockKeepsTheRowsReadLast) {
  queueOrder(1250, "A1");
  queue.load(modQZ::ConexionBD(), false);
  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')");
  // A connection whose transaction has read nothing yet: its reading meets the lock at the
  // reading's first row, not before.
  Database reader;
  reader.open(databaseFile(), Database::OpenMode::ExistingFile, modQZ::kBusySlice);
  reader.prepare("SELECT idQZ FROM Cola");
  reader.execute("BEGIN");
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock");
    try {
      // The load must fail with a lock error; a load that returns means it read past the lock.
      queue.load(reader, false);
      ADD_FAILURE() << "read through the lock";
    } catch (const DatabaseError& error) {
      EXPECT_TRUE(error.locked()) << error.what();
    }
  }
  // Neither B1 from the other program nor an empty grid: the single A1 row from the first load
  // stays.
  ASSERT_EQ(queue.size(), 1);
  EXPECT_EQ(queue[0].cells[3], "A1");
  // Ending the reader's transaction lets the program's connection see the row written meanwhile.
  reader.rollback();
  queue.load(modQZ::ConexionBD(), false);
  ASSERT_EQ(queue.size(), 2);
  EXPECT_EQ(queue[1].cells[3], "B1");
}

// However the queue changes, and whoever changes it, each reading shows what the table holds,
// and tells what it changed of the rows (which orders are shown, or only their cells): the orders
// that writes touched, the program's own connection's or another program's, are read again order
// by order, whatever another reader read meanwhile.
TEST_F(QueueRowsTest, EachReadingShowsWhatTheTableHolds) {
  using Change = QueueRows::Change;
  const std::int32_t first = queueOrder(1250, "A1");
  const std::int32_t second = queueOrder(-300, "A2");
  queueOrder(700, "A3");
  Database& own = modQZ::ConexionBD();
  struct Case {
    const char* name;
    std::function<void()> change;
    Change changed;
  };
  // Cases run in order on one table: A1 moved to idQZ 1000 sorts last, and A4 only exists from the
  // first case on. Orders is expected when the set of ids changes, Cells when only values do, None
  // for a rollback or an update that rewrites a value unchanged.
  const std::vector<Case> changes = {
      {"a new order", [this] { queueOrder(400, "A4"); }, Change::Orders},
      {"a changed seller", [&] { own.execute("UPDATE Cola SET vendedor = 'V9' WHERE id1 = 'A3'"); }, Change::Cells},
      {"a credit booked", [&] { own.execute("UPDATE Cola SET creditoError = 1500 WHERE id1 = 'A3'"); }, Change::Cells},
      {"an order moved to another id",
       [&] { own.execute("UPDATE Cola SET idQZ = 1000 WHERE idQZ = " + std::to_string(first)); }, Change::Orders},
      {"a charged refund", [&] { own.execute("DELETE FROM Cola WHERE idQZ = " + std::to_string(second)); },
       Change::Orders},
      {"a manual flag and a removal together",
       [&] { own.execute("BEGIN; UPDATE Cola SET manual = 1 WHERE id1 = 'A4'; DELETE FROM Cola WHERE id1 = 'A3'; COMMIT"); },
       Change::Orders},
      {"an order rolled back",
       [&] { own.execute("BEGIN; INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 5, 'R'); ROLLBACK"); },
       Change::None},
      {"a booking that leaves the order as it was", [&] { own.execute("UPDATE Cola SET manual = manual"); },
       Change::None},
      {"another program's change", [this] { otherProgramWrites("UPDATE Cola SET importe = -80 WHERE id1 = 'A4'"); },
       Change::Cells},
      {"another reader's reading, then an own change",
       [&] {
         // A second QueueRows reading the same connection must not hide the following own change
         // from queue.
         QueueRows().load(own, false);
         own.execute("UPDATE Cola SET id2 = 'Z' WHERE id1 = 'A4'");
       },
       Change::Cells},
      {"every order removed", [&] { own.execute("DELETE FROM Cola"); }, Change::Orders},
  };
  queue.load(own, false);
  for (const auto& [name, change, changed] : changes) {
    SCOPED_TRACE(name);
    change();
    EXPECT_EQ(queue.load(own, false), changed);
    const std::vector<std::vector<std::string>> stored =
        rows("SELECT idQZ, id1, id2, vendedor, importe, manual, coalesce(creditoError, 0) FROM Cola ORDER BY idQZ");
    ASSERT_EQ(queue.size(), static_cast<int>(stored.size()));
    for (int row = 0; row < queue.size(); ++row) {
      const std::vector<std::string>& order = stored[static_cast<std::size_t>(row)];
      EXPECT_EQ(cellsOf(row)[queueGrid::kIdColumn], order[0]);
      EXPECT_EQ(cellsOf(row)[3], order[1]);
      EXPECT_EQ(cellsOf(row)[4], order[2]);
      EXPECT_EQ(cellsOf(row)[7], order[3]);
      const std::int64_t amount = std::stoll(order[4]);
      const std::int64_t credit = std::stoll(order[6]);  // here only ever beyond what the order charges
      // For A3 (700, credit 1500) the cell reads "Enviar paga el cambio debido: " followed by the
      // formatted 800, the change owed.
      EXPECT_EQ(cellsOf(row)[queueGrid::kAmountColumn],
                credit == 0 ? GlobalVars::FormatoImporte(amount)
                            : "Enviar paga el cambio debido: " + GlobalVars::FormatoImporte(credit - amount));
      EXPECT_EQ(queue[row].manual, order[5] == "1");
    }
    // Refunds follow negative amounts as stored: A2 at -300 until it is deleted, then A4 once
    // another program sets it to -80.
    EXPECT_EQ(queue.refunds(), scalar("SELECT count(*) FROM Cola WHERE importe < 0"));
  }
}
