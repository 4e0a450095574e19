/*
 * Provides the queue tests' shared fixture. WatchedMachine records two machine calls, each with
 * whether the database connection was inside a transaction at that moment, before passing them on
 * to SimulatedMachine. QueueTest's constructor opens the database, settles interrupted calls,
 * connects the machine and marks the window connected. Its helpers queue orders through the
 * program's connection, commit writes from a separate python3 process, and read query results
 * back.
 */
#include "tests/monitor/queue/QueueFixture.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/queue/JournalRecovery.h"

void WatchedMachine::Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  note("Charge");
  SimulatedMachine::Charge(amount, paidIn, paidOut, ok);
}

void WatchedMachine::GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) {
  note("GetLevels " + std::to_string(type));
  SimulatedMachine::GetLevels(type, denominations, levels, ok);
}

void WatchedMachine::note(const std::string& call) {
  // Appends " in" or " out" from the program's connection as it is at the moment of the call, so a
  // test can check that no charge runs inside an open transaction.
  seen.push_back(call + (modQZ::ConexionBD().inTransaction() ? " in" : " out"));
}

QueueTest::QueueTest() {
  openDatabase();
  // Runs after openDatabase(), with the database already open and before the machine is connected.
  modTessivane::settleInterruptedCalls();
  machineObject().Connect("127.0.0.1");
  window.conectado = true;
  modTessivane::UltimoResultado = 0;
}

WatchedMachine& QueueTest::watchTheMachine() {
  WatchedMachine* watched = nullptr;
  // The lambda captures watched by reference, so the returned reference is set only if Connect
  // below runs the factory; otherwise watched stays null.
  installMachineObjectFactory([&] {
    auto machine = std::make_unique<WatchedMachine>(folders.programFolder() / "simulated_machine");
    watched = machine.get();
    return machine;
  });
  machineObject().Connect("127.0.0.1");
  return *watched;
}

void QueueTest::script(const std::string& line) { programMachine.script(line); }

std::vector<std::string> QueueTest::ledger() const { return programMachine.ledger(); }

std::int32_t QueueTest::queueOrder(std::int64_t amount, const std::string& id1) {
  // Only the amount and id1 vary; every other column takes the same till, terminal, seller and
  // cash payment each time.
  Statement insert = modQZ::ConexionBD().prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
      "VALUES ('2025-01-31 14:00:00', ?1, ?2, 'A17', 3, 'TPV1', 'V02', 'EFECTIVO', 0)");
  insert.bind(1, amount).bind(2, id1);
  insert.run();
  // The new row's rowid, which is the idQZ key, narrowed to 32 bits.
  return static_cast<std::int32_t>(modQZ::ConexionBD().lastInsertId());
}

void QueueTest::otherProgramWrites(const std::string& sql) {
  // The script commits through its own sqlite3 connection, so the program's connection sees the
  // write as another process's commit.
  runPython("import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\nc.execute(sys.argv[2])\nc.commit()\n",
            databaseFile().string() + " \"" + sql + "\"");
}

std::int64_t QueueTest::scalar(const std::string& sql) {
  Statement query = modQZ::ConexionBD().prepare(sql);
  // Returns 0 both when there is no row and when the value itself is 0.
  return query.step() ? query.integer(0) : 0;
}

std::vector<std::vector<std::string>> QueueTest::rows(const std::string& sql) {
  Statement query = modQZ::ConexionBD().prepare(sql);
  std::vector<std::vector<std::string>> result;
  while (query.step()) {
    std::vector<std::string> row;
    for (int column = 0; column < query.columnCount(); ++column) {
      // Nulls become the text "NULL" so they can be told apart from an empty text.
      row.push_back(query.isNull(column) ? "NULL" : query.text(column));
    }
    result.push_back(std::move(row));
  }
  return result;
}
