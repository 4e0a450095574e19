#include "monitor/queue/JournalRecovery.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class JournalRecoveryTest : public QueueTest {
 protected:
  // A call journaled as a crash would leave it: `outcome` nothing while the call ran.
  std::int64_t interruptedCall(const std::string& operation, std::int32_t queueId, std::int64_t amount,
                               std::optional<monitor::JournalOutcome> outcome) {
    const std::int64_t id = monitor::journalCall({operation, queueId, amount, ""});
    if (outcome) monitor::journalOutcome(id, *outcome);
    return id;
  }

  Rows processed() {
    return rows("SELECT importeVenta, cobrado, devuelto, estado, id1, terminal, error, idcola, saldoQZ FROM Procesados "
                "ORDER BY idQZ");
  }
  Rows queued() { return rows("SELECT idQZ, importe, creditoError, manual FROM Cola"); }
};

}  // namespace

TEST_F(JournalRecoveryTest, AChargeOfUnknownOutcomeTurnsItsOrderManualWithAnIncident) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, std::nullopt);
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
  EXPECT_EQ(processed(),
            (Rows{{"1250", "0", "0", "ERROR", "T1", "TPV1", "Cobro interrumpido: compruebe la máquina", "0", "NULL"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), 0);
  EXPECT_EQ(dayLogLines().front(), "RECUPERAR_DIARIO_1_1_INTERRUMPIDO: VALUEINCENTS=1250");
  EXPECT_TRUE(ledger().empty());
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
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(processed(),
            (Rows{{"3000", "0", "1200", "ERROR", "PAGO", "QZ", "Operación interrumpida: compruebe la máquina", "0", "NULL"},
                  {"0", "0", "0", "ERROR", "DAR_CAMBIO", "QZ", "Operación interrumpida: compruebe la máquina", "0",
                   "NULL"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), 0);
}

TEST_F(JournalRecoveryTest, ARowThatCannotBeSettledStaysForTheNextStart) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, std::nullopt);
  interruptedCall("PAGO", 0, 100, std::nullopt);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_manual BEFORE UPDATE ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(rows("SELECT id, state FROM MachineJournal"), (Rows{{"1", "calling"}, {"2", "resolved"}}));
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "0"}}));
  modQZ::ConexionBD().execute("DROP TRIGGER no_manual");
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
}
