/*
 * Tests EnviarQZ, which sends one queued order to a simulated machine and records the result in a
 * database fixture. Each test queues orders, scripts the machine's answers and queues the expected
 * answers to message boxes. It then calls send and checks the Procesados and Cola tables, the
 * MachineJournal, the machine's ledger, the day log, the registry's Activo flag and ZEVive. A
 * charge with no scripted answer is paid in full. Send returns 0 when an order is charged or
 * closed, 1 when it is cancelled or declined, and 2 when a charge fails or is refused.
 */
#include "monitor/queue/QueueSend.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineScript.h"
#include "monitor/machine/MachineStock.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/JournalRecovery.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

// Answers given to the credit question. kRetry lets the send go on to charge what is left, and
// kCancel makes it return 1 having written nothing.
constexpr int kRetry = 4;
constexpr int kCancel = 2;

class QueueSendTest : public QueueTest {
 protected:
  // With 0 the first queued order is the one taken, as the cancel test shows when send() charges
  // order 1 before send(2).
  std::int32_t send(std::int32_t idQZ = 0) { return modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), idQZ); }

  // One row per attempt, so an order that failed twice and then succeeded leaves three rows
  // sharing its idcola.
  std::vector<std::vector<std::string>> processed() {
    return rows("SELECT importeVenta, cobrado, devuelto, estado, id1, error, idcola, usuario FROM Procesados ORDER BY idQZ");
  }
  // creditoError carries the sign of the amount: money paid in on a sale is positive and money
  // paid out on a refund is negative.
  std::vector<std::vector<std::string>> queued() { return rows("SELECT idQZ, importe, creditoError, manual FROM Cola"); }
  // Defaults to "unset" so a test can tell a send that never reached the machine from one that ran
  // and left the flag at "0".
  std::string busyFlag() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", "unset"); }
  // A row left unresolved blocks any later charge of the orders it covers.
  std::int64_t unresolvedJournal() { return scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"); }

  void expectCreditQuestion(int answer) { messages.expect("Confirmación de Operación Parcial", "cobro parcial", answer); }
  void expectProcessingFailure() { messages.expect("", "Error al procesar la operación, consulte con el técnico"); }
};

using Rows = std::vector<std::vector<std::string>>;

}  // namespace

// The log shows the charge before BEGINTRANS, so the order is only moved and committed after the
// machine has answered. The balance is the filled stock's change plus the 1250 paid in.
TEST_F(QueueSendTest, AChargedOrderMovesToProcesadosUnderZEViveAndSettlesItsJournalRow) {
  const std::int32_t order = queueOrder(1250);
  EXPECT_EQ(send(), 0);
  EXPECT_EQ(processed(), (Rows{{"1250", "1250", "0", "OK", "T1", "", std::to_string(order), "ZEVive"}}));
  EXPECT_EQ(scalar("SELECT saldoQZ FROM Procesados"), MachineStock::filled().changeValue() + 1250);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(unresolvedJournal(), 0);
  EXPECT_EQ(rows("SELECT operation, queueId, amount, state, ok, paidIn, paidOut FROM MachineJournal"),
            (Rows{{"ENVIARQZ", std::to_string(order), "1250", "resolved", "1", "1250", "0"}}));
  EXPECT_EQ(ledger(), std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0"});
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{
                               "ENVIARQZ_INICIO_CHARGE: 1250",
                               "QZCHARGE_ENVIARQZ_1_OK: VALUEINCENTS=1250 PAIDINVALUE=1250 PAIDOUTVALUE=0",
                               "ENVIARQZ1_1_BEGINTRANS",
                               "ADDPROC_OK_1_ENVIARCOLA",
                               "PROCCOLA_DELCOLA_OK_1 [ENVIARCOLA]",
                               "ENVIARQZ1_1_COMMIT",
                           }));
  EXPECT_EQ(busyFlag(), "0");
  EXPECT_FALSE(GlobalVars::seguretat().ZEVive);
}

TEST_F(QueueSendTest, NoTransactionIsOpenWhileTheMachineIsCalled) {
  // The watched machine notes each call it receives, with a suffix that tells whether a
  // transaction was open at that moment.
  WatchedMachine& watch = watchTheMachine();
  watch.script(*parseScriptLine("Charge error code=5 paidIn=100"));
  queueOrder(1250);
  EXPECT_EQ(send(), 2);
  // The first charge took 100 before failing, so the second send asks about that credit first.
  expectCreditQuestion(kRetry);
  EXPECT_EQ(send(), 0);
  // Every call must carry the " out" suffix: none may reach the machine while a transaction is
  // open.
  for (const std::string& call : watch.seen) EXPECT_TRUE(call.ends_with(" out")) << call;
  EXPECT_EQ(watch.seen.size(), 10u) << "each charge: the holdings before it, the charge, the balance after it";
}

// A sale and a refund, cancelled in turn. Each leaves a CANCEL row with its own text and no user,
// and each order stays in Cola.
TEST_F(QueueSendTest, ACancelledChargeLeavesTheOrderQueuedWithAnIncident) {
  queueOrder(1250, "T1");
  queueOrder(-400, "R1");
  script("Charge cancel");
  script("Charge cancel code=-2 paidOut=0");
  EXPECT_EQ(send(), 1);
  EXPECT_EQ(send(2), 1);
  EXPECT_EQ(processed(), (Rows{{"1250", "0", "0", "CANCEL", "T1", "Cobro cancelado", "1", ""},
                              {"-400", "0", "0", "CANCEL", "R1", "Abono cancelado", "2", ""}}));
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "0"}, {"2", "-400", "0", "0"}}));
  EXPECT_EQ(unresolvedJournal(), 0);
  const std::vector<std::string> lines = dayLogLines();
  // For a cancel, the charge is logged inside the transaction, unlike a successful charge, whose
  // result is logged before BEGINTRANS.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"ENVIARQZ_INICIO_CHARGE: 1250", "ENVIARQZ2_1_BEGINTRANS",
                                      "QZCHARGE_ENVIARQZ2_1_CANCEL: VALUEINCENTS=1250 PAIDINVALUE=0 PAIDOUTVALUE=0",
                                      "ADDPROC_OK_1_ENVIARCOLA_CANCEL", "ENVIARQZ2_1_COMMIT"}));
}

// Credit builds up across failures. 1000 is asked and 300 taken, so the credit is 300. Then 1000 -
// 300 = 700 is asked and 200 taken, so the credit is 500. The third charge asks only 500 and
// succeeds. Only the successful row gets the ZEVive user.
TEST_F(QueueSendTest, AFailedChargeKeepsWhatItTookAsCreditAcrossTwoFailures) {
  const std::int32_t order = queueOrder(1000);
  script("Charge error code=12 paidIn=300 text=Atasco de billetes");
  script("Charge error code=12 paidIn=200 text=Atasco de billetes");
  EXPECT_EQ(send(order), 2);
  EXPECT_EQ(queued(), (Rows{{"1", "1000", "300", "0"}}));
  expectCreditQuestion(kRetry);
  EXPECT_EQ(send(order), 2);
  EXPECT_EQ(queued(), (Rows{{"1", "1000", "500", "0"}}));
  expectCreditQuestion(kRetry);
  EXPECT_EQ(send(order), 0);
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=1000 paidIn=300 paidOut=0 ok=0 code=12",
                                                "2 Charge amount=700 paidIn=200 paidOut=0 ok=0 code=12",
                                                "3 Charge amount=500 paidIn=500 paidOut=0 ok=1 code=0"}));
  EXPECT_EQ(processed(), (Rows{{"1000", "300", "0", "ERROR", "T1", "12 - Atasco de billetes", "1", ""},
                              {"700", "200", "0", "ERROR", "T1", "12 - Atasco de billetes", "1", ""},
                              {"500", "500", "0", "OK", "T1", "", "1", "ZEVive"}}));
  const std::vector<std::string> lines = dayLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), ">>> Error en Morvantile: 12 - Atasco de billetes"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "EDIT_COLA_CREDITO_1_OK"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ENVIARQZ_CREDITO_OK: 500"), lines.end());
}

// With a credit equal to the amount, the machine is never called. The order closes with a zero
// row, and the message shows 1000 cents as 10.00.
TEST_F(QueueSendTest, ACreditThatCoversTheAmountClosesTheOrderWithoutACall) {
  const std::int32_t order = queueOrder(1000);
  modQZ::ConexionBD().execute("UPDATE Cola SET creditoError = 1000");
  messages.expect("Operación ya pagada", "ya ha pagado todo el importe de esta operación: 10.00", kRetry);
  EXPECT_EQ(send(order), 0);
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(processed(), (Rows{{"0", "0", "0", "OK", "T1", "", "1", ""}}));
  EXPECT_EQ(dayLogLines().back(), "ENVIARQZ0_1_COMMIT");
}

// Declining stops the send before it starts: no charge, no row, no log line but the cancel, and
// the Activo flag is never written.
TEST_F(QueueSendTest, DecliningTheCreditQuestionWritesNothing) {
  queueOrder(1000);
  modQZ::ConexionBD().execute("UPDATE Cola SET creditoError = 300");
  expectCreditQuestion(kCancel);
  EXPECT_EQ(send(), 1);
  EXPECT_TRUE(ledger().empty());
  EXPECT_TRUE(processed().empty());
  EXPECT_EQ(queued(), (Rows{{"1", "1000", "300", "0"}}));
  EXPECT_EQ(dayLogLines(),
            std::vector<std::string>{"ENVIARQZ_CREDITO_CANCEL: Importe Venta 1000 - Crédito anterior 300"});
  EXPECT_EQ(busyFlag(), "unset");
}

// The refund mirror of the credit case: -1000 pays out 300, so the credit is -300. Then -700 pays
// out 200, so the credit is -500. The last charge pays out only the remaining 500.
TEST_F(QueueSendTest, ARefundsCreditBuildsUpOverTwoFailuresAndOnlyTheRestIsPaid) {
  queueOrder(-1000);
  script("Charge error code=8 paidOut=300");
  script("Charge error code=8 paidOut=200");
  EXPECT_EQ(send(), 2);
  EXPECT_EQ(queued(), (Rows{{"1", "-1000", "-300", "0"}}));
  expectCreditQuestion(kRetry);
  EXPECT_EQ(send(), 2);
  EXPECT_EQ(queued(), (Rows{{"1", "-1000", "-500", "0"}}));
  expectCreditQuestion(kRetry);
  EXPECT_EQ(send(), 0);
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=-1000 paidIn=0 paidOut=300 ok=0 code=8",
                                                "2 Charge amount=-700 paidIn=0 paidOut=200 ok=0 code=8",
                                                "3 Charge amount=-500 paidIn=0 paidOut=500 ok=1 code=0"}));
  EXPECT_EQ(processed().back(), (std::vector<std::string>{"-500", "0", "500", "OK", "T1", "", "1", "ZEVive"}));
}

// Nothing was taken, so the credit stays 0 and the second send needs no credit answer.
TEST_F(QueueSendTest, AFailureThatTookNothingStoresNoCreditAndAsksNothingNextTime) {
  queueOrder(1000);
  script("Charge error code=3");
  EXPECT_EQ(send(), 2);
  EXPECT_EQ(queued(), (Rows{{"1", "1000", "0", "0"}}));
  EXPECT_EQ(send(), 0);
}

// The trigger makes deleting the order fail after the machine has charged it. The transaction
// rolls back, the order turns manual, and an ERROR row keeps the 2000 paid in and the 750 change
// given.
TEST_F(QueueSendTest, AChargeThatCannotBeRecordedTurnsTheOrderManualWithItsMoney) {
  queueOrder(1250);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  script("Charge ok paidIn=2000");
  expectProcessingFailure();
  EXPECT_EQ(send(), 0);
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
  EXPECT_EQ(processed(),
            (Rows{{"1250", "2000", "750", "ERROR", "T1", "Cobrado sin registrar: revise la operación 1", "1", ""}}));
  EXPECT_EQ(unresolvedJournal(), 0);
  const std::vector<std::string> lines = dayLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ENVIARQZ1_1_ROLLBACK"), lines.end());
  EXPECT_EQ(lines.back(), "ENVIARQZ1_1_MANUAL: PAIDINVALUE=2000 PAIDOUTVALUE=750");
  EXPECT_FALSE(GlobalVars::seguretat().ZEVive);
}

// Here resolving the journal row fails inside the transaction after the order has moved. The send
// still returns 0 and leaves no transaction open. The message names the database file and the
// database error but not the technician. The order turns manual while the journal row stays
// unresolved.
TEST_F(QueueSendTest, ARecordingTheDatabaseRefusesLeavesNothingOpenIsToldAsTheDatabasesAndIsNotChargedAgain) {
  queueOrder(1250);
  // The recording fails after the order was moved, inside its transaction.
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_resolve BEFORE UPDATE ON MachineJournal WHEN NEW.state = 'resolved' "
      "BEGIN SELECT RAISE(ABORT, 'injected'); END");
  messages.expect("Error al registrar el cobro", "El cobro está hecho, pero no se ha podido registrar: T1 (");
  EXPECT_EQ(send(), 0) << "charged: only its booking waits";
  const std::string told = messages.shown().back().text;
  for (const std::string& part : {"No se puede usar la base de datos: " + databaseFile().string(),
                                  std::string("injected"), std::string("El dinero cobrado queda guardado")}) {
    EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
  }
  EXPECT_EQ(told.find("técnico de Morvantile"), std::string::npos) << told;
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
  EXPECT_FALSE(GlobalVars::seguretat().ZEVive);
  EXPECT_EQ(busyFlag(), "0");
  const std::vector<std::string> lines = dayLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ENVIARQZ_1_SIN_REGISTRAR_ERROR_1811 - injected"), lines.end());
  EXPECT_EQ(lines.back(), "ENVIARQZ_1_SIN_REGISTRAR_MANUAL: 1");
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}})) << "the charged order turns manual until it is recorded";
  EXPECT_TRUE(processed().empty());

  // A second send refuses to charge while the earlier call is unresolved, and the ledger still
  // holds one charge. Once the trigger is dropped, settleInterruptedCalls books the earlier
  // charge.
  EXPECT_EQ(send(), 2);
  EXPECT_EQ(dayLogLines().back(), "ENVIARQZ_1_DIARIO_PENDIENTE: no se cobra hasta resolver la llamada anterior");
  EXPECT_EQ(ledger().size(), 1u);
  modQZ::ConexionBD().execute("DROP TRIGGER no_resolve");
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(processed(), (Rows{{"1250", "1250", "0", "OK", "T1", "", "1", "ZEVive"}}));
  EXPECT_EQ(unresolvedJournal(), 0);
}

// The journalled grouped charge lists orders 2 and 12, so only order 2 is blocked while order 1
// charges normally.
TEST_F(QueueSendTest, AnOrderInAnUnsettledGroupedChargeIsNotChargedAlone) {
  queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  monitor::journalCall({monitor::kGroupedChargeOperation, 0, 2000, "2,12"}, std::nullopt);
  EXPECT_EQ(send(2), 2);
  EXPECT_EQ(dayLogLines().back(), "ENVIARQZ_2_DIARIO_PENDIENTE: no se cobra hasta resolver la llamada anterior");
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(send(1), 0) << "the group covers orders 2 and 12, not 1";
  EXPECT_EQ(ledger().size(), 1u);
}

// For an order that is not in Cola, a transaction is opened and rolled back, no charge is made and
// the failure message is shown, yet send returns 0.
TEST_F(QueueSendTest, AnOrderNoLongerQueuedIsReportedAndNothingIsCharged) {
  expectProcessingFailure();
  EXPECT_EQ(send(42), 0);
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{"ENVIARQZ0_BEGINTRANS", "ENVIARQZ0_42_ROLLBACK"}));
}
