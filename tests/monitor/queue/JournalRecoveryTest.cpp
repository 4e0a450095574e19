#include "monitor/queue/JournalRecovery.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/queue/MachineBalance.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class JournalRecoveryTest : public QueueTest {
 protected:
  // A call journaled as a crash would leave it: `outcome` nothing while the call ran, when the
  // machine could not be read before it either.
  std::int64_t interruptedCall(const std::string& operation, std::int32_t queueId, std::int64_t amount,
                               std::optional<monitor::JournalOutcome> outcome) {
    const std::int64_t id = monitor::journalCall({operation, queueId, amount, ""}, std::nullopt);
    if (outcome) monitor::journalOutcome(id, *outcome);
    return id;
  }

  // A queue charge journaled as the send journals it, with what the machine holds, and the
  // program dead before it learnt the outcome: after the machine took the money when `charged`.
  void chargeLeftRunning(std::int32_t order, std::int32_t amount, bool charged) {
    monitor::journalCall({"ENVIARQZ", order, amount, ""}, modTessivane::machineHoldings());
    if (!charged) return;
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    bool ok = false;
    machineObject().Charge(amount, paidIn, paidOut, ok);
  }

  // The start after the crash: the database's settlement, then the machine's once connected.
  void restart() {
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
  }

  Rows processed() {
    return rows("SELECT importeVenta, cobrado, devuelto, estado, id1, terminal, error, idcola, saldoQZ FROM Procesados "
                "ORDER BY idQZ");
  }
  Rows queued() { return rows("SELECT idQZ, importe, creditoError, manual FROM Cola"); }
  Rows recovery() { return rows("SELECT state, recovery FROM MachineJournal ORDER BY id"); }
};

}  // namespace

TEST_F(JournalRecoveryTest, AChargeLeftRunningWaitsForTheMachineAndIsBookedFromWhatItHoldsThen) {
  const std::int32_t order = queueOrder(1250);
  script("Charge ok paidIn=2000");
  chargeLeftRunning(order, 1250, true);
  const std::int64_t balance = modTessivane::machineHoldings()->total();

  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(recovery(), (Rows{{"calling", "NULL"}})) << "nothing is settled before the machine is read";
  EXPECT_EQ(rows("SELECT manual FROM Cola"), (Rows{{"0"}}));
  modTessivane::settleCallsAtTheMachine();

  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(processed(), (Rows{{"1250", "1250", "0", "OK", "T1", "TPV1", "", "1", std::to_string(balance)}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}}));
  EXPECT_EQ(dayLogLines().front(), "RECUPERAR_DIARIO_1_1_SEGUN_SALDO: VALUEINCENTS=1250 MOVEDVALUE=1250");
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
  EXPECT_EQ(ledger().size(), 1u);
}

TEST_F(JournalRecoveryTest, AChargeThatMovedNothingLeavesItsOrderSendable) {
  const std::int32_t order = queueOrder(1250);
  chargeLeftRunning(order, 1250, false);
  restart();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "0"}}));
  EXPECT_TRUE(processed().empty());
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}}));
  EXPECT_EQ(dayLogLines().back(), "RECUPERAR_DIARIO_1_1_SIN_MOVIMIENTO");
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), order), 0);
  EXPECT_EQ(ledger().size(), 1u);
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

TEST_F(JournalRecoveryTest, AChargeThatMovedPartOfTheAmountKeepsItAsTheOrdersCredit) {
  const std::int32_t order = queueOrder(1250);
  script("Charge error code=12 paidIn=500");
  chargeLeftRunning(order, 1250, true);
  restart();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "500", "1"}}));
  EXPECT_EQ(rows("SELECT cobrado, devuelto, estado, error FROM Procesados"),
            (Rows{{"500", "0", "ERROR", "Cobro interrumpido: lo cobrado queda como crédito"}}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

TEST_F(JournalRecoveryTest, AChargeTheMachineCannotTellOfHoldsItsOrderUntilAUserSendsItAgain) {
  const std::int32_t order = queueOrder(1250);
  chargeLeftRunning(order, 1250, false);
  script("GetLevels error code=5 text=Sin respuesta");
  restart();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
  EXPECT_EQ(processed(),
            (Rows{{"1250", "0", "0", "ERROR", "T1", "TPV1", "Cobro interrumpido: compruebe la máquina", "0", "NULL"}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "unknown"}}));
  EXPECT_EQ(dayLogLines().front(), "RECUPERAR_DIARIO_1_1_INTERRUMPIDO: VALUEINCENTS=1250");

  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), order), 2);
  EXPECT_EQ(dayLogLines().back(), "ENVIARQZ_1_RESULTADO_DESCONOCIDO: no se cobra sin confirmación");
  EXPECT_TRUE(ledger().empty());
}

TEST_F(JournalRecoveryTest, ACallFollowedByAnotherOrNeverReadCannotBeToldFromTheHoldings) {
  const std::int32_t first = queueOrder(1250, "T1");
  const std::int32_t second = queueOrder(700, "T2");
  chargeLeftRunning(first, 1250, false);
  interruptedCall("ENVIARQZ", second, 700, std::nullopt);
  restart();
  EXPECT_EQ(rows("SELECT id1, manual FROM Cola ORDER BY idQZ"), (Rows{{"T1", "1"}, {"T2", "1"}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "unknown"}, {"resolved", "unknown"}}));
}

TEST_F(JournalRecoveryTest, EnviarOnAHeldOrderTellsTheCashierWhyAndAConfirmedUserSendsItAgain) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, std::nullopt);

  modTessivane::settleInterruptedCalls();
  messages.expect("Cobro pendiente de registro", "Se volverá a intentar en breve");
  EXPECT_FALSE(modTessivane::envioManualPermitido(order));

  modTessivane::settleCallsAtTheMachine();
  messages.expect("Cobro interrumpido", "Se desconoce el resultado del cobro interrumpido de esta operación: T1", 7);
  EXPECT_FALSE(modTessivane::envioManualPermitido(order)) << "answered no";
  EXPECT_TRUE(monitor::hasUnknownOutcome(order));

  ScriptedLoginPrompt login;
  modQZ::ConexionBD().execute(
      "INSERT INTO Usuarios (nombre, password, rol) VALUES ('berta', '', 1), ('carlos', '', 2)");
  GlobalVars::seguretat().TornarCalcularValidar = true;
  messages.expect("Cobro interrumpido", "Compruebe en la máquina si se cobró", 6);
  login.expectLogin({"carlos", 2});
  messages.expect("Usuarios", "Usuario no autorizado");
  EXPECT_FALSE(modTessivane::envioManualPermitido(order)) << "a user without the payout right";
  EXPECT_TRUE(monitor::hasUnknownOutcome(order));

  messages.expect("Cobro interrumpido", "Compruebe en la máquina si se cobró", 6);
  login.expectLogin({"berta", 1});
  EXPECT_TRUE(modTessivane::envioManualPermitido(order));
  EXPECT_FALSE(monitor::hasUnknownOutcome(order));
  EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), order), 0);
  EXPECT_EQ(ledger().size(), 1u);
  EXPECT_TRUE(modTessivane::envioManualPermitido(queueOrder(300, "T2"))) << "an order held by nothing asks nothing";
}

TEST_F(JournalRecoveryTest, AKnownChargeIsRecordedAsTheSendWouldHave) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, monitor::JournalOutcome{true, 2000, 750, 0, ""});
  modTessivane::settleInterruptedCalls();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(processed(), (Rows{{"1250", "2000", "750", "OK", "T1", "TPV1", "", "1", "NULL"}}));
  EXPECT_EQ(rows("SELECT usuario FROM Procesados"), (Rows{{"ZEVive"}}));
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{
                               "RECUPERAR_DIARIO_1_1_COBRADO: PAIDINVALUE=2000 PAIDOUTVALUE=750",
                               "ENVIARQZ1_1_BEGINTRANS",
                               "ADDPROC_OK_1_RECUPERAR",
                               "PROCCOLA_DELCOLA_OK_1 [RECUPERAR]",
                               "ENVIARQZ1_1_COMMIT",
                           }));
  EXPECT_TRUE(ledger().empty());
}

TEST_F(JournalRecoveryTest, AKnownFailureKeepsItsCreditAndWritesItsIncident) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, monitor::JournalOutcome{false, 500, 0, 12, "Atasco"});
  interruptedCall("ENVIARQZ", order, 750, monitor::JournalOutcome{false, 0, 0, 0, "Operación cancelada"});
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "500", "0"}}));
  EXPECT_EQ(processed(), (Rows{{"1250", "500", "0", "ERROR", "T1", "TPV1", "12 - Atasco", "0", "NULL"},
                              {"750", "0", "0", "CANCEL", "T1", "TPV1", "Cobro cancelado", "0", "NULL"}}));
}

TEST_F(JournalRecoveryTest, AnotherOperationBecomesOneIncidentOfItsCode) {
  interruptedCall("PAGO", 0, 3000, monitor::JournalOutcome{false, 0, 1200, 4, "Sin cambio"});
  interruptedCall("DAR_CAMBIO", 0, 0, std::nullopt);
  restart();
  EXPECT_EQ(processed(),
            (Rows{{"3000", "0", "1200", "ERROR", "PAGO", "QZ", "Operación interrumpida: compruebe la máquina", "0", "NULL"},
                  {"0", "0", "0", "ERROR", "DAR_CAMBIO", "QZ", "Operación interrumpida: compruebe la máquina", "0",
                   "NULL"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), 0);
}

TEST_F(JournalRecoveryTest, ARowThatCannotBeSettledStaysForALaterTry) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, std::nullopt);
  interruptedCall("PAGO", 0, 100, std::nullopt);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_manual BEFORE UPDATE ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  restart();
  EXPECT_EQ(rows("SELECT id, state FROM MachineJournal"), (Rows{{"1", "calling"}, {"2", "resolved"}}));
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "0"}}));
  EXPECT_FALSE(modTessivane::heldCallsDue()) << "tried again two seconds later, not at every pass";
  modQZ::ConexionBD().execute("DROP TRIGGER no_manual");
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
}
