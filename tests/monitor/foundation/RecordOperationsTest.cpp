/*
 * Tests the record operations on an open database. These add processed rows, move a queued order
 * into Procesados, cancel an order absorbed by a grouped charge, and queue orders along with a
 * history line. Failures are injected by a temporary trigger that calls a registered SQL function,
 * and a global counter decides how many of its calls fail. Each test checks the stored rows and
 * the day log's lines, without version and time, that the operations wrote. Retries, their limits
 * and their log lines are checked under the injected failures.
 */
#include "monitor/foundation/RecordOperations.h"

#include <sqlite3.h>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

// Fails the statements of a table's temporary trigger: the first `failures` calls of the SQL
// function injected_failure() raise an error, the later ones pass.
int remainingFailures = 0;

// A positive count goes down by one on each failing call. -1 never changes, so every call fails. 0
// returns NULL and lets the write pass. With 1, the first call fails and the retry passes.
void injectedFailure(sqlite3_context* context, int, sqlite3_value**) {
  if (remainingFailures != 0) {
    if (remainingFailures > 0) --remainingFailures;
    sqlite3_result_error(context, "injected failure", -1);
    return;
  }
  sqlite3_result_null(context);
}

class RecordOperationsTest : public FoundationTest {
 protected:
  RecordOperationsTest() {
    openDatabase();
    // Registered on this connection right after it opens, before any trigger can call it.
    sqlite3_create_function(database().handle(), "injected_failure", 0, SQLITE_UTF8, nullptr, injectedFailure, nullptr,
                            nullptr);
  }

  Database& database() { return modQZ::ConexionBD(); }

  // The next `failures` writes of `event` ("INSERT ON Procesados") fail; -1: every one.
  void failWrites(const std::string& event, int failures) {
    remainingFailures = failures;
    // A TEMP trigger exists only on this connection. BEFORE makes the function's error fail the
    // row's write itself.
    database().execute("CREATE TEMP TRIGGER injected BEFORE " + event + " BEGIN SELECT injected_failure(); END");
  }

  std::int64_t count(const std::string& table) {
    Statement rows = database().prepare("SELECT count(*) FROM " + table);
    // count(*) always yields one row, so the step is not checked. table may carry a WHERE clause,
    // as the rollback test uses.
    rows.step();
    return rows.integer(0);
  }

  std::int32_t queueOrder(std::int64_t importe, const std::string& id1 = "T1") {
    // The year, id1, "A" and 3 make up the history id, as in "2025/T'9/A/3". true lets a queue
    // failure show a message.
    modQZ::PedidoCola pedido{currentTime(), importe, id1, "A", 3, "tpv1", "ana", "efectivo"};
    return modQZ::AñadirCola("TEST", pedido, true);
  }

  modQZ::FilaProcesado sample() const {
    modQZ::FilaProcesado fila;
    fila.fechaVenta = {2025, 1, 31, 14, 0, 0};
    fila.importeVenta = 500;
    fila.cobrado = 1000;
    fila.devuelto = 500;
    fila.estado = "OK";
    fila.id1 = "DAR_CAMBIO";
    fila.terminal = "QZ";
    fila.saldoQZ = 123400;
    fila.error = "";
    return fila;
  }
};

}  // namespace

TEST_F(RecordOperationsTest, AProcessedRowHoldsWhatItWasGiven) {
  modQZ::FilaProcesado fila = sample();
  fila.id1 = "O'Brien";
  // 254 ASCII characters plus é and ü make 256 characters. The stored error keeps 255 characters,
  // ending at é. The seller is stored as 50 characters, the 49 v and ñ.
  fila.error = std::string(200, 'x') + std::string(54, 'e') + "éü";  // 256 characters and more
  fila.vendedor = std::string(49, 'v') + "ñandú";
  const std::int32_t key = modQZ::AñadirProcesado("DARCAMBIO", fila);
  ASSERT_GT(key, 0);
  // Python reads through its own connection, so the row must already be committed.
  const std::string row = runPython(R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for row in db.execute("SELECT * FROM Procesados"):
    print(row)
)py", databaseFile().string());
  // The first date is the clock's time when the row was written; the second is the given sale
  // date.
  EXPECT_EQ(row, "(" + std::to_string(key) + ", '2025-01-31 14:05:09', '2025-01-31 14:00:00', 500, 1000, 500, 123400, 'OK', "
                 "\"O'Brien\", '', 0, 'QZ', '" + std::string(49, 'v') + "ñ', '', '" + std::string(200, 'x') +
                     std::string(54, 'e') + "é', 0, 0, '', 0, 0, 0, 0)\n") << "a new row counts in the open period";
  EXPECT_EQ(dayLogLines(), std::vector<std::string>{"ADDPROC_OK_" + std::to_string(key) + "_DARCAMBIO"});
}

TEST_F(RecordOperationsTest, TheUserIsZEViveWhileTheFlagIsSetAndAnUnknownBalanceIsNull) {
  // With the flag set the user is "ZEVive". An empty saldoQZ is stored as NULL, not as 0.
  GlobalVars::seguretat().ZEVive = true;
  modQZ::FilaProcesado fila = sample();
  fila.saldoQZ.reset();
  const std::int32_t key = modQZ::AñadirProcesado("", fila);
  Statement row = database().prepare("SELECT usuario, saldoQZ IS NULL FROM Procesados WHERE idQZ = ?1");
  row.bind(1, key);
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.text(0), "ZEVive");
  EXPECT_EQ(row.integer(1), 1);
  // An empty origin leaves the log line without the "_origin" suffix.
  EXPECT_EQ(dayLogLines(), std::vector<std::string>{"ADDPROC_OK_" + std::to_string(key)});
}

TEST_F(RecordOperationsTest, AChargedOrderMovesWithWhatWasStillToPay) {
  const std::int32_t order = queueOrder(1000);
  // The order was 1000 with 300 of credit error, so 1000 - 300 = 700 was still to pay, and 700
  // becomes its importeVenta.
  database().execute("UPDATE Cola SET creditoError = 300");
  database().begin();
  // Runs inside the caller's transaction. The row leaves Cola and enters Procesados together.
  const std::int32_t key = modQZ::AñadirColaProcesada("ENVIARQZ1", order, "OK", 700, 0, 50000, "");
  database().commit();
  ASSERT_GT(key, 0);
  EXPECT_EQ(count("Cola"), 0);
  Statement row = database().prepare("SELECT importeVenta, cobrado, idcola, id1, idcaja, formapago FROM Procesados");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.integer(0), 700);
  EXPECT_EQ(row.integer(1), 700);
  EXPECT_EQ(row.integer(2), order);
  EXPECT_EQ(row.text(3), "T1");
  EXPECT_EQ(row.integer(4), 3);
  EXPECT_EQ(row.text(5), "efectivo");
  const std::vector<std::string> lines = dayLogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "ADDPROC_OK_" + std::to_string(key) + "_ENVIARQZ1");
  // The insert is logged first, then the deletion from the queue.
  EXPECT_EQ(lines.back(), "PROCCOLA_DELCOLA_OK_" + std::to_string(order) + " [ENVIARQZ1]");
}

TEST_F(RecordOperationsTest, AnOrderWithMissingValuesCanStillBeRecorded) {
  // Only an amount and a NULL date are queued. Missing texts must be stored as '' and idcaja must
  // not be NULL.
  database().execute("INSERT INTO Cola (fecha, importe) VALUES (NULL, 250)");
  const std::int32_t key = modQZ::AñadirColaProcesada("", 1, "OK", 250, 0, 0, "");
  ASSERT_GT(key, 0);
  Statement row = database().prepare("SELECT id1, id2, idcaja, terminal FROM Procesados");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.text(0) + row.text(1) + row.text(3), "");
  EXPECT_FALSE(row.isNull(2));
}

TEST_F(RecordOperationsTest, AnOrderNoLongerQueuedIsNotMovedAndNothingIsLogged) {
  // 0 means nothing was moved; no row is written and no line is logged.
  EXPECT_EQ(modQZ::AñadirColaProcesada("X", 42, "OK", 0, 0, 0, ""), 0);
  EXPECT_EQ(modQZ::BorrarColaGrupo("AGR_MAN", 42, "MANUAL"), 0);
  EXPECT_EQ(dayLog(), "");
  EXPECT_EQ(count("Procesados"), 0);
}

TEST_F(RecordOperationsTest, AnOrderAbsorbedByAGroupedChargeIsCancelled) {
  const std::int32_t order = queueOrder(1500);
  // The cancelled row keeps the queued amount and zeroes the money columns. The error and the log
  // origin both carry the third argument, "MANUAL".
  const std::int32_t key = modQZ::BorrarColaGrupo("AGR_MAN", order, "MANUAL");
  ASSERT_GT(key, 0);
  Statement row = database().prepare("SELECT estado, cobrado, devuelto, saldoQZ, error, importeVenta FROM Procesados");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.text(0), "CANCEL");
  EXPECT_EQ(row.integer(1) + row.integer(2) + row.integer(3), 0);
  EXPECT_EQ(row.text(4), "Anulada por cobro agrupado MANUAL");
  EXPECT_EQ(row.integer(5), 1500);
  EXPECT_EQ(dayLogLines().back(), "PROCCOLA_DELCOLA_OK_" + std::to_string(order) + " [DELCOLA_GRUPO_MANUAL_AGR_MAN]");
}

TEST_F(RecordOperationsTest, AQueuedOrderIsLoggedAndWrittenToTheHistory) {
  // A negative amount and an id1 holding a quote are both stored as given.
  const std::int32_t order = queueOrder(-1234, "T'9");
  ASSERT_GT(order, 0);
  const std::string amount = GlobalVars::FormatoImporte(-1234);
  Statement history = database().prepare("SELECT id, fecha FROM historial");
  ASSERT_TRUE(history.step());
  // The history id is year/id1/id2/idcaja and the amount as FormatoImporte writes it.
  EXPECT_EQ(history.text(0), "2025/T'9/A/3 " + amount);
  EXPECT_EQ(history.text(1), "2025-01-31 14:05:09");
  Statement queued = database().prepare("SELECT fecha, importe, id1, creditoError, manual FROM Cola");
  ASSERT_TRUE(queued.step());
  EXPECT_EQ(queued.text(0), "2025-01-31 14:05:09");
  EXPECT_EQ(queued.integer(1), -1234);
  EXPECT_EQ(queued.text(2), "T'9");
  EXPECT_EQ(queued.integer(3) + queued.integer(4), 0);
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{
                            "ADDHIS_OK_1: 2025/T'9/A/3 " + amount + " [ADDCOLA]",
                            "ADDCOLA_OK_" + std::to_string(order) + " FECHA(2025-01-31 14:05:09) ID1(T'9) ID2(A) "
                                "IDCAJA(3) IMPORTE(" + amount + ") [TEST]"}));
}

TEST_F(RecordOperationsTest, OneFailureIsRetriedWithTheRealKey) {
  // Error 1 is logged with retry number 1, and the second attempt passes.
  failWrites("INSERT ON Procesados", 1);
  database().begin();
  const std::int32_t key = modQZ::AñadirProcesado("PAGO", sample());
  database().commit();
  // Key 1 shows that the failed attempt used up no key.
  EXPECT_EQ(key, 1);
  EXPECT_EQ(count("Procesados"), 1);
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{"ADDPROC_ERROR_1_RESUME_1 [PAGO]", "ADDPROC_OK_1_PAGO"}));
}

TEST_F(RecordOperationsTest, FailuresPastTheBudgetStoreNothingEvenWhenTheCallerCommits) {
  // With every call failing, three retries are logged, then the final error, and the call returns
  // 0. The caller's later commit stores nothing.
  failWrites("INSERT ON Procesados", -1);
  database().begin();
  EXPECT_EQ(modQZ::AñadirProcesado("PAGO", sample()), 0);
  database().commit();
  EXPECT_EQ(count("Procesados"), 0);
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{"ADDPROC_ERROR_1_RESUME_1 [PAGO]", "ADDPROC_ERROR_1_RESUME_2 [PAGO]",
                                                  "ADDPROC_ERROR_1_RESUME_3 [PAGO]",
                                                  "ADDPROC_ERROR_1 - injected failure [PAGO]"}));
}

TEST_F(RecordOperationsTest, AnOrderWhoseDeletionFailsStaysQueuedAndNothingIsRecorded) {
  const std::int32_t order = queueOrder(800);
  // Insert and deletion fail together, so the order stays queued and Procesados stays empty.
  failWrites("DELETE ON Cola", -1);
  database().begin();
  EXPECT_EQ(modQZ::AñadirColaProcesada("ENVIARQZ1", order, "OK", 800, 0, 0, ""), 0);
  database().commit();
  EXPECT_EQ(count("Cola"), 1);
  EXPECT_EQ(count("Procesados"), 0);
  const std::vector<std::string> lines = dayLogLines();
  // The queue move allows nine retries, against three for a plain processed row.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.starts_with("ADDPROC_COLA_ERROR_1_RESUME_"); }),
            9);
  EXPECT_EQ(lines.back(), "ADDPROC_COLA_ERROR_1 - injected failure");
}

TEST_F(RecordOperationsTest, RetriesStopAtOnceWhenSqliteRolledTheCallersTransactionBack) {
  // RAISE(ROLLBACK) ends the caller's whole transaction, so retrying makes no sense; the log must
  // hold no retry line.
  database().execute("CREATE TEMP TRIGGER rollback_all BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ROLLBACK, 'gone'); END");
  const std::int32_t order = queueOrder(800);
  database().begin();
  database().execute("UPDATE Cola SET manual = 1");
  EXPECT_EQ(modQZ::AñadirColaProcesada("ENVIARQZ1", order, "OK", 800, 0, 0, ""), 0);
  // No transaction is left to commit, so commit throws.
  EXPECT_THROW(database().commit(), DatabaseError);
  EXPECT_EQ(count("Procesados"), 0);
  // The rollback also undid the earlier UPDATE of manual.
  EXPECT_EQ(count("Cola WHERE manual = 0"), 1);
  for (const std::string& line : dayLogLines()) EXPECT_EQ(line.find("_RESUME_"), std::string::npos) << line;
  EXPECT_EQ(dayLogLines().back(), "ADDPROC_ERROR_1811 - gone [ENVIARQZ1]");
}

TEST_F(RecordOperationsTest, AQueueFailureIsShownOnceTheCallersTransactionEnds) {
  // With the caller's transaction open, the failure message is held back until the transaction
  // ends.
  failWrites("INSERT ON Cola", -1);
  database().begin();
  EXPECT_EQ(queueOrder(500), 0);
  EXPECT_TRUE(messages.shown().empty()) << "no message while the transaction is open";
  messages.expect("Error de base de datos", "Se ha producido un error al añadir un registro en la cola: \n1 - injected failure");
  // The rollback shows the held message and also removes the history line written with the order.
  database().rollback();
  EXPECT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(count("historial"), 0) << "the history line goes with the order";
  const std::vector<std::string> lines = dayLogLines();
  // lines[0] is the history line, so lines[1] is the first retry.
  EXPECT_EQ(lines[1], "ADDCOLA_ERROR_1 Reintentando 1 [TEST]");
  EXPECT_TRUE(lines.back().starts_with("ADDCOLA_ERROR_1 - injected failure FECHA(2025-01-31 14:05:09) ID1(T1)"));

  modQZ::PedidoCola pedido{currentTime(), 1, "T2", "", 0, "", "", ""};
  // false keeps a failing queue call silent.
  EXPECT_EQ(modQZ::AñadirCola("QUIET", pedido, false), 0);
  EXPECT_EQ(messages.shown().size(), 1u);
}
