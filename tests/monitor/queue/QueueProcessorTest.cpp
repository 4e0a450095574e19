#include "monitor/queue/QueueProcessor.h"

#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/MachineScript.h"
#include "monitor/queue/ConnectionSequence.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/PayoutBox.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/queue/QueueFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class QueueProcessorTest : public QueueTest {
 protected:
  QueueProcessorTest() { GlobalVars::configuracio().qzModo = "AUTO"; }

  // Runs passes until one changes nothing and charges nothing more.
  void runPasses(int passes = 3) {
    for (int pass = 0; pass < passes; ++pass) processor.ProcesarCola();
  }
  std::int64_t queuedCount() { return scalar("SELECT count(*) FROM Cola"); }
  std::int64_t charges() { return static_cast<std::int64_t>(ledger().size()); }
  void setMode(const char* mode) { GlobalVars::configuracio().qzModo = mode; }

  QueueProcessor processor{window, mode};
};

}  // namespace

TEST_F(QueueProcessorTest, TheQueueSignatureChangesWithANewRemovedOrEditedOrder) {
  EXPECT_FALSE(processor.ContarCola());
  const std::int32_t order = queueOrder(500);
  EXPECT_TRUE(processor.ContarCola());
  EXPECT_FALSE(processor.ContarCola());
  modQZ::ConexionBD().execute("UPDATE Cola SET importe = 600");
  EXPECT_TRUE(processor.ContarCola());
  EXPECT_EQ(processor.ColaSuma(), 600);
  EXPECT_EQ(processor.ColaMaxId(), order);
  modQZ::ConexionBD().execute("DELETE FROM Cola");
  EXPECT_TRUE(processor.ContarCola());
  EXPECT_EQ(processor.ColaCuenta(), 0);
  EXPECT_FALSE(processor.ContarCola());
}

TEST_F(QueueProcessorTest, AutoChargesEveryOrderOnePerPassOldestFirst) {
  queueOrder(500, "A1");
  queueOrder(700, "A2");
  processor.ProcesarCola();
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(rows("SELECT id1 FROM Procesados"), (Rows{{"A1"}}));
  runPasses();
  EXPECT_EQ(charges(), 2);
  EXPECT_EQ(queuedCount(), 0);
  EXPECT_FALSE(window.bloqueada);
  EXPECT_EQ(window.count("PonerEncima"), 0);
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", ""), "0");
}

TEST_F(QueueProcessorTest, SemiChargesOnlyALonelyOrderAndBringsAMinimisedWindowForward) {
  setMode("SEMI");
  window.minimizada = true;
  queueOrder(500, "A1");
  runPasses();
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(window.count("PonerEncima"), 0);
  queueOrder(500, "A2");
  queueOrder(500, "A3");
  runPasses();
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(window.count("PonerEncima"), 1);
  EXPECT_FALSE(window.minimizada);
}

TEST_F(QueueProcessorTest, AManualRowIsNeverChargedButCountsForSemi) {
  setMode("SEMI");
  queueOrder(500, "A1");
  modQZ::ConexionBD().execute("UPDATE Cola SET manual = 1");
  queueOrder(700, "A2");
  runPasses();
  EXPECT_EQ(charges(), 0);
  setMode("AUTO");
  runPasses();
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"A1"}}));
  EXPECT_EQ(charges(), 1);
}

TEST_F(QueueProcessorTest, AutoWithAMinimisedWindowComesForwardOnlyAfterAFailedSend) {
  window.minimizada = true;
  script("Charge cancel");
  queueOrder(500, "A1");
  queueOrder(500, "A2");
  runPasses();
  EXPECT_EQ(window.count("PonerEncima"), 1);
  EXPECT_EQ(mode.mode(), "MANUAL");
  EXPECT_EQ(GlobalVars::configuracio().qzModoAnterior, "AUTO");
  EXPECT_EQ(modTessivane::UltimoResultado, 1);
  EXPECT_EQ(queuedCount(), 2);
}

TEST_F(QueueProcessorTest, TheWindowPutsItselfAwayWhenTheQueueEmpties) {
  GlobalVars::configuracio().qzMinimizado = 1;
  queueOrder(500);
  runPasses();
  EXPECT_EQ(queuedCount(), 0);
  EXPECT_TRUE(window.minimizada);
  EXPECT_EQ(window.count("minimizar"), 1);
}

TEST_F(QueueProcessorTest, ARefundAsksFirstAndClosingTheNoticeDeclinesIt) {
  queueOrder(-400, "R1");
  messages.expect("Abono pendiente", "RETIRE EL CAMBIO DE", 2);
  runPasses();
  EXPECT_EQ(charges(), 0);
  EXPECT_EQ(mode.mode(), "MANUAL");
  EXPECT_EQ(modTessivane::UltimoResultado, 1);
  EXPECT_EQ(window.count("PonerEncima"), 1);

  processor.btnModo_Click(0);
  messages.expect("Abono pendiente", "Pulse 'Aceptar' para continuar con el ABONO", 1);
  runPasses();
  EXPECT_EQ(ledger(), std::vector<std::string>{"1 Charge amount=-400 paidIn=0 paidOut=400 ok=1 code=0"});
  EXPECT_TRUE(messages.shown().back().text.starts_with("RETIRE EL CAMBIO DE\nLA OPERACION ANTERIOR\n\nPulse"));
}

// V1 of 1.00 jammed once its customer had put 20.00 in: it owes 19.00 of change, which its row
// tells and its Enviar pays. It holds no queue: the passes ask nothing of its payout and charge V2
// behind it, after the mode button too. Its payout declined from Enviar cancels nothing: the mode
// and the outcome stay as they were, in any mode; Aceptar pays it once.
TEST_F(QueueProcessorTest, AnOrderThatOwesOnlyChangeWaitsForEnviarWhileThePassesChargeTheOthers) {
  script("Charge error code=12 paidIn=2000 text=Atasco");
  const std::int32_t owing = queueOrder(100, "V1");
  runPasses();
  queueOrder(500, "V2");
  processor.btnModo_Click(0);
  runPasses();
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=100 paidIn=2000 paidOut=0 ok=0 code=12",
                                                 "2 Charge amount=500 paidIn=500 paidOut=0 ok=1 code=0"}));
  EXPECT_EQ(rows("SELECT id1, creditoError FROM Cola"), (Rows{{"V1", "2000"}}));
  EXPECT_EQ(mode.mode(), "AUTO");
  EXPECT_EQ(modTessivane::UltimoResultado, 0);

  for (const int button : {0, 2, 1}) {
    processor.btnModo_Click(button);
    const std::string modeBefore = mode.mode();
    const int broughtForward = window.count("PonerEncima");
    messages.expectReturn("Pago del cambio debido", "Se le debe el cambio al cliente de V1");
    EXPECT_FALSE(processor.EnviarCola(owing));
    EXPECT_EQ(mode.mode(), modeBefore);
    EXPECT_EQ(modTessivane::UltimoResultado, 0) << modeBefore;
    EXPECT_EQ(window.statuses.back(), WorkingMode::Status::Clear) << modeBefore;
    EXPECT_EQ(window.count("PonerEncima"), broughtForward) << modeBefore;
    EXPECT_EQ(queuedCount(), 1);
  }
  // Its payout cut off by a lost link once 5.00 was paid, the rest declined in the box that tells
  // of the loss: nothing cancelled either.
  processor.btnModo_Click(0);
  script("Charge lost paidOut=500");
  messages.expect("Pago del cambio debido", "Se le debe el cambio al cliente de V1", modTessivane::kPayoutAccepted);
  messages.expectReturn("Conexión perdida durante el pago del cambio", "Queda por pagar: 14.00");
  EXPECT_FALSE(processor.EnviarCola(owing));
  EXPECT_EQ(mode.mode(), "AUTO");
  EXPECT_EQ(modTessivane::UltimoResultado, 0);

  // A refund an earlier version left holding money its customer paid in owes it back with the
  // refund: passed over too, V3 behind it charged.
  modQZ::ConexionBD().execute("INSERT INTO Cola (importe, id1, creditoError) VALUES (-1500, 'R1', 500)");
  queueOrder(300, "V3");
  runPasses();
  EXPECT_EQ(ledger().back(), "4 Charge amount=300 paidIn=300 paidOut=0 ok=1 code=0");
  EXPECT_EQ(rows("SELECT id1 FROM Cola ORDER BY idQZ"), (Rows{{"V1"}, {"R1"}}));

  messages.expect("Pago del cambio debido", "Se le debe el cambio al cliente de V1", modTessivane::kPayoutAccepted);
  EXPECT_TRUE(processor.EnviarCola(owing));
  EXPECT_EQ(ledger().back(), "5 Charge amount=-1400 paidIn=0 paidOut=1400 ok=1 code=0");
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"R1"}}));
}

TEST_F(QueueProcessorTest, AnOrderOfZeroIsClosedWithoutACall) {
  queueOrder(0);
  runPasses();
  EXPECT_EQ(queuedCount(), 0);
  EXPECT_EQ(charges(), 0);
  EXPECT_EQ(rows("SELECT estado, cobrado FROM Procesados"), (Rows{{"OK", "0"}}));
}

// The balance read after the call books the charge and is the exit balance too, beside the
// call's journal row: the machine is not read a second time for it, whatever the outcome.
TEST_F(QueueProcessorTest, AChargeStoresTheBalanceItBookedAsTheExitBalanceWithoutReadingItAgain) {
  WatchedMachine& watch = watchTheMachine();
  for (const char* outcome : {"Charge ok", "Charge cancel", "Charge error code=5 paidIn=100"}) {
    watch.script(*parseScriptLine(outcome));
    watch.seen.clear();
    processor.EnviarCola(queueOrder(1250));
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"GetLevels 3 out", "GetLevels 2 out", "Charge out",
                                                    "GetLevels 3 out", "GetLevels 2 out"}))
        << outcome;
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", ""),
              std::to_string(scalar("SELECT saldoQZ FROM Procesados ORDER BY idQZ DESC LIMIT 1")))
        << outcome;
    EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", ""),
              std::to_string(scalar("SELECT max(id) FROM MachineJournal")))
        << outcome;
  }
}

// The program was killed with no call running and 8.50 taken out of the change by hand; the
// new start's first reading fails. The connection's check is not dropped: a charge booked
// before the next pass (after a reconnection, say) leaves the stored exit balance as it was,
// and the check is made at the next reading that answers, by the next pass or by the next
// start, showing the hand move and nothing the charge explains.
TEST_F(QueueProcessorTest, AConnectionsCheckThatCouldNotReadTheMachineIsMadeAtTheNextReadingThatAnswers) {
  const auto stored = [](const char* name) { return modRegistry::LeerClave("Morvantile\\Tessivane", name, "none"); };
  ConnectionSequence connection{[this](bool connected) { window.conectado = connected; }};
  for (const bool byTheNextStart : {false, true}) {
    SCOPED_TRACE(byTheNextStart ? "the next start" : "the next pass");
    modTessivane::GuardaSaldoExit();  // the last run's exit
    const std::string exitBalance = stored("Saldo_Exit");
    const std::string exitRow = stored("Saldo_Exit_Diario");
    std::int32_t paidOut = 0;
    bool ok = false;
    machineObject().Pay(850, paidOut, ok);  // by hand: no journaled call moves it
    ASSERT_TRUE(ok);

    modTessivane::settleInterruptedCalls();
    script("GetLevels error code=9 text=Sin respuesta");
    connection.connect("127.0.0.1");
    EXPECT_EQ(dayLogLines().back(), "COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima lectura de la máquina");
    processor.EnviarCola(queueOrder(1250));
    EXPECT_EQ(stored("Saldo_Exit"), exitBalance) << "the charge's booking replaced the balance to compare";
    EXPECT_EQ(stored("Saldo_Exit_Diario"), exitRow);

    const std::int64_t left = std::stoll(exitBalance) + 1250;
    messages.expect("Inicialización", "Registrado: " + GlobalVars::FormatoImporte(left) +
                                          "\nSaldo Actual: " + GlobalVars::FormatoImporte(left - 850));
    if (byTheNextStart) {
      modTessivane::settleInterruptedCalls();
      connection.connect("127.0.0.1");
    } else {
      processor.ProcesarCola();
    }
    EXPECT_EQ(stored("Saldo_Exit"), std::to_string(left - 850));
    EXPECT_EQ(modTessivane::ObtenerSaldoCompleto("", 0), left - 850);
  }
}

// 11.50 taken out by hand while the program was down is told by the start's check, made at the
// connection or, its first reading failing, at the next pass; every reading after the check's
// fails until the program ends. The balance the move was told against is the one kept: the next
// start has nothing to tell.
TEST_F(QueueProcessorTest, AMoveToldIsToldOnceWhateverTheReadingsAfterTheCheckDo) {
  const auto stored = [] { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); };
  ConnectionSequence connection{[this](bool connected) { window.conectado = connected; }};
  for (const bool atTheNextPass : {false, true}) {
    SCOPED_TRACE(atTheNextPass ? "the check made at the next pass" : "the check made at the connection");
    WatchedMachine& machine = watchTheMachine();  // a start's own
    const auto scripted = [&machine](const char* line) { machine.script(*parseScriptLine(line)); };
    modTessivane::GuardaSaldoExit();  // the last run's exit
    const std::int64_t left = std::stoll(stored());
    std::int32_t paidOut = 0;
    bool ok = false;
    machine.Pay(1150, paidOut, ok);  // by hand: no journaled call moves it
    ASSERT_TRUE(ok);

    modTessivane::settleInterruptedCalls();
    messages.expect("Inicialización", "Registrado: " + GlobalVars::FormatoImporte(left) +
                                          "\nSaldo Actual: " + GlobalVars::FormatoImporte(left - 1150));
    const auto aReadingThenFailures = [&scripted] {
      scripted("GetLevels ok");
      scripted("GetLevels ok");
      scripted("GetLevels error code=9 repeat text=Sin respuesta");
    };
    if (atTheNextPass) {
      scripted("GetLevels error code=9 text=Sin respuesta");
      connection.connect("127.0.0.1");
      aReadingThenFailures();
      processor.ProcesarCola();
    } else {
      aReadingThenFailures();
      connection.connect("127.0.0.1");
    }
    ASSERT_EQ(messages.shown().back().title, "Inicialización");
    messages.expect("Operación anulada", "Sin respuesta");
    modTessivane::GuardaSaldoExit();  // as the run's operations store it, the reading failing
    EXPECT_EQ(stored(), std::to_string(left - 1150)) << "the balance the move was told against";

    watchTheMachine();  // a clean exit, then the next start, whose readings answer: nothing to tell
    modTessivane::settleInterruptedCalls();
    connection.connect("127.0.0.1");
    EXPECT_EQ(stored(), std::to_string(left - 1150));
  }
}

TEST_F(QueueProcessorTest, ALostLinkReconnectsAndSendsTheSameOrderAgain) {
  queueOrder(1250);
  script("Charge lost");
  messages.expect("Conexión perdida durante el cobro", "está cobrado, no lo cobre de nuevo");
  runPasses();
  EXPECT_EQ(window.count("IntentarReconnectar"), 1);
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0"}));
  EXPECT_EQ(queuedCount(), 0);
  EXPECT_EQ(modTessivane::UltimoResultado, 0);
  EXPECT_EQ(mode.mode(), "AUTO");
}

TEST_F(QueueProcessorTest, ALinkLostAfterFullPaymentIsNotChargedAgain) {
  queueOrder(1250);
  script("Charge lost paidIn=1250");
  // One box tells the loss and what the machine holds, and asks whether to complete the order.
  messages.expect("Conexión perdida durante el cobro", "ya ha cobrado de él: 12.50\nQueda por cobrar: 0.00", 4);
  runPasses();
  EXPECT_EQ(ledger(), (std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=0 code=1"}));
  EXPECT_EQ(queuedCount(), 0);
  EXPECT_EQ(rows("SELECT estado, importeVenta, cobrado FROM Procesados ORDER BY idQZ"),
            (Rows{{"ERROR", "1250", "1250"}, {"OK", "0", "0"}}));
}

TEST_F(QueueProcessorTest, ResendingAfterLostLinksStopsAfterFiveRounds) {
  queueOrder(1250);
  script("Charge lost repeat");
  processor.ProcesarCola();
  EXPECT_EQ(window.statuses.back(), WorkingMode::Status::MachineError) << "told as the machine's error, once";
  EXPECT_EQ(window.count("IntentarReconnectar"), QueueProcessor::kMaxResends);
  const std::vector<std::string> lines = dayLogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ENVIARQZ_INICIO_CHARGE: 1250"), 1 + QueueProcessor::kMaxResends);
  EXPECT_EQ(mode.mode(), "MANUAL");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ENVIARCOLA_1_SIN_MAS_REINTENTOS: 5"), lines.end());
}

TEST_F(QueueProcessorTest, AFailedReconnectionEndsTheSendAsAnError) {
  queueOrder(1250);
  script("Charge lost");
  window.reconnectAnswer = false;
  processor.ProcesarCola();
  EXPECT_EQ(window.count("IntentarReconnectar"), 1);
  EXPECT_EQ(modTessivane::UltimoResultado, 0);  // shown by the status update, then cleared
  EXPECT_EQ(window.statuses.back(), WorkingMode::Status::MachineError);
  EXPECT_EQ(mode.mode(), "MANUAL");
}

TEST_F(QueueProcessorTest, NothingIsSentWhileDisconnectedOrWhileAnOutcomeIsPending) {
  queueOrder(500);
  window.conectado = false;
  runPasses();
  EXPECT_EQ(charges(), 0);
  EXPECT_FALSE(processor.EnviarCola(1));
  EXPECT_EQ(charges(), 0);
  window.conectado = true;
  modTessivane::UltimoResultado = 2;
  runPasses();
  EXPECT_EQ(charges(), 0);
  processor.btnModo_Click(0);
  EXPECT_EQ(window.calls.back(), "ActualizarEstado 0");
  runPasses();
  EXPECT_EQ(charges(), 1);
}

TEST_F(QueueProcessorTest, WhileTheConnectorIsBusyThePassOnlyLogsOnce) {
  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Activo", "1");
  queueOrder(500);
  runPasses(50);
  EXPECT_EQ(charges(), 0);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(dayLogLines(), std::vector<std::string>{"TIMER_COLA_DEDIRARAVEZ_ACTIVO"});
  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Activo", "0");
  runPasses();
  EXPECT_EQ(charges(), 1);
}

// Beside the passes, what waits to be settled is tried again as a pass tries it: not while the
// connector program says it is busy.
TEST_F(QueueProcessorTest, TheSettlementTriedBesideThePassesStandsAsideWhileTheConnectorIsBusy) {
  const std::int32_t order = queueOrder(1250);
  const std::int64_t call = monitor::journalCall({"ENVIARQZ", order, 1250, ""}, std::nullopt);
  monitor::journalOutcome(call, monitor::JournalOutcome{true, 1250, 0, 0, ""});
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  modTessivane::settleInterruptedCalls();  // the start cannot book the charge: held for the first try
  modQZ::ConexionBD().execute("DROP TRIGGER refused");

  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Activo", "1");
  EXPECT_FALSE(processor.retrySettlement());
  EXPECT_EQ(queuedCount(), 1);
  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Activo", "0");
  EXPECT_TRUE(processor.retrySettlement());
  EXPECT_EQ(queuedCount(), 0) << "the charge that returned is booked";
  EXPECT_FALSE(processor.retrySettlement()) << "nothing waits";
}

// A pass queries and pauses the window only when the database or the connector's flag moved:
// what another program writes is seen at the next pass all the same.
TEST_F(QueueProcessorTest, AnotherProgramsWritesAreSeenAtTheNextPassAndIdlePassesLeaveTheWindowAlone) {
  const auto idlePasses = [this] {
    runPasses();  // the pass after a charge counts the queue again
    window.calls.clear();
    runPasses(20);
    return window.count("Bloquear") == 0 && window.count("CargarCola") == 0;
  };
  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1, manual) VALUES ('2025-01-31 14:00:00', 500, 'P1', 0)");
  processor.ProcesarCola();
  EXPECT_EQ(charges(), 1) << "a new order";
  EXPECT_TRUE(idlePasses()) << "an empty queue";

  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1, manual) VALUES ('2025-01-31 14:00:00', 700, 'P2', 1)");
  runPasses();
  EXPECT_EQ(charges(), 1) << "a manual order";
  EXPECT_TRUE(idlePasses()) << "a manual order only";

  otherProgramWrites("UPDATE Cola SET manual = 0");  // the queue's count, total and highest id stay
  processor.ProcesarCola();
  EXPECT_EQ(charges(), 2) << "an order made sendable";

  otherProgramWrites("INSERT INTO Cola (fecha, importe, id1, manual) VALUES ('2025-01-31 14:00:00', 900, 'P3', 0)");
  writeFile(folders.morvantileFolder() / "registry" / "Software" / "Morvantile" / "DEDiraravez" / "Activo", "1");
  runPasses();
  EXPECT_EQ(charges(), 2) << "the connector's flag, written by the connector";
}

// A failure that is not a lock ends the pass, logged once while it lasts and with the window
// resumed; the passes try again a while later, and the try that meets it again tells the
// cashier, once; once it has gone, the order is charged.
TEST_F(QueueProcessorTest, ADatabaseFailureEndsThePassLoggedOnceToldOnceAndTriedAgainLater) {
  queueOrder(500);
  modQZ::ConexionBD().execute("ALTER TABLE Cola RENAME TO ColaAparte");
  processor.ProcesarCola();
  EXPECT_FALSE(window.bloqueada);
  EXPECT_TRUE(processor.idle());
  const std::size_t calls = window.calls.size();
  runPasses(20);
  EXPECT_EQ(window.calls.size(), calls) << "the passes wait";
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  messages.expect("Error en la cola de cobros", "No se puede usar la base de datos: " + databaseFile().string() +
                                                    "\nno such table: Cola\nCompruebe que");
  processor.ProcesarCola();
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  processor.ProcesarCola();
  EXPECT_EQ(messages.shown().size(), 1u) << "told once";
  modQZ::ConexionBD().execute("ALTER TABLE ColaAparte RENAME TO Cola");
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  runPasses();
  EXPECT_EQ(charges(), 1);
  const std::vector<std::string> log = dayLogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "TIMER_COLA_ERROR_1 - no such table: Cola"), 1);
}

// A charge whose journal the database refuses never reaches the machine: the storage failed,
// not the charge, so it is told as the storage's failure, the mode and the last outcome stay,
// and the order is charged once the database takes the journal.
TEST_F(QueueProcessorTest, AJournalTheDatabaseRefusesIsToldAsTheStoragesAndTheOrderWaitsInItsMode) {
  queueOrder(500);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON MachineJournal BEGIN SELECT RAISE(ABORT, 'injected'); END");
  processor.ProcesarCola();
  EXPECT_EQ(mode.mode(), "AUTO");
  EXPECT_EQ(modTessivane::UltimoResultado, 0);
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  messages.expect("Error en la cola de cobros", "injected\nCompruebe que se pueden leer y escribir el fichero");
  processor.ProcesarCola();
  EXPECT_NE(messages.shown().back().text.find("Los pedidos de la cola esperan"), std::string::npos);
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  runPasses();
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(messages.shown().size(), 1u) << "told once";
  const std::string log = dayLog();
  EXPECT_EQ(log.find(">>> Error"), std::string::npos) << log;
  EXPECT_NE(log.find("TIMER_COLA_ERROR_1811 - injected"), std::string::npos) << log;
}

// Another program's lock ends the pass that meets it, logged once and with the window resumed;
// the passes then leave the database alone for a while, and charge once the lock has gone.
TEST_F(QueueProcessorTest, AnotherProgramsLockEndsThePassAndThePassesTryAgainLater) {
  queueOrder(500, "A1");
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock");
    processor.ProcesarCola();
    EXPECT_TRUE(processor.idle());
    EXPECT_FALSE(window.bloqueada);
    const std::size_t calls = window.calls.size();
    runPasses(20);
    EXPECT_EQ(window.calls.size(), calls) << "the passes wait";
  }
  std::this_thread::sleep_for(QueueProcessor::kRetry);
  runPasses();
  EXPECT_EQ(charges(), 1);
  const std::vector<std::string> log = dayLogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "TIMER_COLA_ERROR_5 - database is locked"), 1);
}

TEST_F(QueueProcessorTest, AChargeThatCannotBeRecordedIsLeftToTheCashier) {
  queueOrder(1250);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  messages.expect("", "Error al procesar la operación, consulte con el técnico");
  runPasses(10);
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(rows("SELECT manual FROM Cola"), (Rows{{"1"}}));
  EXPECT_EQ(mode.mode(), "AUTO");
}

TEST_F(QueueProcessorTest, ARecordingTheDatabaseRefusesIsBookedByALaterPassAndChargedOnce) {
  queueOrder(1250);
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  messages.expect("Error al registrar el cobro", "El dinero cobrado queda guardado");
  runPasses(10);
  EXPECT_EQ(charges(), 1);
  EXPECT_EQ(rows("SELECT manual FROM Cola"), (Rows{{"1"}})) << "held, the order waits for its record";
  EXPECT_EQ(mode.mode(), "AUTO");
  EXPECT_EQ(modTessivane::UltimoResultado, 0) << "the machine did not fail";
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state = 'returned'"), 1);
  const std::string log = dayLog();
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 60) << "a refused retry waits before the next: " << log;

  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  for (int pass = 0; pass < 5000 && scalar("SELECT count(*) FROM Cola") != 0; ++pass) {
    processor.ProcesarCola();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(rows("SELECT id1, estado, cobrado, usuario FROM Procesados"), (Rows{{"T1", "OK", "1250", "ZEVive"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), 0);
  runPasses();
  EXPECT_EQ(charges(), 1);
}

TEST_F(QueueProcessorTest, APassWhileAnotherOperationHoldsTheMachineDoesNothing) {
  queueOrder(500, "A1");
  {
    const MachineGate::Pass operation = machineGate().enter();
    processor.ProcesarCola();
    EXPECT_EQ(charges(), 0);
    EXPECT_TRUE(window.calls.empty()) << "not even the window is paused";
  }
  processor.ProcesarCola();
  EXPECT_EQ(charges(), 1);
}

// The queue timer's 1 ms passes go on while a charge waits in its nested loop, as they do
// when an operation leaves the timer running: none of them reaches the machine.
TEST_F(QueueProcessorTest, PassesDuringASlowChargeStartNoSecondCall) {
  queueOrder(500, "A1");
  queueOrder(700, "A2");
  // The charge lasts until some passes have met it, however slowly the loop turns.
  const std::filesystem::path go = folders.root() / "go";
  script("Charge ok until=" + go.string());
  int passesDuringTheCharge = 0;
  wxTimer ticks;
  ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!machineGate().busy()) return;
    ++passesDuringTheCharge;
    processor.ProcesarCola();
    if (passesDuringTheCharge == 5) writeFile(go, "");
  });
  ticks.Start(1);
  processor.ProcesarCola();
  ticks.Stop();
  EXPECT_GE(passesDuringTheCharge, 5);
  EXPECT_EQ(ledger(), std::vector<std::string>{"1 Charge amount=500 paidIn=500 paidOut=0 ok=1 code=0"});
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"A1", "OK"}}));
  runPasses();
  EXPECT_EQ(charges(), 2);
  EXPECT_EQ(queuedCount(), 0);
}

// While a box of the program waits for its answer a pass sends nothing and reads no machine,
// but books a charge whose recording the database refused once the database takes it; the pass
// after the answer charges the order that waited.
TEST_F(QueueProcessorTest, WhileABoxWaitsAPassBooksWhatNeedsNoMachineAndSendsNothing) {
  queueOrder(1250, "H1");
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  messages.expect("Error al registrar el cobro", "El dinero cobrado queda guardado");
  runPasses(10);
  ASSERT_EQ(charges(), 1);
  queueOrder(700, "W1");
  window.boxOpen = true;
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  for (int pass = 0; pass < 5000 && scalar("SELECT count(*) FROM Procesados") == 0; ++pass) {
    processor.ProcesarCola();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"H1", "OK"}})) << "booked beneath the box";
  runPasses();
  EXPECT_EQ(charges(), 1) << "nothing sent beneath the box";
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"W1"}}));

  window.boxOpen = false;
  runPasses();
  EXPECT_EQ(charges(), 2);
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados ORDER BY idQZ"), (Rows{{"H1", "OK"}, {"W1", "OK"}}));
}
