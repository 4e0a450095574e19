#include "monitor/queue/QueueChanges.h"

#include <filesystem>
#include <functional>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Ids = std::vector<std::int64_t>;

Database& connection() { return modQZ::ConexionBD(); }

class QueueChangesTest : public QueueTest {};

}  // namespace

// Every order a write touched, the program's own or another program's (python3's sqlite3), is
// told once, in id order: an insert, a change (one moving an order to another id, told at both),
// a removal; a change rolled back is not told. An order queued after them gets its own id back,
// not the log's.
TEST_F(QueueChangesTest, EveryWritersChangesAreToldOnceEach) {
  const std::int32_t first = queueOrder(1250, "A1");
  const std::int32_t second = queueOrder(700, "A2");
  QueueChanges changes;
  EXPECT_EQ(changes.take(connection()), std::nullopt) << "not started";
  changes.start(connection());
  EXPECT_EQ(changes.take(connection()), Ids{});

  connection().execute("UPDATE Cola SET vendedor = 'V9' WHERE idQZ = " + std::to_string(first));
  connection().execute("UPDATE Cola SET idQZ = 1000 WHERE idQZ = " + std::to_string(second));
  const std::int32_t third = queueOrder(300, "A3");
  EXPECT_EQ(third, scalar("SELECT idQZ FROM Cola WHERE id1 = 'A3'"));
  EXPECT_EQ(changes.take(connection()), (Ids{first, second, 1000, third}));
  EXPECT_EQ(changes.take(connection()), Ids{}) << "told once";

  otherProgramWrites("UPDATE Cola SET importe = 1300, creditoError = 200 WHERE idQZ = " + std::to_string(first));
  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')");
  const std::int64_t fourth = scalar("SELECT idQZ FROM Cola WHERE id1 = 'B1'");
  otherProgramWrites("DELETE FROM Cola WHERE idQZ = 1000");
  EXPECT_EQ(changes.take(connection()), (Ids{first, 1000, fourth})) << "another program's commits";

  connection().execute(
      "BEGIN; INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'R'); ROLLBACK");
  EXPECT_EQ(changes.take(connection()), Ids{}) << "rolled back";

  otherProgramWrites("DELETE FROM Cola");
  EXPECT_EQ(changes.take(connection()), (Ids{first, third, fourth})) << "a removal of every order";
}

// Where a change may have gone untold, nothing is told, and the reader reads the whole queue;
// started again, it is told what is written since, unless the table no longer logs its writes.
TEST_F(QueueChangesTest, NothingIsToldWhenAChangeMayHaveGoneUntold) {
  struct Case {
    const char* name;
    std::function<void()> event;  // writes to the queue too
    bool toldOnceStartedAgain;
  };
  const auto another = [this](std::vector<std::string> statements) {
    return [this, statements] {
      for (const std::string& sql : statements) otherProgramWrites(sql);
    };
  };
  const std::string newOrder = "INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')";
  const std::string manyOrders = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i <= " +
                                 std::to_string(modQZ::kCambiosColaGuardados) +
                                 ") INSERT INTO Cola (fecha, importe, id1) SELECT '2025-02-01 10:00:00', i, 'M' || i "
                                 "FROM n";
  const std::vector<Case> cases = {
      {"the connection was opened again",
       [this] {
         connection().close();
         ASSERT_TRUE(modQZ::AbrirBD());
         queueOrder(1250, "A1");
       },
       true},
      {"more writes than the log keeps", another({manyOrders}), true},
      {"the log emptied by another program", another({newOrder, "DELETE FROM ColaCambios"}), true},
      {"another program's index", another({"CREATE INDEX Procesados_otro ON Procesados (vendedor)", newOrder}), true},
      {"the log's triggers dropped by another program",
       another({"DROP TRIGGER ColaCambios_update", "UPDATE Cola SET vendedor = 'V9'"}), false},
      {"the table renamed and made anew",
       [this] {
         connection().execute(
             "ALTER TABLE Cola RENAME TO ColaAntes; CREATE TABLE Cola (idQZ INTEGER PRIMARY KEY AUTOINCREMENT, "
             "fecha TEXT, importe INTEGER, id1 TEXT, id2 TEXT, idcaja INTEGER, terminal TEXT, vendedor TEXT, "
             "formapago TEXT, creditoError INTEGER, manual INTEGER NOT NULL DEFAULT 0)");
         queueOrder(1250, "A1");
       },
       false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    connection().close();
    std::filesystem::remove(databaseFile());
    ASSERT_FALSE(modQZ::CrearBD());
    ASSERT_TRUE(modQZ::AbrirBD());
    QueueChanges changes;
    changes.start(connection());
    row.event();
    EXPECT_EQ(changes.take(connection()), std::nullopt);
    EXPECT_LE(scalar("SELECT count(*) FROM ColaCambios"), modQZ::kCambiosColaGuardados);
    changes.start(connection());
    const std::int32_t order = queueOrder(700, "A2");
    const std::optional<Ids> told = changes.take(connection());
    EXPECT_EQ(told, row.toldOnceStartedAgain ? std::optional(Ids{order}) : std::nullopt);
  }
}

// What a transaction of the connection writes may be rolled back, and the numbers of its log's
// entries given to another program's writes: a reading inside it, or a reader started inside
// it, is told nothing, and another program's order after the rollback is not missed.
TEST_F(QueueChangesTest, NothingIsToldInsideATransaction) {
  QueueChanges before;
  before.start(connection());
  connection().execute("BEGIN");
  queueOrder(1250, "A1");
  EXPECT_EQ(before.take(connection()), std::nullopt);
  QueueChanges inside;
  inside.start(connection());
  connection().execute("ROLLBACK");
  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')");
  EXPECT_EQ(before.take(connection()), std::nullopt);
  EXPECT_EQ(inside.take(connection()), std::nullopt);
}
