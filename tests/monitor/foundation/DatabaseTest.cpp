/*
 * Checks the Database wrapper over SQLite. It covers error codes, the reuse of prepared
 * statements, binding, transactions and savepoints, actions deferred to a transaction's end, the
 * sync setting, and a version that moves when the file is written. The fixture opens test.db in
 * its TestFolders root with CreateWhenMissing and creates table t. Some checks reach SQLite's own
 * C calls through handle().
 */
#include "monitor/foundation/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

namespace {

class DatabaseTest : public testing::Test {
 protected:
  DatabaseTest() {
    // A 100 ms wait, and a table whose UNIQUE name lets a test cause a constraint failure.
    database.open(folders.root() / "test.db", Database::OpenMode::CreateWhenMissing, std::chrono::milliseconds(100));
    database.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE)");
  }

  // The statements the connection holds whose text is `sql`: SQLite's own list of them.
  int preparedAs(const char* sql) {
    int found = 0;
    // sqlite3_next_stmt walks every statement prepared on the connection and not yet finalized,
    // and sqlite3_sql gives its original text.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(database.handle(), nullptr); statement;
         statement = sqlite3_next_stmt(database.handle(), statement)) {
      if (std::string_view(sqlite3_sql(statement)) == sql) ++found;
    }
    return found;
  }

  long rows() {
    Statement count = database.prepare("SELECT count(*) FROM t");
    count.step();
    return static_cast<long>(count.integer(0));
  }

  TestFolders folders;
  Database database;
};

}  // namespace

TEST_F(DatabaseTest, FailuresCarrySqlitesExtendedCodeAndMessage) {
  database.prepare("INSERT INTO t (name) VALUES ('a')").run();
  try {
    database.prepare("INSERT INTO t (name) VALUES ('a')").run();
    ADD_FAILURE() << "a duplicate was stored";
  } catch (const DatabaseError& error) {
    // The extended code, not just SQLITE_CONSTRAINT, comes with SQLite's message.
    EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(error.description(), "UNIQUE constraint failed: t.name");
  }
  try {
    // An unknown table fails at prepare, before any step.
    database.prepare("SELECT * FROM missing");
    ADD_FAILURE() << "prepared";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.code(), SQLITE_ERROR);
    EXPECT_EQ(error.description(), "no such table: missing");
  }
  // A commit with no open transaction throws, and so does any use of a connection never opened.
  EXPECT_THROW(database.commit(), DatabaseError) << "no transaction to commit";
  Database closed;
  EXPECT_THROW(closed.prepare("SELECT 1"), DatabaseError);
}

// A charge runs the same statements each time: each text is compiled once per opening and
// lent out again, reset and its values unbound; one lent out meanwhile gets a second statement.
TEST_F(DatabaseTest, AStatementIsPreparedOnceAndServesAgain) {
  const char* const sql = "SELECT ?1";
  // Each statement goes back before the next is taken, so one compiled statement serves all three
  // values.
  for (std::int64_t value : {1, 2, 3}) {
    Statement select = database.prepare(sql);
    select.bind(1, value);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.integer(0), value);
  }
  EXPECT_EQ(preparedAs(sql), 1);
  {
    Statement unbound = database.prepare(sql);
    ASSERT_TRUE(unbound.step());
    // The reused statement comes back with its earlier binding cleared, so ?1 reads NULL.
    EXPECT_TRUE(unbound.isNull(0)) << "no value left from before";
    // While unbound is still lent out, the same text gets a second statement of its own.
    Statement second = database.prepare(sql);
    second.bind(1, 7);
    ASSERT_TRUE(second.step());
    EXPECT_EQ(second.integer(0), 7);
    EXPECT_TRUE(unbound.isNull(0));
  }
  // Both stay cached after going out of scope.
  EXPECT_EQ(preparedAs(sql), 2);
  database.close();
  database.open(folders.root() / "test.db", Database::OpenMode::ExistingFile, std::chrono::milliseconds(100));
  // The close discards the cache, so the new opening holds none of the old statements.
  EXPECT_EQ(preparedAs(sql), 0) << "a new opening prepares anew";
}

TEST_F(DatabaseTest, BoundTextIsNeverSql) {
  Statement insert = database.prepare("INSERT INTO t (name) VALUES (?1)");
  // Bound as a value, the quotes and the DROP never run as SQL; the table keeps exactly this row.
  insert.bind(1, "O'Brien'); DROP TABLE t; --").run();
  Statement select = database.prepare("SELECT name FROM t WHERE name = ?1");
  select.bind(1, "O'Brien'); DROP TABLE t; --");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "O'Brien'); DROP TABLE t; --");
  EXPECT_FALSE(select.step());
}

TEST_F(DatabaseTest, TransactionsAndSavepoints) {
  database.begin();
  EXPECT_TRUE(database.inTransaction());
  database.prepare("INSERT INTO t (name) VALUES ('kept')").run();
  {
    // Leaving its scope without release undoes its insert.
    Savepoint undone(database, "undone");
    database.prepare("INSERT INTO t (name) VALUES ('undone')").run();
  }
  {
    Savepoint released(database, "released");
    database.prepare("INSERT INTO t (name) VALUES ('released')").run();
    released.release();
  }
  database.commit();
  EXPECT_FALSE(database.inTransaction());
  // Only kept and released remain: 2 rows.
  EXPECT_EQ(rows(), 2);
  database.begin();
  database.prepare("INSERT INTO t (name) VALUES ('rolled back')").run();
  database.rollback();
  EXPECT_EQ(rows(), 2);
}

TEST_F(DatabaseTest, ActionsWaitForTheEndOfTheTransaction) {
  std::vector<std::string> done;
  // With no transaction open, the action runs at once.
  database.afterTransaction([&] { done.push_back("at once"); });
  database.begin();
  // Inside a transaction it waits for the commit, as the next one waits for a rollback.
  database.afterTransaction([&] { done.push_back("after commit"); });
  EXPECT_EQ(done, std::vector<std::string>{"at once"});
  database.commit();
  database.begin();
  database.afterTransaction([&] { done.push_back("after rollback"); });
  database.rollback();
  EXPECT_EQ(done, (std::vector<std::string>{"at once", "after commit", "after rollback"}));
}

TEST_F(DatabaseTest, WritesAreSyncedFully) {
  Statement synchronous = database.prepare("PRAGMA synchronous");
  ASSERT_TRUE(synchronous.step());
  // 2 is SQLite's FULL setting.
  EXPECT_EQ(synchronous.integer(0), 2);
}

TEST_F(DatabaseTest, TheVersionMovesWithEveryWriterAndOnlyWithWriters) {
  const std::filesystem::path file = folders.root() / "test.db";
  Database other;
  other.open(file, Database::OpenMode::ExistingFile, std::chrono::milliseconds(100));
  struct Step {
    const char* name;
    std::function<void()> act;
    bool moves;
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}, false},
      {"a read of this connection", [&] { rows(); }, false},
      {"a read of another connection", [&] { other.prepare("SELECT count(*) FROM t").step(); }, false},
      {"a write of this connection", [&] { database.execute("INSERT INTO t (name) VALUES ('own')"); }, true},
      {"a commit of another connection", [&] { other.execute("INSERT INTO t (name) VALUES ('other')"); }, true},
      {"a commit of another program",
       [&] {
         runCommand(std::string(MORVANTILE_PYTHON) + " -c \"import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); " +
                    "c.execute('UPDATE t SET name = name || 1'); c.commit()\" " + file.string());
       },
       true},
  };
  for (const Step& step : steps) {
    const std::optional<DatabaseVersion> before = database.version();
    step.act();
    // Comparing with the value taken before the step shows whether the step moved it.
    EXPECT_EQ(database.version() != before, step.moves) << step.name;
  }
  // own and other were inserted; the other program's update changed names but not the row count.
  EXPECT_EQ(rows(), 2);
  database.begin();
  // No version is given while this connection holds an open transaction.
  EXPECT_EQ(database.version(), std::nullopt) << "inside a transaction";
  database.rollback();
}
