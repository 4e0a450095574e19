#include "monitor/queue/JournalRecovery.h"

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/ConnectionSequence.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueCancel.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/word/PersonsWord.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/queue/QueueFixture.h"
#include "tests/monitor/queue/WordKeypads.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kReturn = -1;  // the answer the Return key gives the box

class JournalRecoveryTest : public QueueTest {
 protected:
  // A call journaled as a crash would leave it: `outcome` nothing while the call ran, when the
  // machine could not be read before it either.
  std::int64_t interruptedCall(const std::string& operation, std::int32_t queueId, std::int64_t amount,
                               std::optional<monitor::JournalOutcome> outcome, const std::string& reference = "") {
    const std::int64_t id = monitor::journalCall({operation, queueId, amount, reference}, std::nullopt);
    if (outcome) monitor::journalOutcome(id, *outcome);
    return id;
  }

  // A call journaled as the operation journals it, with what the machine holds, and the program
  // dead before it learnt the outcome: after the machine did `call`, when one is given.
  void callLeftRunning(const monitor::JournalCall& journaled, const std::function<void(MachineObject&)>& call = {}) {
    monitor::journalCall(journaled, modTessivane::machineHoldings());
    if (call) call(machineObject());
  }

  void chargeLeftRunning(std::int32_t order, std::int32_t amount, bool charged) {
    callLeftRunning({"ENVIARQZ", order, amount, ""}, [&](MachineObject& machine) {
      if (charged) charge(machine, amount);
    });
  }

  static void charge(MachineObject& machine, std::int32_t amount) {
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    bool ok = false;
    machine.Charge(amount, paidIn, paidOut, ok);
  }

  // Money that goes into or out of the machine while the program is down, as a technician's
  // refill or take-out does: no journaled call moves it.
  void outOfBand(std::int32_t amount) {
    bool ok = false;
    std::int32_t moved = 0;
    if (amount > 0) {
      script("AddChange ok paidIn=" + std::to_string(amount));
      machineObject().AddChange(moved, ok);
    } else {
      machineObject().Pay(-amount, moved, ok);
    }
    ASSERT_TRUE(ok);
  }

  // The start after the crash: the database's settlement, then the machine's once connected.
  std::optional<std::int64_t> restart() {
    modTessivane::settleInterruptedCalls();
    return modTessivane::settleCallsAtTheMachine();
  }

  // Users of both roles for the payout right's login.
  void addUsers() {
    modQZ::ConexionBD().execute(
        "INSERT INTO Usuarios (nombre, password, rol) VALUES ('berta', '', 1), ('carlos', '', 2)");
    GlobalVars::seguretat().TornarCalcularValidar = true;
  }

  // The cashier's Enviar on the order as far as the question of what was paid: the user
  // logged in answers `whole`, and types `typed` when asked.
  bool enviar(std::int32_t order, std::optional<std::int64_t> typed = std::nullopt,
              std::optional<std::int64_t>* keypadStart = nullptr) {
    WordKeypads keypads{typed};
    const bool goesOn = modTessivane::envioManualPermitido(order) && monitor::wordAtEnviar(order, keypads.prompt());
    if (keypadStart) *keypadStart = keypads.openedWith;
    return goesOn;
  }

  Rows processed() {
    return rows("SELECT importeVenta, cobrado, devuelto, estado, id1, terminal, error, idcola, saldoQZ FROM Procesados "
                "ORDER BY idQZ");
  }
  Rows queued() { return rows("SELECT idQZ, importe, creditoError, manual FROM Cola"); }
  Rows recovery() { return rows("SELECT state, recovery FROM MachineJournal ORDER BY id"); }
  std::int64_t bookedNet() { return scalar("SELECT coalesce(sum(cobrado - devuelto), 0) FROM Procesados"); }
  std::int64_t machineTotal() { return modTessivane::machineHoldings()->total(); }
};

}  // namespace

TEST_F(JournalRecoveryTest, AChargeLeftRunningWaitsForTheMachineAndIsBookedFromWhatItHoldsThen) {
  const std::int32_t order = queueOrder(1250);
  script("Charge ok paidIn=2000");
  chargeLeftRunning(order, 1250, true);
  const std::int64_t balance = machineTotal();

  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(recovery(), (Rows{{"calling", "NULL"}})) << "nothing is settled before the machine is read";
  EXPECT_EQ(rows("SELECT manual FROM Cola"), (Rows{{"0"}}));
  EXPECT_EQ(modTessivane::settleCallsAtTheMachine(), balance) << "the charge explains the balance";

  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(processed(), (Rows{{"1250", "2000", "750", "OK", "T1", "TPV1", "", "1", std::to_string(balance)}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}}));
  EXPECT_EQ(dayLogLines().front(),
            "RECUPERAR_DIARIO_1_1_SEGUN_SALDO: VALUEINCENTS=1250 MOVEDVALUE=1250 PAIDINVALUE=2000 PAIDOUTVALUE=750");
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

// Money that the call cannot have moved (a refill or take-out while the program was down, or
// part of the amount) is not taken for it: no credit, no booked charge, the order waits for a
// user's word, which tells the difference, and its gap what was moved by hand: the balance the
// journal expects is what the machine holds, with nothing of it left for the balance check.
TEST_F(JournalRecoveryTest, AMoveTheChargeCannotExplainIsNeitherBookedNorCredited) {
  struct Case {
    const char* what;
    const char* script;    // what the machine does in the charge
    bool charged;          // the charge reached the machine
    std::int32_t outside;  // then moved by no journaled call
  };
  const Case cases[] = {
      {"a refill after a charge that moved nothing", "", false, 5000},
      {"a take-out after a charge that moved nothing", "", false, -2000},
      {"a refill after the whole charge", "Charge ok", true, 10000},
      {"part of the amount", "Charge error code=12 paidIn=500", true, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    modQZ::ConexionBD().execute("DELETE FROM Cola; DELETE FROM Procesados; DELETE FROM MachineJournal");
    const std::int32_t order = queueOrder(1250);
    const std::int64_t before = machineTotal();
    if (*test.script) script(test.script);
    chargeLeftRunning(order, 1250, test.charged);
    if (test.outside != 0) outOfBand(test.outside);

    EXPECT_EQ(restart(), machineTotal()) << "the word tells every difference";

    EXPECT_EQ(rows("SELECT creditoError, manual FROM Cola WHERE idQZ = " + std::to_string(order)),
              (Rows{{"0", "1"}}));
    EXPECT_EQ(bookedNet(), 0) << "nothing is booked from the move";
    EXPECT_EQ(rows("SELECT estado, error FROM Procesados"),
              (Rows{{"ERROR", "Saldo antes " + GlobalVars::FormatoImporte(before) + ", después " +
                                  GlobalVars::FormatoImporte(machineTotal())}}));
    EXPECT_EQ(recovery(), (Rows{{"resolved", "unexplained"}}));
    EXPECT_TRUE(monitor::hasUnknownOutcome(order));
    EXPECT_EQ(modTessivane::EnviarQZ("ENVIARCOLA", machineObject(), order), 2) << "nothing charges it by itself";
  }
}

// The user with the payout right is shown the figures and says what the customer paid; only
// that is booked.
// Every form of the word goes through one rule: what the holdings bear out is taken; anything
// else only on a yes given on purpose to a question that shows the gap, kept as moved by hand.
TEST_F(JournalRecoveryTest, AUsersWordOnAnUntoldChargeIsHeldToTheMachinesFigures) {
  struct Said {
    const char* textPart;
    int answer;  // kReturn: the Return key
  };
  struct Case {
    const char* what;
    int whole;                          // the answer to "did the customer pay the whole amount?"
    std::optional<std::int64_t> typed;  // then typed; kKeypadReturn: Return on the keypad
    std::vector<Said> then;             // the questions that follow, and their answers
    bool goesOn;                        // Enviar goes on to charge
    Rows queue;                         // importe, creditoError, manual
    std::int64_t booked;
    std::int64_t handMoves = 0;
  };
  const Said gapYes{"no es lo que muestra", kYes};
  const Said gapReturn{"no es lo que muestra", kReturn};
  // The machine took in 50.00, moved by hand: the holdings show 50.00 came in for a charge of
  // 12.50. The truth may be anything; only what they show needs no second yes.
  const Case cases[] = {
      {"the whole amount, confirmed on purpose", kYes, std::nullopt, {gapYes}, false, {}, 1250, 1},
      {"the whole amount, Return on the gap", kYes, std::nullopt, {gapReturn}, false, {{"1250", "0", "1"}}, 0},
      {"Return on every box: the keypad opens at nothing, for the holdings do not show the whole amount", kReturn,
       kKeypadReturn, {gapReturn}, false, {{"1250", "0", "1"}}, 0},
      {"all the holdings show, the change owed confirmed on purpose", kNo, 5000,
       {{"Cambio que se le debe: 37.50", kYes}}, true, {{"1250", "5000", "1"}}, 5000},
      {"all the holdings show, Return on the change owed", kNo, 5000, {{"la máquina pagará", kReturn}}, false,
       {{"1250", "0", "1"}}, 0},
      {"part of it", kNo, 500, {gapYes}, true, {{"1250", "500", "1"}}, 500, 1},
      {"nothing", kNo, 0, {gapYes}, true, {{"1250", "0", "1"}}, 0, 1},
      {"no answer", kNo, std::nullopt, {}, false, {{"1250", "0", "1"}}, 0},
      {"more than was asked, the change owed", kNo, 1300, {gapYes, {"Cambio que se le debe: 0.50", kYes}}, true,
       {{"1250", "1300", "1"}}, 1300, 1},
      {"more than was asked, not confirmed", kNo, 1300, {gapYes, {"Cambio que se le debe", kNo}}, false,
       {{"1250", "0", "1"}}, 0},
      {"more than the machine took in", kNo, 5001, {gapReturn}, false, {{"1250", "0", "1"}}, 0},
  };
  addUsers();
  ScriptedLoginPrompt login;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    modQZ::ConexionBD().execute("DELETE FROM Cola; DELETE FROM Procesados; DELETE FROM MachineJournal");
    const std::int32_t order = queueOrder(1250);
    chargeLeftRunning(order, 1250, false);
    outOfBand(5000);
    restart();

    login.expectLogin({"berta", 1});
    if (test.whole == kReturn) {
      messages.expectReturn("Cobro interrumpido", "Diferencia:");
    } else {
      messages.expect("Cobro interrumpido", "Diferencia:", test.whole);
    }
    for (const Said& said : test.then) {
      if (said.answer == kReturn) {
        messages.expectReturn("Cobro interrumpido", said.textPart);
      } else {
        messages.expect("Cobro interrumpido", said.textPart, said.answer);
      }
    }
    std::optional<std::int64_t> keypadStart;
    EXPECT_EQ(enviar(order, test.typed, &keypadStart), test.goesOn);
    if (keypadStart) {
      EXPECT_EQ(*keypadStart, 0) << "the keypad opens at nothing moved: the holdings show 50.00, not the amount";
    }

    EXPECT_EQ(rows("SELECT importe, creditoError, manual FROM Cola"), test.queue);
    EXPECT_EQ(bookedNet(), test.booked);
    const bool answered = test.goesOn || test.queue.empty();
    EXPECT_EQ(monitor::hasUnknownOutcome(order), !answered);
    EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE recovery = 'confirmed'"), answered ? 1 : 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Procesados WHERE id1 = 'MOVIDO_A_MANO' AND estado = 'ERROR' AND "
                     "cobrado = 0 AND devuelto = 0 AND error LIKE '%movido a mano'"),
              test.handMoves)
        << "a gap confirmed is listed as a hand move that books nothing";
  }
}

TEST_F(JournalRecoveryTest, OnlyAUserWithThePayoutRightIsAskedAndAHeldOrderIsExplained) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, std::nullopt);

  modTessivane::settleInterruptedCalls();
  messages.expect("Cobro pendiente de registro", "Se volverá a intentar en breve");
  EXPECT_FALSE(enviar(order));

  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(recovery(), (Rows{{"resolved", "unknown"}})) << "no figure before the call: nothing can tell";
  addUsers();
  ScriptedLoginPrompt login;
  login.expectLogin({"carlos", 2});
  messages.expect("Usuarios", "Usuario no autorizado");
  EXPECT_FALSE(enviar(order)) << "a user without the payout right";
  EXPECT_TRUE(monitor::hasUnknownOutcome(order));

  login.expectLogin({"berta", 1});
  messages.expectReturn("Cobro interrumpido", "No se ha podido saber lo que la máquina tenía");
  EXPECT_FALSE(enviar(order)) << "Return says no where nothing bears the whole amount out: the keypad, cancelled";
  EXPECT_TRUE(monitor::hasUnknownOutcome(order));

  login.expectLogin({"berta", 1});
  messages.expect("Cobro interrumpido", "No se ha podido saber lo que la máquina tenía", kYes);
  messages.expect("Cobro interrumpido", "nada confirma lo indicado", kYes);
  EXPECT_FALSE(enviar(order)) << "paid whole: nothing is left to charge";
  EXPECT_TRUE(queued().empty()) << "an unknown order can be booked as paid";
  EXPECT_EQ(rows("SELECT cobrado, estado FROM Procesados ORDER BY idQZ"), (Rows{{"0", "ERROR"}, {"1250", "OK"}}));
  EXPECT_TRUE(enviar(queueOrder(300, "T2"))) << "an order held by nothing asks nothing";
}

// Another program's lock through the start: the journal is read at the next pass, and until
// then no call that moves money reaches the machine.
TEST_F(JournalRecoveryTest, AJournalTheStartCouldNotReadHoldsTheMachineUntilItIsRead) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, monitor::JournalOutcome{true, 1250, 0, 0, ""});
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock");
    modTessivane::settleInterruptedCalls();
    EXPECT_TRUE(modTessivane::settlementPending());
    EXPECT_TRUE(modTessivane::heldCallsDue());
  }
  modTessivane::retryHeldCalls();
  EXPECT_FALSE(modTessivane::settlementPending());
  EXPECT_EQ(recovery(), (Rows{{"resolved", "NULL"}}));
  EXPECT_TRUE(queued().empty()) << "the charge that returned is booked";
}

TEST_F(JournalRecoveryTest, AReadingKeptForACallIsUsedWhenItsBookingIsTriedAgain) {
  const std::int32_t order = queueOrder(1250);
  chargeLeftRunning(order, 1250, true);
  modTessivane::settleInterruptedCalls();
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(recovery(), (Rows{{"calling", "NULL"}}));
  EXPECT_EQ(scalar("SELECT holdingsAfter IS NOT NULL FROM MachineJournal"), 1) << "the reading is kept";
  modQZ::ConexionBD().execute("DROP TRIGGER refused");

  outOfBand(5000);  // the machine moves since: the booking must not read it again
  restart();

  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(rows("SELECT cobrado, estado FROM Procesados"), (Rows{{"1250", "OK"}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}}));
}

TEST_F(JournalRecoveryTest, AReturnedCallTheStartCouldNotBookIsTriedAgainDuringTheRun) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, monitor::JournalOutcome{true, 1250, 0, 0, ""});
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(recovery(), (Rows{{"returned", "NULL"}}));
  EXPECT_TRUE(modTessivane::heldCallsDue()) << "held for the first pass of the run";
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  modTessivane::retryHeldCalls();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(recovery(), (Rows{{"resolved", "NULL"}}));
}

TEST_F(JournalRecoveryTest, AFailedReadingIsTriedAgainUntilTheMachineAnswers) {
  const std::int32_t order = queueOrder(1250);
  chargeLeftRunning(order, 1250, true);
  script("GetLevels error code=5 text=Arrancando");
  restart();
  EXPECT_EQ(recovery(), (Rows{{"calling", "NULL"}})) << "not settled as unknown";
  EXPECT_EQ(dayLogLines().back(), "RECUPERAR_DIARIO_1_1_SIN_LECTURA: se volverá a leer la máquina");
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "0"}}));

  modTessivane::settleCallsAtTheMachine();  // the next connection
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}}));
}

// Killed once a charge had taken its money, and the new start's first reading fails: the
// connection's check waits for the charge, settled from what the machine holds at the next
// connection, and shows only what no call explains, booked or waiting for a word: nothing, also
// after 8.50 taken out by hand, which the charge cannot be taken to explain: its order waits for
// a word, whose gap lists it. The exit balance stays as the last exit left it until then.
TEST_F(JournalRecoveryTest, TheConnectionsCheckWaitsForTheCallADeathLeftAtTheMachine) {
  ConnectionSequence connection{[this](bool connected) { window.conectado = connected; }};
  const auto exitBalance = [] { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); };
  for (const std::int32_t byHand : {0, -850}) {
    SCOPED_TRACE(byHand);
    const std::int64_t before = machineTotal();
    const std::string leftExit = exitBalance();
    chargeLeftRunning(queueOrder(1250), 1250, true);
    if (byHand != 0) outOfBand(byHand);
    modTessivane::settleInterruptedCalls();
    script("GetLevels error code=9 text=Sin respuesta");
    connection.connect("127.0.0.1");
    EXPECT_EQ(rows("SELECT state FROM MachineJournal ORDER BY id DESC LIMIT 1"), (Rows{{"calling"}}));
    connection.disconnect();
    EXPECT_EQ(exitBalance(), leftExit);

    const std::int64_t now = before + 1250 + byHand;
    connection.connect("127.0.0.1");
    EXPECT_EQ(rows("SELECT recovery FROM MachineJournal ORDER BY id DESC LIMIT 1"),
              (Rows{{byHand == 0 ? "holdings" : "unexplained"}}));
    EXPECT_EQ(exitBalance(), std::to_string(now));
  }
}

TEST_F(JournalRecoveryTest, ACallFollowedByAnotherIsToldByWhatTheMachineHeldBeforeTheNext) {
  const std::int32_t first = queueOrder(1250, "T1");
  const std::int32_t second = queueOrder(700, "T2");
  chargeLeftRunning(first, 1250, true);
  chargeLeftRunning(second, 700, false);
  interruptedCall("ENVIARQZ", queueOrder(300, "T3"), 300, std::nullopt);
  restart();
  EXPECT_EQ(rows("SELECT id1, manual FROM Cola ORDER BY idQZ"), (Rows{{"T2", "1"}, {"T3", "1"}}));
  EXPECT_EQ(recovery(), (Rows{{"resolved", "holdings"}, {"resolved", "unknown"}, {"resolved", "unknown"}}))
      << "a call followed by one made with no figure cannot be told";
}

TEST_F(JournalRecoveryTest, AKnownChargeIsRecordedAsTheSendWouldHave) {
  const std::int32_t order = queueOrder(1250);
  interruptedCall("ENVIARQZ", order, 1250, monitor::JournalOutcome{true, 2000, 750, 0, ""});
  modTessivane::settleInterruptedCalls();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(processed(), (Rows{{"1250", "2000", "750", "OK", "T1", "TPV1", "", "1", "NULL"}}));
  EXPECT_EQ(rows("SELECT usuario FROM Procesados"), (Rows{{"ZEVive"}}));
  EXPECT_EQ(dayLogLines(), (std::vector<std::string>{
                               "RECUPERAR_DIARIO_1_1_COBRADO: VALUEINCENTS=1250 PAIDINVALUE=2000 PAIDOUTVALUE=750 CODE=0",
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
  EXPECT_EQ(processed(), (Rows{{"1250", "500", "0", "ERROR", "T1", "TPV1", "12 - Atasco", "1", "NULL"},
                              {"750", "0", "0", "CANCEL", "T1", "TPV1", "Cobro cancelado", "1", "NULL"}}))
      << "each incident names the order it came from";
}

// A cashier's operation that returned is booked with the rows the operation itself writes,
// never as an incident a register could send again.
TEST_F(JournalRecoveryTest, AReturnedCashierOperationIsBookedAsItsOperationBooksIt) {
  interruptedCall("COBRO_MANUAL", 0, 1250, monitor::JournalOutcome{true, 2000, 750, 0, ""}, "VENTA");
  interruptedCall("PAGO", 0, 3000, monitor::JournalOutcome{false, 0, 1200, 4, "Sin cambio"}, "Proveedor");
  interruptedCall("DAR_CAMBIO", 0, 0, monitor::JournalOutcome{true, 1000, 1000, 0, ""});
  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(processed(), (Rows{{"1250", "2000", "750", "OK", "COBRO_MANUAL", "QZ", "VENTA", "0", "NULL"},
                               {"-3000", "0", "1200", "ERROR", "PAGO", "QZ", "Error en el pago: 4 - Sin cambio", "0",
                                "NULL"},
                               {"1000", "1000", "1000", "OK", "DAR_CAMBIO", "QZ", "", "0", "NULL"}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), 0);
}

// Giving change moves a note in and as much out in smaller pieces: nothing net, but the pieces
// tell what went in and out, and the operation is booked as it books itself.
TEST_F(JournalRecoveryTest, AnOperationWhoseMoneyNetsToZeroIsBookedWithWhatMovedInAndOut) {
  script("Change ok paidIn=1000");
  callLeftRunning({"DAR_CAMBIO", 0, 0, ""}, [](MachineObject& machine) {
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    bool ok = false;
    machine.Change(paidIn, paidOut, ok);
  });
  restart();
  EXPECT_EQ(rows("SELECT id1, cobrado, devuelto, estado FROM Procesados"), (Rows{{"DAR_CAMBIO", "1000", "1000", "OK"}}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

TEST_F(JournalRecoveryTest, AGroupedChargeOfAnyLengthIsSettledForEveryOrder) {
  std::vector<std::int32_t> orders;
  std::string selection;
  for (int index = 0; index < 40; ++index) {
    const std::int32_t id = 1000000 + index;
    modQZ::ConexionBD().execute(
        "INSERT INTO Cola (idQZ, fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
        "VALUES (" + std::to_string(id) + ", '2025-01-31 14:00:00', 100, 'G" + std::to_string(index) +
        "', '', 1, 'TPV1', '', 'EFECTIVO', 0)");
    selection += (selection.empty() ? "" : ",") + std::to_string(id);
  }
  callLeftRunning({monitor::kGroupedChargeOperation, 0, 4000, selection},
                  [](MachineObject& machine) { charge(machine, 4000); });
  restart();
  EXPECT_EQ(scalar("SELECT count(*) FROM Cola"), 0) << "every order of the group is closed";
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

TEST_F(JournalRecoveryTest, AnOrderWhoseChargeIsUnsettledOrUntoldCannotBeCancelled) {
  const std::int32_t order = queueOrder(1250);
  chargeLeftRunning(order, 1250, true);
  modTessivane::settleInterruptedCalls();
  messages.expect("Anulación rechazada", "aún no se ha registrado");
  EXPECT_FALSE(modTessivane::AnularCola(order, ""));

  outOfBand(5000);
  modTessivane::settleCallsAtTheMachine();
  messages.expect("Anulación rechazada", "No se sabe si el cliente pagó");
  EXPECT_FALSE(modTessivane::AnularCola(order, ""));
  EXPECT_EQ(queued(), (Rows{{"1", "1250", "0", "1"}}));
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
