/*
 * Tests the cashier's machine operations, the cashierRows builders and queue cancellation on a
 * scripted machine from QueueTest. The builders turn a machine outcome into tagged Procesados
 * rows. The operations cover giving and adding change, payments, and manual and grouped charges.
 * Each test scripts the machine's answers, names the message boxes it expects, runs an operation,
 * then checks the Procesados rows, the machine ledger, MachineJournal, the busy flag and the day
 * log. Lost-link cases also check the reconnection count and what is booked before the operation
 * starts again.
 */
#include "monitor/queue/CashierOperations.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/QueueCancel.h"
#include "monitor/queue/QueueSend.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using monitor::JournalOutcome;

// tag, ID1, importeVenta, cobrado, devuelto, estado, Error, saldoQZ of each row
Rows described(const cashierRows::OutcomeRows& rows) {
  // One row per built row: tag, ID1, importeVenta, cobrado, devuelto, estado, Error, saldoQZ, with
  // "NULL" when no balance was given.
  Rows result;
  for (const cashierRows::OutcomeRow& row : rows) {
    result.push_back({row.tag, row.row.id1, std::to_string(row.row.importeVenta), std::to_string(row.row.cobrado),
                      std::to_string(row.row.devuelto), row.row.estado, row.row.error,
                      row.row.saldoQZ ? std::to_string(*row.row.saldoQZ) : "NULL"});
  }
  return result;
}

// A successful outcome: code 0 and no text.
JournalOutcome done(std::int32_t paidIn, std::int32_t paidOut) { return {true, paidIn, paidOut, 0, ""}; }
// A failed outcome with the given code and money moved, always with the text "Atasco".
JournalOutcome failed(int code, std::int32_t paidIn, std::int32_t paidOut) {
  return {false, paidIn, paidOut, code, "Atasco"};
}

struct RowCase {
  const char* name;
  cashierRows::OutcomeRows rows;
  Rows expected;
};

TEST(CashierRowsTest, EachOutcomeWritesTheRowsOfItsTable) {
  // A group named "T1 + T2/A" across two terminals, with 2500 to charge.
  GroupedOrders group{"T1 + T2/A", "CAJA1, CAJA2", 2500, {4, 5}, {}};
  // Money that moved is always booked, and an outcome that moved nothing often leaves no row.
  // Balances are taken as given, except where money goes in and back out.
  const std::vector<RowCase> cases = {
      {"change given", cashierRows::darCambio(done(2000, 2000), 9000),
       {{"DARCAMBIO", "DAR_CAMBIO", "2000", "2000", "2000", "OK", "", "9000"}}},
      {"change given with nothing in", cashierRows::darCambio(done(0, 0), 9000), {}},
      {"change cancelled", cashierRows::darCambio(failed(0, 500, 500), 9000),
       {{"DARCAMBIO_CANCEL", "DAR_CAMBIO", "500", "500", "500", "CANCEL", "Cambio cancelado", "9000"}}},
      {"change failed below 0", cashierRows::darCambio(failed(-3, 0, 0), 9000),
       {{"DARCAMBIO_ERRORQZ", "DAR_CAMBIO", "0", "0", "0", "ERROR", "Error al dar cambio QZ: -3 - Atasco", "9000"}}},
      {"added change authorised", cashierRows::cambioAutorizado(3000, 9000),
       {{"AÑADIRCAMBIO_OK", "METER_CAMBIO", "3000", "3000", "0", "OK", "", "9000"}}},
      {"added change received before its pay-back", cashierRows::cambioRecibido(3000, 12000),
       {{"AÑADIRCAMBIO_NOAUTH", "METER_CAMBIO", "3000", "3000", "0", "OK", "", "12000"}}},
      {"added change paid back", cashierRows::cambioDevuelto(3000, done(0, 3000), 9000),
       {{"AÑADIRCAMBIO_AUTH", "PAGO_CAMBIO", "-3000", "0", "3000", "OK", "Añadir Cambio Devuelto por no autorización",
         "9000"}}},
      {"pay-back cancelled", cashierRows::cambioDevuelto(3000, failed(0, 0, 1000), 9000),
       {{"AÑADIRCAMBIO_AUTH_CANCEL", "METER_CAMBIO", "-3000", "0", "1000", "CANCEL", "Devolución de Cambio Cancelado",
         "9000"}}},
      {"pay-back failed", cashierRows::cambioDevuelto(3000, failed(12, 0, 0), 9000),
       {{"AÑADIRCAMBIO_AUTH_ERRORQZ", "METER_CAMBIO", "-3000", "0", "0", "ERROR", "12 - Atasco", "9000"}}},
      {"added change cancelled empty", cashierRows::cambioNoAñadido(failed(0, 0, 0), 9000),
       {{"AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", "0", "0", "0", "OK", "", "9000"}}},
      {"added change cancelled with money", cashierRows::cambioNoAñadido(failed(0, 700, 0), 9000),
       {{"AÑADIRCAMBIO_CANCEL", "METER_CAMBIO", "700", "700", "0", "OK", "", "9700"},
        {"AÑADIRCAMBIO_CANCEL", "PAGO_CAMBIO", "-700", "0", "700", "OK", "Cambio cancelado", "9000"}}},
      {"added change failed", cashierRows::cambioNoAñadido(failed(8, 200, 0), 9000),
       {{"AÑADIRCAMBIO_ERRORQZ", "METER_CAMBIO", "200", "200", "0", "ERROR", "Error al añadir cambio: 8 - Atasco",
         "9000"}}},
      {"payment", cashierRows::pago(1500, "Proveedor", done(0, 1500), 9000),
       {{"PAGO", "PAGO", "-1500", "0", "1500", "OK", "Proveedor", "9000"}}},
      {"payment cancelled without concept", cashierRows::pago(1500, "", failed(0, 0, 0), 9000),
       {{"PAGO_CANCEL", "PAGO", "-1500", "0", "0", "CANCEL", "Pago cancelado ", "9000"}}},
      {"payment failed", cashierRows::pago(1500, "", failed(9, 0, 500), 9000),
       {{"PAGO_ERRORQZ", "PAGO", "-1500", "0", "500", "ERROR", "Error en el pago: 9 - Atasco", "9000"}}},
      {"payment error 4 with nothing out", cashierRows::pago(1500, "", failed(4, 0, 0), 9000), {}},
      {"payment error 4 with money out", cashierRows::pago(1500, "", failed(4, 0, 1000), 9000),
       {{"PAGO_ERRORQZ", "PAGO", "-1500", "0", "1000", "ERROR", "Error en el pago: 4 - Atasco", "9000"}}},
      {"manual charge", cashierRows::cobroManual(1000, "VENTA", done(2000, 1000), 9000),
       {{"COBROMAN_OK", "COBRO_MANUAL", "1000", "2000", "1000", "OK", "VENTA", "9000"}}},
      {"manual charge partial", cashierRows::cobroManual(1000, "", failed(27, 500, 0), 9000),
       {{"COBROMAN_ERRORQZ", "COBRO_MANUAL", "1000", "500", "0", "ERROR", "27 - Atasco", "9000"}}},
      {"manual charge 27 fully paid", cashierRows::cobroManual(1000, "", failed(27, 1000, 0), 9000),
       {{"COBROMAN_ERRORQZ", "COBRO_MANUAL", "1000", "1000", "0", "ERROR", "27 - Atasco", "9000"}}},
      {"manual charge that kept a note beyond its amount is charged", cashierRows::cobroManual(1000, "VENTA",
                                                                                             failed(4, 5000, 0), 9000),
       {{"COBROMAN_OK", "COBRO_MANUAL", "1000", "5000", "0", "OK", "VENTA", "9000"}}},
      {"manual charge cancelled with money back", cashierRows::cobroManual(1000, "", failed(0, 500, 500), 9000),
       {{"COBROMAN_CANCEL", "COBRO_MANUAL", "1000", "500", "500", "CANCEL", "0 - Atasco", "9000"}}},
      {"manual charge cancelled empty", cashierRows::cobroManual(1000, "", failed(-1, 0, 0), 9000), {}},
      {"manual charge failed empty", cashierRows::cobroManual(1000, "", failed(12, 0, 0), 9000), {}},
      {"manual charge without amount", cashierRows::cobroManual(0, "VENTA", done(850, 0), 9000),
       {{"COBROMAN_OK", "COBRO_MANUAL", "850", "850", "0", "OK", "VENTA", "9000"}}},
      {"grouped charge", cashierRows::cobroAgrupado(group, done(3000, 500), 9000),
       {{"AGR_MAN", "T1 + T2/A", "2500", "3000", "500", "OK", "Cobro agrupado", "9000"}}},
      {"grouped charge failed", cashierRows::cobroAgrupado(group, failed(12, 100, 0), 9000),
       {{"AGR_MAN", "T1 + T2/A", "2500", "100", "0", "ERROR", "Error cobro agrupado: 12 - Atasco", "9000"}}},
      {"grouped charge cancelled", cashierRows::cobroAgrupado(group, failed(-1, 0, 0), std::nullopt),
       {{"AGR_MAN", "T1 + T2/A", "2500", "0", "0", "CANCEL", "Cobro agrupado cancelado", "NULL"}}},
  };
  for (const RowCase& row : cases) EXPECT_EQ(described(row.rows), row.expected) << row.name;
  // A grouped row carries its orders' terminals; all other rows carry "QZ".
  EXPECT_EQ(cashierRows::cobroAgrupado(group, done(0, 0), 0).front().row.terminal, "CAJA1, CAJA2");
  EXPECT_EQ(cashierRows::pago(1, "", done(0, 1), 0).front().row.terminal, "QZ");
}

class CashierOperationsTest : public QueueTest {
 protected:
  // Built on first use and kept for the rest of the test, so the cases of one test share one
  // instance.
  CashierOperations& operations() {
    if (!operations_) {
      operations_ = std::make_unique<CashierOperations>(machineObject(), [this] { return window.IntentarReconnectar(); },
                                                        mode);
    }
    return *operations_;
  }

  Rows processed() {
    return rows("SELECT id1, importeVenta, cobrado, devuelto, estado, error, terminal FROM Procesados ORDER BY idQZ");
  }
  // Any journalled machine call not yet "resolved".
  std::int64_t unresolvedJournal() { return scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"); }
  // The registry busy flag; the tests expect "0" once an operation has ended.
  std::string busyFlag() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", ""); }

  /// Two orders of 12.50 charged as a group that jams once the machine took `paidIn`, which is
  /// credited to them.
  void groupJammedAfter(std::int64_t paidIn) {
    queueOrder(1250, "T1");
    queueOrder(1250, "T2");
    script("Charge error code=12 paidIn=" + std::to_string(paidIn) + " text=Atasco");
    messages.expect("Cobro agrupado", "queda como crédito");
    EXPECT_FALSE(operations().CobroAgrupado("1,2"));
  }

 private:
  std::unique_ptr<CashierOperations> operations_;
};

}  // namespace

TEST_F(CashierOperationsTest, GivingChangeRecordsWhatWentInAndOutWithTheBalance) {
  script("Change ok paidIn=2000");
  // A false return means the operation need not be run again.
  EXPECT_FALSE(operations().DarCambio());
  EXPECT_EQ(processed(), (Rows{{"DAR_CAMBIO", "2000", "2000", "2000", "OK", "", "QZ"}}));
  // The balance is read after the operation, so the row's saldoQZ is above zero.
  EXPECT_GT(scalar("SELECT saldoQZ FROM Procesados"), 0);
  EXPECT_EQ(unresolvedJournal(), 0);
  EXPECT_EQ(busyFlag(), "0");
  const std::vector<std::string> log = dayLogLines();
  // The day log brackets the booking with the operation's begin and commit lines.
  EXPECT_EQ(log.front(), "DARCAMBIO_BEGINTRANS");
  EXPECT_EQ(log.back(), "DARCAMBIO_COMMIT");
  EXPECT_NE(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", ""), "");
}

TEST_F(CashierOperationsTest, ChangeGivenWithNothingInWritesNoRowButSettlesTheCall) {
  script("Change ok paidIn=0");
  operations().DarCambio();
  // Nothing went in, so no row is booked, yet the journal call is still resolved and the log still
  // brackets it.
  EXPECT_TRUE(processed().empty());
  EXPECT_EQ(unresolvedJournal(), 0);
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{"DARCAMBIO_BEGINTRANS", "DARCAMBIO_COMMIT"}));
}

TEST_F(CashierOperationsTest, ALostLinkThatComesBackStartsAgainWithNothingRecorded) {
  script("Change lost");
  messages.expect("Conexión perdida al dar cambio", "La máquina ha recibido 0.00 y ha devuelto 0.00.");
  // True means start the operation again; the lost call moved nothing, so nothing is booked.
  EXPECT_TRUE(operations().DarCambio());
  EXPECT_EQ(window.count("IntentarReconnectar"), 1);
  EXPECT_TRUE(processed().empty());
  EXPECT_EQ(unresolvedJournal(), 0);
  EXPECT_EQ(busyFlag(), "0");
  script("Change ok paidIn=500");
  EXPECT_FALSE(operations().DarCambio());
  EXPECT_EQ(processed().size(), 1u);
}

// Before the operation goes on, the cashier is told what the lost call moved and what is left: a
// payment is asked again for what is left only (the cashier keys what the box told), and one the
// lost call paid whole is not asked again.
TEST_F(CashierOperationsTest, ALostLinkThatComesBackBooksWhatWasPaidBeforeStartingAgain) {
  // The rows of a manual charge the program finished once the link came back read settled.
  const char* const finished = "Se perdió la conexión y se completó al volver";
  // Pago returns what is left to pay; the loop keys that amount until nothing is left. For
  // example, 1500 keyed and 500 paid before the link dropped returns 1000, which the second call
  // pays.
  const auto keyingWhatIsLeft = [](CashierOperations& operations) {
    std::int32_t keyed = 1500;
    while (const std::optional<std::int64_t> left = operations.Pago(keyed, "Proveedor")) {
      keyed = static_cast<std::int32_t>(*left);
    }
  };
  const struct {
    const char* what;
    std::vector<const char*> script;
    std::function<void(CashierOperations&)> run;
    Rows rows;
    const char* owed = "";       // what the customer is told they are owed, if anything
    const char* toldTitle = "";  // the box that tells the cashier what became of the lost call
    const char* told = "";
  } cases[] = {
      {"give change: the note it kept is owed", {"Change lost paidIn=2000", "Change ok paidIn=500"},
       [](CashierOperations& operations) { while (operations.DarCambio()) {} },
       {{"DAR_CAMBIO", "2000", "2000", "0", "ERROR", "Error al dar cambio QZ: 1 - Se ha perdido la conexión con la máquina", "QZ"},
        {"DAR_CAMBIO", "500", "500", "500", "OK", "", "QZ"}},
       "DAR_CAMBIO: 20.00", "Conexión perdida al dar cambio",
       "La máquina ha recibido 20.00 y ha devuelto 0.00.\nLo que no devolvió se le debe al cliente: 20.00"},
      {"add change", {"AddChange lost paidIn=1000", "AddChange ok paidIn=700"},
       [](CashierOperations& operations) { while (operations.AñadirCambio()) {} },
       {{"METER_CAMBIO", "1000", "1000", "0", "ERROR", "Error al añadir cambio: 1 - Se ha perdido la conexión con la máquina", "QZ"},
        {"METER_CAMBIO", "700", "700", "0", "OK", "", "QZ"}},
       "", "Conexión perdida al añadir cambio", "La máquina ha recibido 10.00 como cambio añadido."},
      {"payment: what is left is asked again", {"Pay lost paidOut=500"}, keyingWhatIsLeft,
       {{"PAGO", "-1500", "0", "500", "ERROR", "Error en el pago: 1 - Se ha perdido la conexión con la máquina", "QZ"},
        {"PAGO", "-1000", "0", "1000", "OK", "Proveedor", "QZ"}},
       "", "Conexión perdida durante el pago", "La máquina ha pagado 5.00 de 15.00.\nQueda por pagar: 10.00"},
      {"payment the lost call paid whole: not asked again", {"Pay lost paidOut=1500"}, keyingWhatIsLeft,
       {{"PAGO", "-1500", "0", "1500", "ERROR", "Error en el pago: 1 - Se ha perdido la conexión con la máquina", "QZ"}},
       "", "Conexión perdida durante el pago", "El pago se ha completado: no lo pague de nuevo."},
      {"manual charge: the rest is charged", {"Charge lost paidIn=500"},
       [](CashierOperations& operations) { operations.CobroManual(1000, false, "VENTA"); },
       {{"COBRO_MANUAL", "1000", "500", "0", "CONFIRMADO", finished, "QZ"},
        {"COBRO_MANUAL", "500", "500", "0", "OK", "VENTA", "QZ"}},
       "", "Conexión perdida durante el cobro manual", "la máquina ha cobrado 10.00"},
      {"manual charge without amount", {"AddChange lost paidIn=300", "AddChange ok paidIn=850"},
       [](CashierOperations& operations) { operations.CobroManual(0, true, "VENTA"); },
       {{"COBRO_MANUAL", "300", "300", "0", "CONFIRMADO", finished, "QZ"},
        {"COBRO_MANUAL", "850", "850", "0", "OK", "VENTA", "QZ"}},
       "", "Conexión perdida durante el cobro manual", "la máquina ha cobrado 11.50"},
  };
  for (const auto& lostLink : cases) {
    SCOPED_TRACE(lostLink.what);
    // Both tables are emptied so each case's rows and owed order stand alone.
    modQZ::ConexionBD().execute("DELETE FROM Procesados");
    modQZ::ConexionBD().execute("DELETE FROM Cola");
    const int reconnections = window.count("IntentarReconnectar");
    for (const char* line : lostLink.script) script(line);
    // Only a case with money kept shows the second "Cambio debido al cliente" box.
    const bool owed = *lostLink.owed != '\0';
    messages.expect(lostLink.toldTitle, lostLink.told);
    if (owed) messages.expect("Cambio debido al cliente", lostLink.owed);
    lostLink.run(operations());
    // Each case reconnects exactly once, counted from before it ran.
    EXPECT_EQ(window.count("IntentarReconnectar"), reconnections + 1);
    EXPECT_EQ(processed(), lostLink.rows);
    EXPECT_EQ(scalar("SELECT count(*) FROM Cola WHERE terminal = 'QZ'"), owed ? 1 : 0) << "an order carries what is owed";
    EXPECT_EQ(unresolvedJournal(), 0);
    EXPECT_EQ(busyFlag(), "0");
  }
}

TEST_F(CashierOperationsTest, ALostLinkThatStaysDownIsAnErrorWithAMessage) {
  // The reconnection fails, so the lost call ends as an error.
  window.reconnectAnswer = false;
  script("AddChange lost");
  messages.expect("Añadir cambio anulado", "1: ");
  EXPECT_FALSE(operations().AñadirCambio());
  ASSERT_EQ(processed().size(), 1u);
  EXPECT_EQ(processed().front()[4], "ERROR");
  // The error text begins with code 1 and its message.
  EXPECT_EQ(processed().front()[5].rfind("Error al añadir cambio: 1 - ", 0), 0u);
}

TEST_F(CashierOperationsTest, UnauthorisedAddedChangeIsPaidBack) {
  ScriptedLoginPrompt login;
  Statement user = modQZ::ConexionBD().prepare("INSERT INTO Usuarios (nombre, password, rol) VALUES ('pepe', '', 2)");
  user.run();
  // Forces the login prompt for this operation instead of relying on an earlier check.
  GlobalVars::seguretat().TornarCalcularValidar = true;
  login.expectLogin({});
  script("AddChange ok paidIn=3000");
  // The login does not authorise the addition, so the 3000 taken in is paid straight back.
  operations().AñadirCambio();
  EXPECT_EQ(login.logins(), std::vector<bool>{true});
  EXPECT_EQ(processed(),
            (Rows{{"METER_CAMBIO", "3000", "3000", "0", "OK", "", "QZ"},
                  {"PAGO_CAMBIO", "-3000", "0", "3000", "OK", "Añadir Cambio Devuelto por no autorización", "QZ"}}));
  // Two ledger movements, matching the two rows.
  EXPECT_EQ(ledger().size(), 2u) << "the money went in and came out again, and both are booked";
  EXPECT_EQ(unresolvedJournal(), 0);
}

TEST_F(CashierOperationsTest, CancelledAddedChangeRecordsTheMoneyInAndBack) {
  script("AddChange cancel paidIn=700");
  operations().AñadirCambio();
  EXPECT_EQ(processed(), (Rows{{"METER_CAMBIO", "700", "700", "0", "OK", "", "QZ"},
                               {"PAGO_CAMBIO", "-700", "0", "700", "OK", "Cambio cancelado", "QZ"}}));
  // The in-row's balance minus the back-row's balance is the 700 returned.
  EXPECT_EQ(scalar("SELECT (SELECT saldoQZ FROM Procesados WHERE idQZ = 1) - (SELECT saldoQZ FROM Procesados WHERE idQZ = 2)"),
            700);
}

TEST_F(CashierOperationsTest, APaymentErrorFourShowsItsMessageAndRecordsOnlyMoneyThatWentOut) {
  script("Pay error code=4 paidOut=0 text=Sin cambio");
  messages.expect("Pago anulado", "4: Sin cambio");
  // Error 4 with nothing paid out shows its box and books no row.
  operations().Pago(1500, "Proveedor");
  EXPECT_TRUE(processed().empty());
  script("Pay error code=4 paidOut=1000 text=Sin cambio");
  messages.expect("Pago anulado", "4: Sin cambio");
  operations().Pago(1500, "Proveedor");
  EXPECT_EQ(processed(), (Rows{{"PAGO", "-1500", "0", "1000", "ERROR", "Error en el pago: 4 - Sin cambio", "QZ"}}));
  EXPECT_EQ(unresolvedJournal(), 0);
}

TEST_F(CashierOperationsTest, ManualChargesRecordPartialPaymentsAndSetTheOutcome) {
  script("Charge partial code=27 paidIn=500 text=Pago parcial");
  operations().CobroManual(1000, false, "VENTA");
  EXPECT_EQ(processed(), (Rows{{"COBRO_MANUAL", "1000", "500", "0", "ERROR", "27 - Pago parcial", "QZ"}}));
  // A partial charge leaves UltimoResultado at 2; a cancel that moved nothing leaves it at 1.
  EXPECT_EQ(modTessivane::UltimoResultado, 2);
  EXPECT_NE(dayLog().find(">>> Error en Morvantile: 27 - Pago parcial"), std::string::npos);

  modTessivane::UltimoResultado = 0;
  script("Charge cancel code=0 paidIn=0");
  operations().CobroManual(1000, false, "VENTA");
  EXPECT_EQ(processed().size(), 1u) << "a cancel that moved nothing leaves no row";
  EXPECT_EQ(modTessivane::UltimoResultado, 1);

  script("AddChange ok paidIn=850");
  // With no amount the manual charge runs as an add-change call, and its row takes the 850 put in.
  operations().CobroManual(0, true, "VENTA");
  EXPECT_EQ(processed().back(), (std::vector<std::string>{"COBRO_MANUAL", "850", "850", "0", "OK", "VENTA", "QZ"}));
  EXPECT_EQ(unresolvedJournal(), 0);
  EXPECT_EQ(busyFlag(), "0");
}

TEST_F(CashierOperationsTest, AManualChargeAfterALostLinkIsChargedAgain) {
  script("Charge lost");
  messages.expect("Conexión perdida durante el cobro manual", "El cobro se ha completado: la máquina ha cobrado 10.00");
  // After the lost link the charge is made again in full: one OK row for 1000, and the first
  // attempt's transaction is rolled back.
  operations().CobroManual(1000, false, "");
  EXPECT_EQ(window.count("IntentarReconnectar"), 1);
  EXPECT_EQ(processed(), (Rows{{"COBRO_MANUAL", "1000", "1000", "0", "OK", "", "QZ"}}));
  const std::vector<std::string> log = dayLogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "COBROMAN_ROLLBACK"), log.end());
}

TEST_F(CashierOperationsTest, AGroupedChargeSubtractsCreditsAndClosesItsOrders) {
  const std::int32_t first = queueOrder(1000, "T1");
  const std::int32_t second = queueOrder(2000, "T2");
  const std::int32_t third = queueOrder(500, "T3");
  // Order 2 carries 300 of credit, so the group asks 1000 + (2000 - 300) + 500 = 3200.
  modQZ::ConexionBD().execute("UPDATE Cola SET creditoError = 300 WHERE idQZ = 2");
  // T3 has its own terminal and no ID2, so it is named plainly and adds a second terminal.
  modQZ::ConexionBD().execute("UPDATE Cola SET terminal = 'CAJA2', id2 = '' WHERE idQZ = 3");
  const std::string selection = std::to_string(third) + "," + std::to_string(first) + "," + std::to_string(second);
  // The selection lists T3 first and ends in ",x"; the name still follows queue order, and the
  // non-number is skipped.
  EXPECT_TRUE(operations().CobroAgrupado(selection + ",x"));
  EXPECT_EQ(ledger().front().substr(0, ledger().front().find(" paidIn")), "1 Charge amount=3200");
  // The name joins "ID1/ID2" of each order with " + ", and the terminals are listed once each.
  EXPECT_EQ(rows("SELECT id1, importeVenta, estado, error, terminal FROM Procesados WHERE estado = 'OK'"),
            (Rows{{"T1/A17 + T2/A17 + T3", "3200", "OK", "Cobro agrupado", "TPV1, CAJA2"}}));
  // Each covered order is closed by a CANCEL row naming the grouped charge.
  EXPECT_EQ(scalar("SELECT count(*) FROM Procesados WHERE estado = 'CANCEL' AND error = 'Anulada por cobro agrupado MANUAL'"),
            3);
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 0);
  EXPECT_EQ(unresolvedJournal(), 0);
}

TEST_F(CashierOperationsTest, AGroupedChargeWhoseMoveFailsKeepsEveryOrderQueuedAsManual) {
  const std::int32_t first = queueOrder(1000, "T1");
  const std::int32_t second = queueOrder(2000, "T2");
  // The trigger refuses deleting the second order only, so the orders cannot leave the queue.
  modQZ::ConexionBD().execute("CREATE TRIGGER refuse BEFORE DELETE ON Cola WHEN old.idQZ = " + std::to_string(second) +
                              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  messages.expect("", "Error al procesar la operación");
  EXPECT_FALSE(operations().CobroAgrupado(std::to_string(first) + "," + std::to_string(second)));
  // Both orders, including the one whose delete was not refused, stay queued and marked manual.
  EXPECT_EQ(rows("SELECT idQZ, manual FROM Cola ORDER BY idQZ"), (Rows{{"1", "1"}, {"2", "1"}}));
  // A separate Python process reads the file, showing the charge's row was committed and not only
  // seen by this connection.
  EXPECT_EQ(runPython("import sqlite3, sys\n"
                      "db = sqlite3.connect(sys.argv[1])\n"
                      "print(db.execute(\"SELECT id1, importeVenta, estado FROM Procesados\").fetchall())\n",
                      databaseFile().string()),
            "[('T1/A17 + T2/A17', 3000, 'OK')]\n");
  EXPECT_NE(dayLog().find("AGR_MAN_MANUAL: 1,2"), std::string::npos);
  EXPECT_EQ(unresolvedJournal(), 0);
}

TEST_F(CashierOperationsTest, AGroupedChargeRefusesOrdersThatNoChargeMayTakeAndNamesThem) {
  const std::int32_t first = queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  queueOrder(500, "T3");
  // T1 has an open journalled send and T3 is manual; neither may join a group.
  monitor::journalCall({"ENVIARQZ", first, 1000, ""}, std::nullopt);
  modQZ::ConexionBD().execute("UPDATE Cola SET manual = 1 WHERE id1 = 'T3'");
  // The refusal names every such order, and nothing is charged or booked.
  messages.expect("Cobro agrupado anulado", "no se pueden agrupar: T1/A17, T3/A17");
  EXPECT_FALSE(operations().CobroAgrupado("1,2,3"));
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 3);
  EXPECT_TRUE(processed().empty());
}

TEST_F(CashierOperationsTest, AFailedGroupedChargeLeavesItsOrdersQueuedWithAnIncident) {
  queueOrder(1000, "T1");
  script("Charge error code=12 text=Atasco");
  EXPECT_FALSE(operations().CobroAgrupado("1"));
  // A failure that took no money leaves the order queued and not manual.
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola WHERE manual = 0"), 1);
  EXPECT_EQ(rows("SELECT estado, error FROM Procesados"), (Rows{{"ERROR", "Error cobro agrupado: 12 - Atasco"}}));
  EXPECT_EQ(modTessivane::UltimoResultado, 2);
}

// What a failed grouped charge kept is the customer's: credited to the orders first to last,
// each up to its amount, so no order is charged in full again.
TEST_F(CashierOperationsTest, WhatAFailedGroupedChargeKeptIsCreditedToItsOrdersWhichTurnManual) {
  groupJammedAfter(1000);
  // The 1000 taken is credited to the first order, up to its 1250; the second gets 0, and both
  // turn manual.
  EXPECT_EQ(rows("SELECT idQZ, creditoError, manual FROM Cola ORDER BY idQZ"), (Rows{{"1", "1000", "1"}, {"2", "0", "1"}}));
  EXPECT_EQ(rows("SELECT cobrado, estado FROM Procesados"), (Rows{{"1000", "ERROR"}}));

  // Each later send asks to confirm a partial charge.
  messages.expect("Confirmación de Operación Parcial", "cobro parcial", 4);
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), 1), 0);
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), 2), 0);
  EXPECT_EQ(programMachine.ledgerOperations(), (std::vector<std::string>{"Charge", "Charge", "Charge"}));
  // Across the grouped charge and both sends, 2500 net is booked: each order once.
  EXPECT_EQ(scalar("SELECT sum(cobrado - devuelto) FROM Procesados"), 2500) << "the two orders, once";
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

// An order whose whole amount a failed grouped charge kept was paid: Anular would book a sale the
// customer paid as cancelled, which its till would then charge again. It is refused, saying so;
// the order's Enviar books it as charged, moving nothing more.
TEST_F(CashierOperationsTest, AnOrderAFailedGroupedChargePaidInFullIsNotCancelled) {
  // 2500 kept is 1250 of credit on each order, the whole of both.
  groupJammedAfter(2500);

  messages.expect("Anulación rechazada", "El cliente ya pagó todo el importe");
  // Cancelling a fully paid order is refused and its credit kept; an order with no credit can
  // still be cancelled.
  EXPECT_FALSE(modTessivane::AnularCola(1, "Cliente se fue"));
  EXPECT_EQ(rows("SELECT idQZ, creditoError FROM Cola ORDER BY idQZ"), (Rows{{"1", "1250"}, {"2", "1250"}}));
  EXPECT_TRUE(modTessivane::AnularCola(queueOrder(700, "T3"), "Cliente se fue")) << "an order not paid is cancelled";

  messages.expect("Operación ya pagada", "El cliente ya ha pagado todo el importe de esta operación: 12.50", 4);
  // Sending the fully paid order books it as OK with no new charge: the ledger holds only the
  // grouped charge.
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), 1), 0);
  EXPECT_EQ(rows("SELECT idcola, estado FROM Procesados WHERE idcola = 1"), (Rows{{"1", "OK"}}));
  EXPECT_EQ(programMachine.ledgerOperations(), (std::vector<std::string>{"Charge"})) << "nothing charged again";
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

TEST_F(CashierOperationsTest, RecoveryCompletesAGroupedChargeKnownChargedAndOtherwiseTurnsItsOrdersManual) {
  queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  // The first grouped call has a journalled outcome; the second has none, so its result is
  // unknown.
  const std::int64_t charged = monitor::journalCall({monitor::kGroupedChargeOperation, 0, 1000, "1"}, std::nullopt);
  monitor::journalOutcome(charged, done(1000, 0));
  monitor::journalCall({monitor::kGroupedChargeOperation, 0, 2000, "2"}, std::nullopt);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  // Recovery completes the known charge, which takes order 1 off the queue. It turns the unknown
  // one's order manual with an ERROR row.
  EXPECT_EQ(rows("SELECT idQZ, manual FROM Cola"), (Rows{{"2", "1"}}));
  EXPECT_EQ(rows("SELECT id1, importeVenta, estado, error FROM Procesados WHERE estado <> 'CANCEL' ORDER BY idQZ"),
            (Rows{{"T1/A17", "1000", "OK", "Cobro agrupado"},
                  {"T2/A17", "2000", "ERROR", "Cobro agrupado interrumpido: compruebe la máquina"}}));
  EXPECT_EQ(unresolvedJournal(), 0);
  // Settling from the journal calls the machine for nothing new.
  EXPECT_TRUE(ledger().empty());
}

// Whoever asks for it, a negative manual charge pays money out, so it is held to a payment's rule,
// and asked as every payout is: a box that names what the machine pays, which Return declines.
TEST_F(CashierOperationsTest, AManualChargeOfANegativeAmountIsAPaymentThatNeedsThePayoutRight) {
  ScriptedLoginPrompt login;
  modQZ::ConexionBD().execute(
      "INSERT INTO Usuarios (nombre, password, rol) VALUES ('berta', '', 1), ('carlos', '', 2)");
  // The answers a scripted box gets: 0 for Return, 4 for Aceptar.
  constexpr int kReturn = 0;
  constexpr int kAceptar = 4;
  const struct {
    const char* what;
    bool paymentsBlocked;
    std::optional<LoginResult> login;
    std::optional<int> payoutBox;  // how the box that names the payout is answered; nothing: no box
    bool paidOut;
    const char* refusalTitle;  // "": no refusal is shown
    const char* refusalText;
  } cases[] = {
      {"while payments are blocked", true, {}, std::nullopt, false, "Pago anulado", "Los pagos están bloqueados"},
      {"by a plain user", false, LoginResult{"carlos", 2}, std::nullopt, false, "Usuarios", "Usuario no autorizado"},
      {"by an authorised user, Return on the box", false, LoginResult{"berta", 1}, kReturn, false, "", ""},
      {"by an authorised user, Aceptar on the box", false, LoginResult{"berta", 1}, kAceptar, true, "", ""},
  };
  for (const auto& refund : cases) {
    SCOPED_TRACE(refund.what);
    // Payments may be blocked by configuration; a blocked payment is refused before any login.
    GlobalVars::configuracio().qzBloquearPagos = refund.paymentsBlocked ? 1 : 0;
    // Each case asks for a login afresh.
    GlobalVars::seguretat().TornarCalcularValidar = true;
    if (refund.login) login.expectLogin(*refund.login);
    // Any expected refusal title means exactly one box is shown for the refusal.
    const bool refused = *refund.refusalTitle != '\0';
    if (refused) messages.expect(refund.refusalTitle, refund.refusalText);
    // The payout box names the 50.00 to pay out; Return declines it, and only Aceptar lets the
    // machine pay.
    if (refund.payoutBox == kReturn) messages.expectReturn("Cobro manual", "la máquina pagará al cliente: 50.00");
    if (refund.payoutBox == kAceptar) messages.expect("Cobro manual", "la máquina pagará al cliente: 50.00", kAceptar);
    const std::size_t shown = messages.shown().size();
    const std::size_t moved = ledger().size();
    operations().CobroManual(-5000, false, "VENTA");
    EXPECT_EQ(ledger().size(), moved + (refund.paidOut ? 1 : 0));
    // One box each time: the refusal or the payout box, never both.
    EXPECT_EQ(messages.shown().size(), shown + (refused || refund.payoutBox ? 1 : 0));
  }
  // Only the authorised user's two attempts are logged as payment authorisations; the blocked and
  // plain-user cases log none.
  EXPECT_EQ(rows("SELECT usuario, lugar FROM Accesos"), (Rows{{"berta", "authPago"}, {"berta", "authPago"}}));
  // The single paid-out refund is booked as a -5000 sale with 5000 returned.
  EXPECT_EQ(rows("SELECT importeVenta, devuelto, estado FROM Procesados"), (Rows{{"-5000", "5000", "OK"}}));
}

TEST_F(CashierOperationsTest, TheAccessButtonOnlyCharges) {
  const struct {
    std::int32_t amount;
    bool allowed;
  } cases[] = {{500, true}, {0, true}, {-500, false}};
  for (const auto& charge : cases) {
    SCOPED_TRACE(charge.amount);
    if (!charge.allowed) messages.expect("Cobro manual anulado", "El botón de acceso solo cobra");
    // From the access button, zero and positive amounts are allowed and a negative one is refused
    // with a box.
    EXPECT_EQ(cobroManualPermitido(charge.amount, ManualChargeOrigin::AccessButton), charge.allowed);
  }
}

TEST_F(CashierOperationsTest, ACancelledOrderLeavesTheQueueWithItsCause) {
  const std::int32_t order = queueOrder(1250, "T1");
  EXPECT_TRUE(modTessivane::AnularCola(order, "cliente sin dinero"));
  // The cancellation row carries the cause after "Cobro Anulado: " and the queue id in idcola.
  EXPECT_EQ(rows("SELECT id1, importeVenta, cobrado, estado, error, idcola FROM Procesados"),
            (Rows{{"T1", "1250", "0", "CANCEL", "Cobro Anulado: cliente sin dinero", "1"}}));
  // With no cause, the text is "Cobro Anulado" alone.
  EXPECT_EQ(modTessivane::textoAnulacion(""), "Cobro Anulado");
  const std::int32_t kept = queueOrder(500, "T2");
  // Deleting from Cola is refused, so the cancellation fails as a whole: the order stays queued,
  // no row is added, and the busy flag is cleared.
  modQZ::ConexionBD().execute("CREATE TRIGGER refuse BEFORE DELETE ON Cola BEGIN SELECT RAISE(ABORT, 'no'); END");
  messages.expect("", "Error al procesar la operación");
  EXPECT_FALSE(modTessivane::AnularCola(kept, ""));
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM Procesados"), 1);
  EXPECT_EQ(busyFlag(), "0");
}
