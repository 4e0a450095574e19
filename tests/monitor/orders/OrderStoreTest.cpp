/*
 * Exercises readMissatge, which splits "|"-separated requests, and the order store `dades` on the
 * QueueTest database. The store takes orders one at a time with Inserta, or as a batch of
 * insertNewOrder/insertOrder calls that finishAdding commits in one transaction. EstatComanda
 * answers a till's query from the Cola and Procesados rows. Tests often seed rows by SQL or add
 * triggers that refuse statements, to reach states plain calls would not. Later tests run grouped
 * charges, EnviarQZ and AnularCola, then check that a query and a rescan follow what was booked.
 */
#include "monitor/orders/dades.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/orders/Missatge.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/QueueCancel.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"
#include "tests/monitor/foundation/QueryPlans.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Flattens a parse into one comparable string; "BIG" stands in for Import when BigAmount is set,
// and "@" is followed by the channel given to readMissatge.
std::string describe(const std::optional<Missatge>& request) {
  if (!request) return "no request";
  const Missatge& m = *request;
  return m.Comanda + "|" + m.ID1 + "|" + (m.BigAmount ? "BIG" : std::to_string(m.Import)) + "|" + m.ID2 + "|" +
         std::to_string(m.IDcaja) + "|" + m.Terminal + "|" + m.Vendedor + "|" + m.Formapago + " @" +
         std::to_string(m.Canal);
}

class OrderStoreTest : public QueueTest {
 protected:
  OrderStoreTest() { store.Inicialitza(); }

  // Parses on channel 1 and dereferences at once, so it is only used with texts that parse.
  Missatge request(const std::string& text) { return *readMissatge(text, 1); }
  // "untouched" shows whether EstatComanda wrote its out-argument: "false untouched" means it
  // refused before writing, "false NOT FOUND" that it wrote an answer but returned false.
  std::string state(const std::string& text) {
    std::string estat = "untouched";
    const bool found = store.EstatComanda(request(text), estat);
    return (found ? "true " : "false ") + estat;
  }

  // Declared before `store`, so it is built first and already exists when the store takes a
  // reference to it.
  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
};

}  // namespace

// Amounts must be whole numbers in int32 range without -2147483648; a zero fraction (".00" or
// ",0") and blanks or a plus sign are accepted, while a non-zero fraction, a thousands group, an
// exponent or an empty field give BIG. A missing amount is 0.
TEST(MissatgeTest, ARequestIsSplitIntoItsFieldsAndItsAmountMustBeWholeMinorUnits) {
  const std::pair<std::string, const char*> cases[] = {
      {"C|T0001|1250|A17|3|TPV1|V02|EFECTIVO", "C|T0001|1250|A17|3|TPV1|V02|EFECTIVO @4"},
      {"C|A2", "C|A2|0||0||| @4"},
      {"C|A2|", "C|A2|BIG||0||| @4"},
      {"C||abc", "C||BIG||0||| @4"},
      {"C|A3|3000000000", "C|A3|BIG||0||| @4"},
      {"C|A3|2147483647", "C|A3|2147483647||0||| @4"},
      {"C|A3|-2147483647", "C|A3|-2147483647||0||| @4"},
      {"C|A3|-2147483648", "C|A3|BIG||0||| @4"},
      {"C|A3|-250", "C|A3|-250||0||| @4"},
      {"C|A4|12.5", "C|A4|BIG||0||| @4"},
      {"C|A4|12.00", "C|A4|12||0||| @4"},
      {"C|A4|  +12,0 ", "C|A4|12||0||| @4"},
      {"C|A4|1,250", "C|A4|BIG||0||| @4"},
      {"C|A4|1.000", "C|A4|BIG||0||| @4"},
      {"C|A4|1,000", "C|A4|BIG||0||| @4"},
      {"C|A4|12.", "C|A4|BIG||0||| @4"},
      {"C|A4|1,00", "C|A4|1||0||| @4"},
      {"C|A4|1 250", "C|A4|BIG||0||| @4"},
      {"C|A4|12e2", "C|A4|BIG||0||| @4"},
      {"C|A5|100C|A6|200", "C|A5|BIG|A6|200||| @4"},
      {"C|A7|100|x| 2.5 ", "C|A7|100|x|2||| @4"},
      {"C|A7|100|x|3.5", "C|A7|100|x|4||| @4"},
      {"C|A7|100|x|abc", "C|A7|100|x|0||| @4"},
      {"C|A7|100|x|9999999999", "C|A7|100|x|0||| @4"},
      {"C|A8|1|2|3|4|5|6|7|8", "C|A8|1|2|3|4|5|6 @4"},
      {"S|A1\r\n", "S|A1\r\n|0||0||| @4"},
      {"C", "no request"},
      {"no bars at all", "no request"},
      {"", "no request"},
      {"c|Caf\xe9", "c|Caf\xc3\xa9|0||0||| @4"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(describe(readMissatge(text, 4)), expected) << text;
  // ID1 is cut to its first 50 characters.
  EXPECT_EQ(readMissatge("C|" + std::string(60, 'x') + "|1", 1)->ID1, std::string(50, 'x'));
}

TEST_F(OrderStoreTest, AnOrderIsAddedOnceAndItsStateFollowsItsRecords) {
  // An unknown order answers "NOT FOUND"; the return is true for "C" and lower-case "s" queries
  // but false for "S". An empty ID1 is refused without any answer.
  EXPECT_EQ(state("C|A1|500"), "true NOT FOUND");
  EXPECT_EQ(state("S|A1"), "false NOT FOUND");
  EXPECT_EQ(state("s|A1"), "true NOT FOUND");
  EXPECT_EQ(state("C||500"), "false untouched");
  EXPECT_EQ(state("S|"), "false untouched");
  EXPECT_TRUE(store.Inserta(request("C|A1|500|A17|3|TPV1|V02|EFECTIVO")));
  // Duplicates are found regardless of case, so "a1" hits the queued "A1".
  EXPECT_FALSE(store.Inserta(request("C|a1|900")));
  EXPECT_EQ(state("S|A1"), "true PENDING");
  EXPECT_EQ(state("S|a1"), "true PENDING");
  EXPECT_EQ(rows("SELECT importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual FROM Cola"),
            (Rows{{"500", "A1", "A17", "3", "TPV1", "V02", "EFECTIVO", "0", "0"}}));
  // The row's date is the fixture clock, written as "YYYY-MM-DD hh:mm:ss".
  EXPECT_EQ(rows("SELECT fecha FROM Cola"), (Rows{{"2025-01-31 14:05:09"}}));

  modQZ::ConexionBD().execute(
      "INSERT INTO Procesados (estado, id1) VALUES ('CANCEL', 'A1'), ('ERROR', 'B1'), ('OK', 'C1')");
  // A queued row outranks an earlier CANCEL record, so A1 still reads PENDING.
  EXPECT_EQ(state("S|A1"), "true PENDING");
  EXPECT_EQ(state("S|B1"), "true ERROR");
  EXPECT_EQ(state("C|B1"), "true ERROR");
  EXPECT_EQ(state("S|C1"), "true OK");
  modQZ::ConexionBD().execute("INSERT INTO Cola (id1, importe) VALUES ('C1', 5)");
  // For C1 the OK record outranks the queued row, until a later REENVIADO record makes the queued
  // row answer PENDING again.
  EXPECT_EQ(state("S|C1"), "true OK");
  modQZ::ConexionBD().execute("INSERT INTO Procesados (estado, id1) VALUES ('REENVIADO', 'C1')");
  EXPECT_EQ(state("S|C1"), "true PENDING");
}

TEST_F(OrderStoreTest, AFailedInsertRollsBackAndTheStoreStaysUsable) {
  // A temporary trigger makes every insert into Cola fail, to see that Inserta rolls its own
  // transaction back.
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_insert BEFORE INSERT ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  EXPECT_FALSE(store.Inserta(request("C|A1|500")));
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
  modQZ::ConexionBD().execute("DROP TRIGGER no_insert");
  EXPECT_TRUE(store.Inserta(request("C|A1|500")));
  modQZ::ConexionBD().begin();
  // Inside a transaction the caller opened, Inserta refuses and leaves that transaction open for
  // its owner; after the rollback only A1 remains.
  EXPECT_FALSE(store.Inserta(request("C|A2|500")));
  EXPECT_TRUE(modQZ::ConexionBD().inTransaction());
  modQZ::ConexionBD().rollback();
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 1);
}

// The statements the store runs, as SQLite plans them.
TEST_F(OrderStoreTest, TheStoresLookupsUseTheIdIndexes) {
  // Built before the lookup so it records the plans of the statements that follow; plansOf picks
  // them by a piece of their SQL.
  const QueryPlans plans(modQZ::ConexionBD());
  std::string state;
  store.EstatComanda(request("S|x"), state);
  const std::pair<const char*, const char*> lookups[] = {
      {"FROM Cola WHERE", "SEARCH Cola USING INDEX Cola_id (id1=?)"},
      {"FROM Procesados WHERE", "SEARCH Procesados USING INDEX Procesados_id (id1=?)"},
  };
  for (const auto& [lookup, search] : lookups) {
    const std::vector<std::string> plan = plans.plansOf(lookup);
    // Exactly one plan step each, and it must be an index search on id1.
    ASSERT_EQ(plan.size(), 1u) << lookup;
    EXPECT_NE(plan[0].find(search), std::string::npos) << plan[0];
  }
}

// A sale sent back from the incidents register finds its resend's rows by their link, on its index,
// however many rows a shop's years left.
TEST_F(OrderStoreTest, AResendIsFoundThroughTheIndexOfItsLink) {
  // Seeds a REENVIADO record with idQZ 7 for A/B, plus its resend's error record and queued row,
  // both linked by reenvioDe = 7; querying "A" reaches them only through that link.
  modQZ::ConexionBD().execute(
      "INSERT INTO Procesados (idQZ, estado, id1, id2) VALUES (7, 'REENVIADO', 'A', 'B');"
      "INSERT INTO Procesados (estado, id1, reenvioDe) VALUES ('ERROR', 'A/B', 7);"
      "INSERT INTO Cola (id1, importe, reenvioDe) VALUES ('A/B', 500, 7)");
  const QueryPlans plans(modQZ::ConexionBD());
  EXPECT_EQ(state("S|A"), "true PENDING");
  const std::pair<const char*, const char*> lookups[] = {
      {"FROM Cola WHERE reenvioDe", "INDEX Cola_reenvioDe (reenvioDe=?)"},
      {"FROM Procesados WHERE reenvioDe", "INDEX Procesados_reenvioDe (reenvioDe=?)"},
  };
  for (const auto& [lookup, search] : lookups) {
    const std::vector<std::string> plan = plans.plansOf(lookup);
    ASSERT_FALSE(plan.empty()) << lookup;
    // Every step of each link lookup must use the reenvioDe index, so no step scans the table.
    for (const std::string& step : plan) EXPECT_NE(step.find(search), std::string::npos) << lookup << ": " << step;
  }
}

// What the program books of its own (Terminal "QZ", the operation's code in ID1) is no till's
// order: a till's order of the same ID1 is told and checked by its own rows only.
TEST_F(OrderStoreTest, TheProgramsOwnRowsAreNeitherToldNorMetByATillsOrder) {
  modQZ::ConexionBD().begin();
  // Books rows of the program's own under terminal "QZ": a queued change-owed carrier, a manual
  // charge with its incident, and a payment, all committed together.
  const std::int32_t carrier = modTessivane::queueChangeOwed("COBRO_MANUAL", "Venta mostrador", 250);
  ASSERT_NE(modQZ::AñadirProcesado("COBROMAN_OK", machineRow("COBRO_MANUAL", 1000, 1250, 0, 0)), 0);
  ASSERT_NE(modQZ::AñadirProcesado("RECUPERAR_CAMBIO_DEBIDO",
                                   modTessivane::changeOwedIncident("COBRO_MANUAL", carrier, 250)), 0);
  ASSERT_NE(modQZ::AñadirProcesado("PAGO", machineRow("PAGO", -400, 0, 400, 0)), 0);
  modQZ::ConexionBD().commit();

  // The program's rows are invisible to a till's query, whatever the case of the ID1.
  EXPECT_EQ(state("S|COBRO_MANUAL"), "false NOT FOUND");
  EXPECT_EQ(state("s|cobro_manual"), "true NOT FOUND");
  EXPECT_EQ(state("S|PAGO"), "false NOT FOUND");
  std::optional<DatabaseError> failure;
  // A till's order under the same ID1 is added beside the program's rows instead of being taken
  // for a duplicate.
  EXPECT_EQ(store.insertNewOrder(request("C|COBRO_MANUAL|1250|A17|3|TPV1"), failure), dades::Outcome::Added);
  EXPECT_EQ(store.insertOrder(request("C|PAGO|300"), failure), dades::Outcome::Added);
  EXPECT_TRUE(store.finishAdding(failure));
  EXPECT_EQ(state("S|COBRO_MANUAL"), "true PENDING");
  EXPECT_EQ(store.insertOrder(request("C|COBRO_MANUAL|1250"), failure), dades::Outcome::AlreadyQueued);

  // Charged, the till's order stays charged whatever the program books later under its code.
  ASSERT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), carrier + 1), 0);
  modQZ::FilaProcesado cancelled = machineRow("COBRO_MANUAL", 900, 0, 0, 0);
  cancelled.estado = "CANCEL";
  ASSERT_NE(modQZ::AñadirProcesado("COBROMAN_CANCEL", cancelled), 0);
  // A CANCEL the program books later under that ID1 does not change the till's "OK".
  EXPECT_EQ(state("S|COBRO_MANUAL"), "true OK");
  EXPECT_EQ(state("S|PAGO"), "true PENDING");
  EXPECT_EQ(store.insertOrder(request("C|COBRO_MANUAL|1250"), failure), dades::Outcome::AlreadyCharged);
  // Left in the queue: the program's carrier (QZ, 250 of credit, manual) and the till's PAGO.
  EXPECT_EQ(rows("SELECT idQZ, id1, terminal, creditoError, manual FROM Cola ORDER BY idQZ"),
            (Rows{{std::to_string(carrier), "COBRO_MANUAL", "QZ", "250", "1"},
                  {std::to_string(carrier + 2), "PAGO", "", "0", "0"}}));
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0"}));
}

// Earlier versions' order servers took a till's orders under the program's terminal, exactly
// "QZ": those rows stay the till's (its states and its duplicates), whatever its number and
// however its ID1 reads, but one with no till number named as the program's own, which the
// program's rows are.
TEST_F(OrderStoreTest, AnEarlierVersionsTillUnderTheProgramsTerminalKeepsItsOrders) {
  // Seeds "QZ" rows: T1, T2, PAGO and T3 count as a till's (a till number, or an ID1 unlike the
  // program's), while COBRO_MANUAL and COBRO_MANUAL/VENTA with till number 0 count as the
  // program's.
  modQZ::ConexionBD().execute(
      "INSERT INTO Cola (importe, id1, id2, idcaja, terminal, creditoError) VALUES (1250, 'T1', '', 3, 'QZ', 1000), "
      "(700, 'T2', '', 0, 'QZ', 0), (300, 'PAGO', '', 3, 'QZ', 0), (250, 'COBRO_MANUAL', '', 0, 'QZ', 0); "
      "INSERT INTO Procesados (importeVenta, cobrado, estado, id1, id2, idcaja, terminal, idcola) VALUES "
      "(1250, 1000, 'ERROR', 'T1', '', 3, 'QZ', 0), (500, 500, 'OK', 'T3', '', 0, 'QZ', 9), "
      "(1250, 1000, 'ERROR', 'COBRO_MANUAL', '', 0, 'QZ', 0), (3800, 0, 'OK', 'COBRO_MANUAL/VENTA', '', 0, 'QZ', 8)");
  EXPECT_EQ(state("S|T1"), "true PENDING");
  EXPECT_EQ(state("S|t2"), "true PENDING");
  EXPECT_EQ(state("S|T3"), "true OK");
  EXPECT_EQ(state("S|PAGO"), "true PENDING");
  EXPECT_EQ(state("S|COBRO_MANUAL"), "false NOT FOUND");
  EXPECT_EQ(state("S|cobro_manual/venta"), "false NOT FOUND");
  std::optional<DatabaseError> failure;
  // The till, named otherwise now that the program's terminal is refused, sends its sales again.
  EXPECT_EQ(store.insertOrder(request("C|T1|1250|A17|3|TPV9"), failure), dades::Outcome::AlreadyQueued);
  EXPECT_EQ(store.insertOrder(request("C|T3|500|A17|3|TPV9"), failure), dades::Outcome::AlreadyCharged);
  EXPECT_EQ(store.insertOrder(request("C|PAGO|300|A17|3|TPV9"), failure), dades::Outcome::AlreadyQueued);
  EXPECT_EQ(store.insertOrder(request("C|COBRO_MANUAL|250|A17|3|TPV9"), failure), dades::Outcome::Added);
  EXPECT_FALSE(failure);
}

// A till cannot write a row the program would take for one of its own: its queries compare the
// terminal without regard to case.
TEST_F(OrderStoreTest, AnOrderUnderTheProgramsOwnTerminalIsRefused) {
  std::optional<DatabaseError> failure;
  // "QZ" is refused in any case by all three ways of adding.
  for (const char* terminal : {"QZ", "qz", "Qz"}) {
    SCOPED_TRACE(terminal);
    const Missatge order = request(std::string("C|R1|1250|A17|3|") + terminal);
    EXPECT_EQ(store.insertNewOrder(order, failure), dades::Outcome::ReservedTerminal);
    EXPECT_EQ(store.insertOrder(order, failure), dades::Outcome::ReservedTerminal);
    EXPECT_FALSE(store.Inserta(order));
  }
  // A refusal opens no batch transaction and reports no database failure.
  EXPECT_FALSE(store.addingOpen());
  EXPECT_FALSE(failure);
  // The match is exact apart from case: " QZ" with a leading blank is stored as given.
  EXPECT_EQ(store.insertOrder(request("C|R1|1250|A17|3| QZ"), failure), dades::Outcome::Added);
  EXPECT_EQ(rows("SELECT id1, terminal FROM Cola"), (Rows{{"R1", " QZ"}}));
}

// A grouped charge's row names its orders joined by " + ": a till's order under such a name
// would be taken for it, and is refused; its state is no till's to ask.
TEST_F(OrderStoreTest, AnOrderNamedAsAGroupedChargeIsRefusedAndItsStateIsNoTillsToAsk) {
  modQZ::ConexionBD().execute(
      "INSERT INTO Procesados (id1, importeVenta, cobrado, estado, terminal) VALUES ('R1 + R2', 2500, 2500, 'OK', "
      "'TPV1')");
  std::optional<DatabaseError> failure;
  // An ID1 holding " + " is refused; the query for it answers "NOT FOUND" and returns false.
  EXPECT_EQ(store.insertOrder(request("C|R1 + R2|1250|A17|3|TPV1"), failure), dades::Outcome::ReservedIdentifier);
  EXPECT_FALSE(failure);
  EXPECT_FALSE(store.addingOpen());
  std::string state;
  EXPECT_FALSE(store.EstatComanda(request("S|R1 + R2"), state));
  EXPECT_EQ(state, "NOT FOUND");
  // Without the blanks around "+", the name is an ordinary order.
  EXPECT_EQ(store.insertOrder(request("C|R1+R2|1250|A17|3|TPV1"), failure), dades::Outcome::Added);
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"R1+R2"}}));
}

TEST_F(OrderStoreTest, OrdersAddedTogetherAreKeptByOneCommitAndARefusedOneLeavesTheOthers) {
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refuse_bad BEFORE INSERT ON Cola WHEN NEW.id1 = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); "
      "END");
  // A second connection with a 100 ms busy time-out shows what other processes see before and
  // after the commit.
  Database other;
  other.open(modQZ::rutaBaseDatos(), Database::OpenMode::ExistingFile, std::chrono::milliseconds(100));
  const auto othersSee = [&other] {
    Statement count = other.prepare("SELECT count(*) FROM Cola");
    count.step();
    return count.integer(0);
  };
  std::optional<DatabaseError> failure;
  EXPECT_EQ(store.insertNewOrder(request("C|G1|100"), failure), dades::Outcome::Added);
  EXPECT_TRUE(store.addingOpen());
  // A failed insert keeps SQLite's message in `failure` and leaves the batch open with G1 in it.
  EXPECT_EQ(store.insertNewOrder(request("C|BAD|200"), failure), dades::Outcome::Failed);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->description(), "refused");
  // Duplicates are checked against the open batch too, regardless of case.
  EXPECT_EQ(store.insertNewOrder(request("C|g1|300"), failure), dades::Outcome::AlreadyQueued);
  EXPECT_EQ(state("S|G1"), "true PENDING");
  EXPECT_EQ(store.insertNewOrder(request("C|G2|400"), failure), dades::Outcome::Added);
  // Nothing is visible outside until finishAdding commits.
  EXPECT_EQ(othersSee(), 0);

  failure.reset();
  EXPECT_TRUE(store.finishAdding(failure));
  EXPECT_FALSE(failure);
  EXPECT_FALSE(store.addingOpen());
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
  EXPECT_EQ(othersSee(), 2);
  EXPECT_EQ(rows("SELECT id1, importe FROM Cola ORDER BY idQZ"), (Rows{{"G1", "100"}, {"G2", "400"}}));
  // With no batch open, finishAdding has nothing to commit and returns true.
  EXPECT_TRUE(store.finishAdding(failure));  // nothing waiting
}

TEST_F(OrderStoreTest, OrdersWhoseTransactionIsLostAreAllReportedLost) {
  std::optional<DatabaseError> failure;
  {
    // A reader that keeps its read lock beyond the time-out: the commit cannot take the file.
    Database reader;
    // This reader's open transaction, after one step, holds a read lock past the store's time-out,
    // so the commit cannot take the file.
    reader.open(modQZ::rutaBaseDatos(), Database::OpenMode::ExistingFile, std::chrono::milliseconds(100));
    reader.execute("BEGIN");
    Statement read = reader.prepare("SELECT count(*) FROM Cola");
    read.step();
    EXPECT_EQ(store.insertNewOrder(request("C|G1|100"), failure), dades::Outcome::Added);
    EXPECT_EQ(store.insertNewOrder(request("C|G2|200"), failure), dades::Outcome::Added);
    EXPECT_FALSE(store.finishAdding(failure));
    ASSERT_TRUE(failure);
    // Masking with 0xFF keeps SQLite's primary result code out of an extended one.
    EXPECT_EQ(failure->code() & 0xFF, SQLITE_BUSY);
  }
  // After a failed commit the transaction is rolled back and both orders are lost.
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 0);

  // A failure that made SQLite end the transaction: the orders before it are gone with it.
  EXPECT_EQ(store.insertNewOrder(request("C|G1|100"), failure), dades::Outcome::Added);
  // A rollback from outside ends the batch, so the next insert fails, finishAdding reports false,
  // and G1 is lost too.
  modQZ::ConexionBD().rollback();
  EXPECT_EQ(store.insertNewOrder(request("C|G2|200"), failure), dades::Outcome::Failed);
  EXPECT_FALSE(store.finishAdding(failure));
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 0);

  // After the loss the store opens a fresh batch and commits normally.
  EXPECT_EQ(store.insertNewOrder(request("C|G1|100"), failure), dades::Outcome::Added);
  EXPECT_TRUE(store.finishAdding(failure));
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 1);
}

namespace {

// A grouped charge of the queued G1 and G2 (their queue ids in `selection`), ended one way.
struct GroupedEnd {
  // Label printed by SCOPED_TRACE.
  const char* what;
  // Ends the grouped charge of the orders given as comma-separated queue ids.
  std::function<void(const std::string& selection)> charge;
  const char* state;         // of S|G1
  dades::Outcome scan;       // of a scan of G1's ticket
};

}  // namespace

// Whatever a grouped charge did, a till's query and a scan of a covered order's ticket follow it:
// charged is "OK" and no scan charges it again, even when its orders could not leave the queue;
// while it is under way, held, or after it failed, the orders wait in the queue as before.
TEST_F(OrderStoreTest, AnOrderAGroupedChargeCoversAnswersThatChargesState) {
  // Built with the window's reconnect answer as its way back after a lost link.
  CashierOperations operations(machineObject(), [this] { return window.IntentarReconnectar(); }, mode);
  // The trigger is always named "refuse", so each round can drop it whatever it refused.
  const auto refuse = [](const char* what) {
    modQZ::ConexionBD().execute(std::string("CREATE TEMP TRIGGER refuse BEFORE ") + what +
                                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  };
  // The group charged with the machine scripted so.
  const auto chargedAs = [&](const char* line) {
    // `line` is captured by value because the lambda is stored in `ends` and outlives chargedAs's
    // call.
    return [&, line](const std::string& selection) {
      script(line);
      operations.CobroAgrupado(selection);
    };
  };
  const std::vector<GroupedEnd> ends = {
      {"charged", chargedAs("Charge ok"), "true OK", dades::Outcome::AlreadyCharged},
      {"charged, its orders kept queued as manual",
       [&](const std::string& selection) {
         // Deleting from Cola fails, so the group is charged but its orders stay queued as manual.
         refuse("DELETE ON Cola");
         messages.expect("", "Error al procesar la operación");
         operations.CobroAgrupado(selection);
       },
       "true OK", dades::Outcome::AlreadyCharged},
      {"cancelled at the machine", chargedAs("Charge cancel"), "true PENDING", dades::Outcome::AlreadyQueued},
      {"failed at the machine", chargedAs("Charge error code=12 text=Atasco"), "true PENDING",
       dades::Outcome::AlreadyQueued},
      {"under way",
       [](const std::string& selection) {
         // A journalled grouped call with no outcome is a charge still under way.
         monitor::journalCall({monitor::kGroupedChargeOperation, 0, 3000, selection}, std::nullopt);
       },
       "true PENDING", dades::Outcome::AlreadyQueued},
      {"charged, its recording refused and held",
       [&](const std::string& selection) {
         // Recording the AGR_MAN row fails, so the charge is held unbooked and its orders stay
         // pending.
         refuse("INSERT ON Procesados");
         messages.expect("Error al procesar la operación", "no se ha podido guardar el movimiento AGR_MAN");
         operations.CobroAgrupado(selection);
       },
       "true PENDING", dades::Outcome::AlreadyQueued},
      {"interrupted, settled at the next connection with its outcome unknown",
       [](const std::string& selection) {
         monitor::journalCall({monitor::kGroupedChargeOperation, 0, 3000, selection}, std::nullopt);
         modTessivane::settleInterruptedCalls();
         modTessivane::settleCallsAtTheMachine();
       },
       "true PENDING", dades::Outcome::AlreadyQueued},
  };
  for (const GroupedEnd& end : ends) {
    SCOPED_TRACE(end.what);
    const std::int32_t first = queueOrder(1000, "G1");
    const std::int32_t second = queueOrder(2000, "G2");
    // Queue ids joined as "first,second", the form CobroAgrupado and the journal take.
    end.charge(std::to_string(first) + "," + std::to_string(second));
    // Dropped before the checks so the queries and inserts below are not refused.
    modQZ::ConexionBD().execute("DROP TRIGGER IF EXISTS refuse");
    EXPECT_EQ(state("S|G1"), end.state);
    EXPECT_EQ(state("s|g2"), end.state);
    std::optional<DatabaseError> failure;
    const std::int64_t queued = scalar("SELECT count(*) FROM Cola");
    // A rescan follows the charge: AlreadyCharged once charged, AlreadyQueued otherwise.
    EXPECT_EQ(store.insertOrder(request("C|G1|1000"), failure), end.scan);
    // insertNewOrder answers AlreadyQueued in every ending, and neither call adds a row.
    EXPECT_EQ(store.insertNewOrder(request("C|G1|1000"), failure), dades::Outcome::AlreadyQueued);
    EXPECT_TRUE(store.finishAdding(failure));
    EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), queued);
    // Clears all three tables so the next ending starts with fresh queue ids.
    modQZ::ConexionBD().execute("DELETE FROM Cola; DELETE FROM Procesados; DELETE FROM MachineJournal");
  }
}

// A ticket is queued once: scanned again while it waits or once it is charged it is not added;
// once its order was cancelled it can be queued again.
TEST_F(OrderStoreTest, AScannedTicketIsAddedAgainOnlyOnceItsOrderWasCancelled) {
  std::optional<DatabaseError> failure;
  EXPECT_EQ(store.insertOrder(request("C|A1|500"), failure), dades::Outcome::Added);
  // Matched regardless of case while A1 waits.
  EXPECT_EQ(store.insertOrder(request("C|a1|500"), failure), dades::Outcome::AlreadyQueued);
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), 0), 0);
  EXPECT_EQ(store.insertOrder(request("C|A1|500"), failure), dades::Outcome::AlreadyCharged);
  EXPECT_EQ(store.insertOrder(request("C|B1|700"), failure), dades::Outcome::Added);
  // B1 is the only queued row by now, so this subquery yields its id.
  EXPECT_TRUE(modTessivane::AnularCola(static_cast<std::int32_t>(scalar("SELECT idQZ FROM Cola")), "sin dinero"));
  EXPECT_EQ(state("S|B1"), "true CANCEL");
  // A cancelled order may be queued again; only A1's charge reaches the ledger.
  EXPECT_EQ(store.insertOrder(request("C|B1|700"), failure), dades::Outcome::Added);
  EXPECT_EQ(rows("SELECT id1, importe FROM Cola"), (Rows{{"B1", "700"}}));
  EXPECT_EQ(ledger().size(), 1u);
}
