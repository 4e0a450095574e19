/*
 * Tests loadPeriodMovements, which picks the rows of the open period or of a given closing from
 * Procesados and gives each one a concept text, with " [state]" appended when its state is not OK.
 * It also keeps a running balance of taken minus paid out, a final balance and four totals.
 * MovementGrid shows such a period with a heading row before the movements and reads it by
 * reference, so a reload changes what it shows. The last test writes a change-owed incident
 * through Recording and checks how it reads in the open period and in the closing history.
 */
#include "monitor/cashbox/PeriodMovements.h"

#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/MovementGrid.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/Recording.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

using PeriodMovementsTest = CashBoxTest;

// Collects the concept texts in listing order, so a test can compare the whole listing at once.
std::vector<std::string> concepts(const PeriodMovements& period) {
  std::vector<std::string> texts;
  for (const PeriodMovement& movement : period.movements) texts.push_back(movement.concepto);
  return texts;
}

}  // namespace

// A cancelled row that moved nothing, a discarded one and one in closing 3 are left out. The
// running balance adds taken minus paid out per row: 1250, then +200 = 1450, +300 = 1750, the
// payment -400 = 1350, the change +0, the refund -1500 = -150, and the adjustment +300 = 150.
TEST_F(PeriodMovementsTest, TheOpenPeriodListsCompletedFailedAndMoneyMovingRowsInTheOrderTheyWereRecorded) {
  store(StoredRow::till("TPV1", 1250, 2000, 750));
  store(StoredRow::till("TPV1", 900, 0, 0).withEstado("CANCEL"));
  store(StoredRow::till("TPV2", 500, 200, 0).withEstado("ERROR"));
  store(StoredRow::till("TPV1", 300, 300, 0).withEstado("error"));
  store(StoredRow::machine("PAGO", -400, 0, 400).withError("Taxi"));
  store(StoredRow::till("TPV1", 700, 0, 0).withEstado("ERROR").discarded());
  store(StoredRow::till("TPV1", 800, 800, 0).inClosing(3));
  store(StoredRow::machine("DAR_CAMBIO", 0, 2000, 2000));
  store(StoredRow::till("TPV3", -1500, 0, 1500).withEstado("ok"));
  store(StoredRow::machine("CASHBOXCONTROL", 0, 500, 200).withEstado("PAY_ERROR_5"));

  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
  EXPECT_EQ(concepts(period), (std::vector<std::string>{"Cobro Venta", "Cobro Venta [ERROR]", "Cobro Venta [error]",
                                                        "Pago -Taxi", "Cambio", "Abono Venta [ok]",
                                                        "Ajuste por descuadre [PAY_ERROR_5]"}));
  std::vector<std::int64_t> balances;
  for (const PeriodMovement& movement : period.movements) balances.push_back(movement.saldo);
  EXPECT_EQ(balances, (std::vector<std::int64_t>{1250, 1450, 1750, 1350, 1350, -150, 150}));
  EXPECT_EQ(period.saldoFinal, 150);
  EXPECT_EQ(period.totals, (PeriodTotals{1750, 1500, 600, 500}));
}

// A row that moved money is listed whatever its state. One that moved nothing is listed only when
// its state is exactly "ERROR", so lowercase "error" and CANCEL rows are left out. A discarded row
// that kept 700 still counts, so the final balance is 300 + 1250 - 2000 + 700 = 250.
TEST_F(PeriodMovementsTest, WhatACancelledFailedOrResentCallKeptCountsWhateverItsState) {
  struct Case {
    const char* what;
    StoredRow row;
    const char* listedAs;  // nothing: not listed
  };
  const Case cases[] = {
      {"a cancelled charge that kept 3.00", StoredRow::till("TPV1", 1250, 500, 200).withEstado("CANCEL"),
       "Cobro Venta [CANCEL]"},
      {"a resent manual charge that took it all",
       StoredRow::machine("COBRO_MANUAL", 1250, 2000, 750).withEstado("REENVIADO").withError("VENTA"),
       "Cobro Manual -VENTA [REENVIADO]"},
      {"a payout cut off after 20.00", StoredRow::machine("PAGO", -5000, 0, 2000).withEstado("INTERRUMPIDO").withError("Luz"),
       "Pago -Luz [INTERRUMPIDO]"},
      {"a cancelled charge that kept nothing", StoredRow::till("TPV1", 900, 0, 0).withEstado("CANCEL"), nullptr},
      {"a failure that kept nothing, state in other letters", StoredRow::till("TPV1", 400, 0, 0).withEstado("error"),
       nullptr},
      {"a failure that kept nothing", StoredRow::till("TPV1", 600, 0, 0).withEstado("ERROR"), "Cobro Venta [ERROR]"},
      {"a discarded incident that kept money",
       StoredRow::till("TPV1", 700, 700, 0).withEstado("CANCEL").discarded(), "Cobro Venta [CANCEL]"},
  };
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    store(c.row);
    if (c.listedAs) listed.emplace_back(c.listedAs);
  }
  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
  EXPECT_EQ(concepts(period), listed);
  EXPECT_EQ(period.saldoFinal, 300 + 1250 - 2000 + 700) << "what the machine took, less what it paid out";
  EXPECT_EQ(period.totals, (PeriodTotals{300 + 1250 + 700, 0, 2000, 0}));
}

// With includeErrors false, closing 4 lists its OK row and the ERROR row that moved 600, but not
// the ERROR row that moved nothing. The open row is not part of closing 4, which gives a final
// balance of 500 + 600 = 1100.
TEST_F(PeriodMovementsTest, AClosedPeriodListsItsCompletedRowsAndTheOthersThatMovedMoney) {
  store(StoredRow::till("TPV1", 500, 500, 0).inClosing(4));
  store(StoredRow::till("TPV1", 600, 600, 0).withEstado("ERROR").inClosing(4));
  store(StoredRow::till("TPV1", 800, 0, 0).withEstado("ERROR").inClosing(4));
  store(StoredRow::till("TPV1", 700, 700, 0));
  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD(), {.idCierre = 4, .includeErrors = false});
  EXPECT_EQ(concepts(period), (std::vector<std::string>{"Cobro Venta", "Cobro Venta [ERROR]"}));
  EXPECT_EQ(period.saldoFinal, 1100);
}

TEST_F(PeriodMovementsTest, AnEmptyPeriodHasNoRowsAndZeroTotals) {
  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
  EXPECT_TRUE(period.movements.empty());
  EXPECT_EQ(period.totals, PeriodTotals{});
  EXPECT_EQ(period.saldoFinal, 0);
  // An empty period still has the heading row.
  const MovementGrid grid(cashBoxColumns(), period);
  EXPECT_EQ(grid.rowCount(), 1);
}

// The second movement's balance cell is 1250 - 300 = 950. A date that cannot be read is shown
// exactly as stored, and the amount column is right-aligned while text columns stay general.
TEST_F(PeriodMovementsTest, TheGridShowsTheHeadingsThenEachMovementsCells) {
  store(StoredRow::till("TPV1", 1250, 2000, 750).at("2025-01-31 09:15:00").by("Ana"));
  store(StoredRow::till("TPV2", -300, 0, 300).at("not a date"));
  const PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
  const MovementGrid grid(cashBoxColumns(), period);
  ASSERT_EQ(grid.rowCount(), 3);
  ASSERT_EQ(grid.columnCount(), 6);
  std::vector<std::string> heading;
  for (int column = 0; column < 6; ++column) heading.push_back(grid.cellText(0, column));
  EXPECT_EQ(heading, (std::vector<std::string>{"Fecha", "Concepto", "Vendedor", "Terminal", "Venta", "Saldo QZ"}));
  EXPECT_EQ(grid.cellText(1, 1), "Cobro Venta");
  EXPECT_EQ(grid.cellText(1, 2), "Ana");
  EXPECT_EQ(grid.cellText(1, 3), "TPV1");
  EXPECT_EQ(grid.cellText(1, 4), GlobalVars::FormatoImporte(1250));
  EXPECT_EQ(grid.cellText(2, 0), "not a date");
  EXPECT_EQ(grid.cellText(2, 5), GlobalVars::FormatoImporte(950));
  EXPECT_EQ(grid.alignment(4), CellAlignment::Right);
  EXPECT_EQ(grid.alignment(2), CellAlignment::General);
}

TEST_F(PeriodMovementsTest, AGridAskedForRowsAReloadTookAwayShowsThemEmpty) {
  store(StoredRow::till("TPV1", 1250, 2000, 750));
  store(StoredRow::till("TPV2", 500, 500, 0));
  PeriodMovements period = loadPeriodMovements(modQZ::ConexionBD());
  // The grid holds the period by reference. Once the reload empties it, rows counted before give
  // empty cells instead of stale text.
  const MovementGrid grid(cashBoxColumns(), period);
  ASSERT_EQ(grid.rowCount(), 3);
  modQZ::ConexionBD().execute("DELETE FROM Procesados");
  period = loadPeriodMovements(modQZ::ConexionBD());
  for (int column = 0; column < grid.columnCount(); ++column) {
    EXPECT_EQ(grid.cellText(2, column), "") << "column " << column;
    EXPECT_EQ(grid.cellText(1, column), "") << "column " << column;
  }
}

// The cash box names the operation of an incident the program writes of its own and follows it
// with what the incident tells, as it names a failed manual charge and follows it with its
// error: the change a customer is owed reads "Cobro Manual -" and what is owed as it stands,
// naming the order whose Enviar pays it out, then " [ERROR]". It moved no money; the closing
// history, which lists what moved money or was completed, leaves out the failed charge, but says
// of the change owed what the open period said: without it nothing there told what the rest of
// the note the manual charge took is.
TEST_F(PeriodMovementsTest, TheIncidentOfChangeOwedReadsAsAFailedManualChargeDoes) {
  // A failed manual charge whose error text follows its concept: "Cobro Manual -7 - Atasco
  // [ERROR]".
  store(StoredRow::machine("COBRO_MANUAL", 1250, 0, 0).withEstado("ERROR").withError("7 - Atasco"));
  {
    Recording recording("", false);
    // Queues the order that will pay out 3800 of change owed for COBRO_MANUAL/VENTA, then records
    // the incident that names that order. The commit writes them together before the recording
    // goes out of scope.
    const std::int32_t order = modTessivane::queueChangeOwed("COBRO_MANUAL", "VENTA", 3800);
    recording.add("CAMBIO_DEBIDO", modTessivane::changeOwedIncident("COBRO_MANUAL", order, 3800));
    recording.commit("");
  }
  const std::string owed =
      "Cambio debido al cliente: " + GlobalVars::FormatoImporte(3800) + ", se paga con Enviar en COBRO_MANUAL/VENTA";
  const PeriodMovements open = loadPeriodMovements(modQZ::ConexionBD());
  EXPECT_EQ(concepts(open),
            (std::vector<std::string>{"Cobro Manual -7 - Atasco [ERROR]", "Cobro Manual -" + owed + " [ERROR]"}));
  // Neither row moved money, so the balance stays 0.
  EXPECT_EQ(open.saldoFinal, 0);
  // Moves every row into closing 5. The closing history then keeps only the change owed, because
  // the failed charge neither moved money nor was completed.
  modQZ::ConexionBD().execute("UPDATE Procesados SET idCierre = 5, periodo = 5");
  EXPECT_EQ(concepts(loadPeriodMovements(modQZ::ConexionBD(), closingMovements(5))),
            (std::vector<std::string>{"Cobro Manual -" + owed + " [ERROR]"}));
}
