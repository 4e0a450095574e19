#include "monitor/queue/OwnQueueChanges.h"

#include <functional>

#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Ids = std::vector<std::int64_t>;

Database& connection() { return modQZ::ConexionBD(); }

class OwnQueueChangesTest : public QueueTest {};

}  // namespace

// The connection's own inserts, changes (one moving an order to another id) and removals are
// told once each, in id order, and only once; a change undone by a rollback may be told (the
// reader reads that order again and finds it as it was); another program's commit is not told,
// the database's version tells it.
TEST_F(OwnQueueChangesTest, TheConnectionsChangesAreToldOnceEach) {
  const std::int32_t first = queueOrder(1250, "A1");
  const std::int32_t second = queueOrder(700, "A2");
  OwnQueueChanges changes;
  EXPECT_EQ(changes.take(connection()), std::nullopt) << "not started";
  changes.start(connection());
  EXPECT_EQ(changes.take(connection()), Ids{});

  const std::int32_t third = queueOrder(300, "A3");
  connection().execute("UPDATE Cola SET vendedor = 'V9' WHERE idQZ = " + std::to_string(first));
  connection().execute("UPDATE Cola SET idQZ = 1000 WHERE idQZ = " + std::to_string(second));
  EXPECT_EQ(changes.take(connection()), (Ids{first, second, third, 1000}));
  EXPECT_EQ(changes.take(connection()), Ids{}) << "told once";

  connection().execute("DELETE FROM Cola");
  EXPECT_EQ(changes.take(connection()), (Ids{first, third, 1000})) << "a removal of every order";

  connection().execute("BEGIN; INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'R'); ROLLBACK");
  const std::optional<Ids> rolledBack = changes.take(connection());
  ASSERT_TRUE(rolledBack);
  EXPECT_LE(rolledBack->size(), 1u);

  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-02-01 10:00:00', 50, 'B1')");
  EXPECT_EQ(changes.take(connection()), Ids{}) << "another program's commit";
}

// Where a change may have gone untold, nothing is told, and the reader reads the whole queue.
TEST_F(OwnQueueChangesTest, NothingIsToldWhenAChangeMayHaveGoneUntold) {
  struct Case {
    const char* name;
    std::function<void()> event;
  };
  const std::vector<Case> cases = {
      {"another reader started", [] { OwnQueueChanges().start(connection()); }},
      {"the connection was opened again",
       [] {
         connection().close();
         ASSERT_TRUE(modQZ::AbrirBD());
       }},
      {"the table was renamed and made anew",
       [] {
         connection().execute(
             "ALTER TABLE Cola RENAME TO ColaAntes; CREATE TABLE Cola (idQZ INTEGER PRIMARY KEY AUTOINCREMENT, "
             "fecha TEXT, importe INTEGER, id1 TEXT, id2 TEXT, idcaja INTEGER, terminal TEXT, vendedor TEXT, "
             "formapago TEXT, creditoError INTEGER, manual INTEGER NOT NULL DEFAULT 0)");
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OwnQueueChanges changes;
    changes.start(connection());
    row.event();
    queueOrder(1250, "A1");
    EXPECT_EQ(changes.take(connection()), std::nullopt);
    changes.start(connection());
    queueOrder(700, "A2");
    const std::optional<Ids> told = changes.take(connection());
    ASSERT_TRUE(told) << "started again";
    EXPECT_EQ(told->size(), 1u);
  }
}
