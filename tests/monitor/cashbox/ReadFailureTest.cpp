/*
 * Checks that a balance reading that fails is never read as zero. The fixture sets Saldo_Inicial
 * to 1000, starts the simulated machine and loads the cash box. Each test then makes one level
 * reading fail through failLevelReading and checks what is shown, what is refused and what is
 * booked. The last test blocks the recording of a call instead, and shows the journal keeping that
 * call for the next start.
 */
#include <functional>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/JournalRecovery.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

// A balance reading that fails is never taken for an empty machine: before a machine call it
// stops the operation, after one only what the machine itself reported is booked.

namespace {

class ReadFailureTest : public CashBoxMachineTest {
 protected:
  ReadFailureTest() {
    // Seeded so later tests can check that a closing whose period stays open leaves this value
    // untouched.
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "1000");
    startMachine();
    cashBox().cargar();
  }
  std::string registry(const char* name) { return modRegistry::LeerClave("Morvantile\\Tessivane", name, "<none>"); }
};

// Fragments matched inside the shown text: the first when the operation stopped before calling the
// machine, the second when the call ran but no closing was made.
const char* const kUnreadBefore = "la operación no se ha realizado";
const char* const kUnreadAfter = "el periodo sigue abierto";

}  // namespace

TEST_F(ReadFailureTest, AtLoadAnUnreadBalanceShowsEmptyAndItsDrawerCannotBeEmptied) {
  // This failure leaves only cbMonedas unknown, and contenido() unknown with it, so only the coins
  // drawer's emptying button is disabled.
  failLevelReading(2);
  cashBox().cargarMovimientos();
  const MachineBalances& balances = cashBox().balances();
  EXPECT_EQ(balances.cambioMonedas, 300);
  EXPECT_EQ(balances.cambioBilletes, 600);
  EXPECT_EQ(balances.cbMonedas, std::nullopt);
  EXPECT_EQ(balances.cbBilletes, 250);
  EXPECT_EQ(balances.contenido(), std::nullopt);
  EXPECT_FALSE(cashBox().enabled(boton::kVaciarMonedas));
  EXPECT_TRUE(cashBox().enabled(boton::kVaciarBilletes));
}

TEST_F(ReadFailureTest, AMalformedLevelListIsShownAndCountsAsUnread) {
  // The non-numeric "x" in the level list makes the whole reading count as unread, not as a zero
  // level.
  script("GetLevels ok levels=1,x,0,0");
  messages.expect("", "Error al recuperar el saldo del Morvantile: 13 - No coinciden los tipos");
  cashBox().cargarMovimientos();
  EXPECT_EQ(cashBox().balances().cambioMonedas, std::nullopt);
}

TEST_F(ReadFailureTest, EachOperationStopsBeforeItsCallWhenABalanceCannotBeRead) {
  struct Case {
    const char* what;
    // Passed to failLevelReading to pick which reading fails, so that the failure falls before the
    // operation's machine call.
    int readingsBefore;
    std::function<void()> operation;
  };
  const Case cases[] = {
      {"closing, a level before", 1,
       [&] {
         messages.expect("Cierre de caja", "por niveles");
         messages.expect("Morvantile", kUnreadBefore);
         cashBox().cerrar(CashBox::Closing::OptimalLevels);
       }},
      {"closing by value, the change to keep", 0,
       [&] {
         messages.expect("Morvantile", kUnreadBefore);
         cashBox().cerrar(CashBox::Closing::ByValue);
       }},
      {"control, the total before", 1,
       [&] {
         messages.expect("Morvantile", kUnreadBefore);
         cashBox().controlCaja();
       }},
      {"control, a level before", 4,
       [&] {
         messages.expect("Morvantile", kUnreadBefore);
         cashBox().controlCaja();
       }},
      {"emptying, the drawer before", 0,
       [&] {
         messages.expect("Morvantile", kUnreadBefore);
         cashBox().vaciar(CashBox::Drawer::Notes);
       }},
  };
  // The rows share one fixture, so a row that leaked a call would also break the checks of the
  // rows after it.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    failLevelReading(row.readingsBefore);
    row.operation();
    // An empty ledger and an empty journal show that no call was journaled or made.
    EXPECT_TRUE(ledger().empty());
    EXPECT_EQ(readBack("SELECT count(*) FROM MachineJournal"), "(0,)\n");
  }
  // No row reached any prompt before its failure.
  EXPECT_TRUE(prompts.starts.empty());
}

TEST_F(ReadFailureTest, AfterAClosingsCallTheCashCountIsBookedButThePeriodStaysOpen) {
  // Before the call, its four balances and the journal's two holdings; then a level after, or the
  // new initial balance.
  for (const int readingsBefore : {4 + 2 + 1, 4 + 2 + 4 + 1}) {
    SCOPED_TRACE(readingsBefore);
    const std::int64_t before = machineTotal();
    const std::int64_t lastRow = lastRowId();
    failLevelReading(readingsBefore);
    messages.expect("Cierre de caja", "por niveles");
    messages.expect("Morvantile", kUnreadAfter);
    cashBox().cerrar(CashBox::Closing::OptimalLevels);
    // What the rows booked after lastRow equals the change in the machine's total, so the handover
    // the call reported is booked in full.
    EXPECT_EQ(bookedAfter(lastRow), machineTotal() - before);
    // Restarting and reloading gives the second pass a fresh machine and cash box.
    startMachine();
    cashBox().cargar();
  }
  // Both passes booked the 595 handed over; saldoQZ is empty in the first row and 600 in the
  // second.
  EXPECT_EQ(readBack("SELECT id1, devuelto, saldoQZ, idCierre FROM Procesados"),
            "('ARQUEOCAJA', 595, None, 0)\n('ARQUEOCAJA', 595, 600, 0)\n");
  EXPECT_EQ(readBack("SELECT count(*) FROM Cierres"), "(0,)\n");
  // Neither a new initial balance nor an exit balance was stored, since no closing was made.
  EXPECT_EQ(registry("Saldo_Inicial"), "1000");
  EXPECT_EQ(registry("Saldo_Exit"), "<none>");
  // The returned call is settled in this run, not left for the next start.
  EXPECT_EQ(readBack("SELECT DISTINCT state FROM MachineJournal"), "('resolved',)\n");
}

TEST_F(ReadFailureTest, AfterAControlsCallOnlyTheContentsAreBooked) {
  const std::int64_t before = machineTotal();
  failLevelReading(2 + 2 + 4);  // the journal's holdings come between the balances before and after
  messages.expect("Morvantile", kUnreadAfter);
  cashBox().controlCaja();
  EXPECT_EQ(readBack("SELECT id1, devuelto, saldoQZ, idCierre FROM Procesados"), "('VACIADOCAJONES', 295, None, 0)\n");
  EXPECT_EQ(bookedAfter(0), machineTotal() - before);
  EXPECT_EQ(readBack("SELECT count(*) FROM Cierres"), "(0,)\n");
}

TEST_F(ReadFailureTest, AfterAnEmptyingsCallTheMachinesFigureIsBooked) {
  const std::int64_t before = machineTotal();
  failLevelReading(1 + 2);  // the drawer, the journal's holdings; then the balance after
  messages.expect("Morvantile", kUnreadAfter);
  cashBox().vaciar(CashBox::Drawer::Notes);
  EXPECT_EQ(readBack("SELECT id1, formapago, devuelto, saldoQZ FROM Procesados"), "('VACIADO', 'BILLETES', 250, None)\n");
  EXPECT_EQ(bookedAfter(0), machineTotal() - before);
  EXPECT_EQ(registry("Saldo_Exit"), "<none>");
}

TEST_F(ReadFailureTest, ACallWhoseRowsWereNotWrittenIsFoundAtTheNextStart) {
  // The trigger aborts every insert into Procesados, so booking fails only after the machine has
  // returned.
  modQZ::ConexionBD().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  messages.expect("Cierre de caja", "por niveles");
  messages.expect("Error al realizar el cierre", "no se ha podido guardar el movimiento ARQUEOCAJA");
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  // The journal keeps the call as 'returned' with what it paid out, ready for the next start.
  EXPECT_EQ(readBack("SELECT operation, state, paidOut FROM MachineJournal"), "('ARQUEOCAJA', 'returned', 595)\n");

  modQZ::ConexionBD().execute("DROP TRIGGER refuse");
  // With the trigger gone, the settlement books the returned call as an ERROR row in the open
  // period (idCierre 0), which the cash box then lists.
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(readBack("SELECT id1, estado, devuelto, idCierre FROM Procesados"), "('ARQUEOCAJA', 'ERROR', 595, 0)\n");
  cashBox().cargarMovimientos();
  ASSERT_EQ(cashBox().period().movements.size(), 1u);
  EXPECT_EQ(cashBox().period().movements[0].concepto, "Arqueo de caja [ERROR]");
}
