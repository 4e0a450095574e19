/*
 * Drives the cash box's closing through the scripted machine fixture and checks the traces a
 * closing leaves: the Procesados and Cierres tables, the registry balances, the ULTCIERRE entry of
 * the configuration file, the day log, the machine journal, and the window's buttons and focus.
 * Each test seeds rows with store, starts the machine and loads the cash box with cargar. It then
 * queues the message boxes or prompt answers it expects, and only after that calls cerrar, because
 * the expectations have to be in place before the closing asks its questions. The paths covered
 * are a full closing to optimal levels or by value, a cancel, an empty cash box, a machine error,
 * a lost link, no link, a bad opening balance and a rolled-back period close.
 */
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

class ClosingTest : public CashBoxMachineTest {
 protected:
  // Every test starts from an opening balance of 1000 in the registry. It becomes the saldoInicial
  // column of each expected Cierres row, and it is the Saldo_Inicial that a failed closing leaves
  // untouched.
  ClosingTest() { modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "1000"); }

  // This is the confirmation asked before a closing to optimal levels. The default answer of 1
  // lets the closing go on, while the cancel test answers 2 and nothing happens.
  void expectQuestion(int answer = 1) {
    messages.expect("Cierre de caja", "cierre de caja por niveles", answer);
  }
  void expectReminder() { messages.expect("Morvantile", "Recuerde vaciar los cajones de recaudación:"); }

  std::string registry(const char* name) { return modRegistry::LeerClave("Morvantile\\Tessivane", name, "<none>"); }
  // Reads the last closing's date from the FILTROS section of the configuration file; with
  // qzSinHora set it holds only the day.
  std::string ultCierre() { return modQZ::LeerIni(rutaConfiguracion(), "FILTROS", "ULTCIERRE", "<none>"); }
  std::string cierres() {
    return readBack(
        "SELECT idCierre, fecha, saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, "
        "cambioBilletes, cambioMonedas, cajonBilletes, cajonMonedas FROM Cierres");
  }
};

}  // namespace

TEST_F(ClosingTest, ClosingToOptimalLevelsCountsTheCashBoxAndClosesThePeriod) {
  store(StoredRow::till("TPV1", 1250, 2000, 750));
  store(StoredRow::machine("PAGO", -400, 0, 400).withError("Taxi"));
  startMachine();
  cashBox().cargar();
  // Both totals are taken after cargar, so the machine's change can be matched against the rows
  // booked after the last existing row.
  const std::int64_t before = machineTotal();
  const std::int64_t lastBefore = lastRowId();
  expectQuestion();
  expectReminder();
  cashBox().cerrar(CashBox::Closing::OptimalLevels);

  // Worked through: the machine holds 1195, of which the cash box has 550 in notes and 45 in
  // coins, 595 in all. The cash count books those 595 as paid out and leaves 600, which becomes
  // saldoQZ, importeCierre, Saldo_Inicial and Saldo_Exit. Every row is tied to closing 1,
  // including the payment that was stored with an error.
  EXPECT_EQ(readBack("SELECT idQZ, id1, importeVenta, cobrado, devuelto, saldoQZ, estado, terminal, idCierre "
                     "FROM Procesados ORDER BY idQZ"),
            "(1, 'T0001', 1250, 2000, 750, None, 'OK', 'TPV1', 1)\n"
            "(2, 'PAGO', -400, 0, 400, None, 'OK', 'QZ', 1)\n"
            "(3, 'ARQUEOCAJA', -595, 0, 595, 600, 'OK', 'QZ', 1)\n");
  // cobros 1250 is the sale and pagos 400 is the payment; cambioBilletes 300 and cambioMonedas 300
  // make up the 600 left.
  EXPECT_EQ(cierres(), "(1, '2025-01-31 14:05:09', 1000, 1250, 0, 0, 400, 1195, 600, 300, 300, 550, 45)\n");
  EXPECT_EQ(registry("Saldo_Inicial"), "600");
  EXPECT_EQ(registry("Saldo_Exit"), "600");
  EXPECT_EQ(ultCierre(), "31/01/25 14:05:09");
  EXPECT_EQ(machineTotal() - before, bookedAfter(lastBefore));
  const std::string log = dayLog();
  EXPECT_NE(log.find("CIERRE_LLAMADA_INICIALES"), std::string::npos);
  EXPECT_NE(log.find("QZCASHBOXCONTROL_CIERRE_INICIALES_OK: COINSVALUEINCB=45 NOTESVALUEINCB=550 REMAININGCHANGE=600"),
            std::string::npos);
  EXPECT_NE(log.find("CIERRE_INICIALES_BEGINTRANS"), std::string::npos);
  EXPECT_NE(log.find("CIERRE_INICIALES_1_COMMIT"), std::string::npos);
  // The machine's call ends resolved, and the busy flag Activo is cleared afterwards.
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('resolved',)\n");
  EXPECT_EQ(registry("Activo"), "0");

  ASSERT_TRUE(cashBox().lastClosing());
  EXPECT_EQ(*cashBox().lastClosing(), (ClosingResult{600, 300, 300, 45, 550}));
  // The closing's figures stay available through lastClosing, while the period's movements are
  // emptied because the period is closed.
  EXPECT_TRUE(cashBox().period().movements.empty());
  // With the cash box emptied and the period closed, both closing buttons and both drawer buttons
  // go off, while the control button stays on.
  for (const int index : {boton::kCierreNiveles, boton::kCierreValor, boton::kVaciarMonedas, boton::kVaciarBilletes}) {
    EXPECT_FALSE(cashBox().enabled(index)) << index;
  }
  EXPECT_TRUE(cashBox().enabled(boton::kControl));
  // takeFocusRequest hands out a request only once, so the second call returns nothing.
  EXPECT_EQ(cashBox().takeFocusRequest(), boton::kImprimir);
  EXPECT_EQ(cashBox().takeFocusRequest(), std::nullopt);
}

TEST_F(ClosingTest, ClosingByValueKeepsTheChangeTypedAndDatesWithoutTimeWhenAsked) {
  // qzSinHora makes the closing's date midnight and ULTCIERRE the day alone. With qzSinImpresora
  // also set, focus goes to kHistorico instead of kImprimir.
  GlobalVars::configuracio().qzSinHora = 1;
  GlobalVars::configuracio().qzSinImpresora = 1;
  startMachine();
  cashBox().cargar();
  const std::int64_t before = machineTotal();
  // This is the amount typed at the prompt; no confirmation question is expected on this path.
  prompts.answer(500);
  expectReminder();
  cashBox().cerrar(CashBox::Closing::ByValue);

  EXPECT_EQ(prompts.starts, std::vector<std::int64_t>{900});
  // With 500 kept out of 1195, the cash count pays out 695, which is the cash box's 550 in notes
  // plus 145 in coins. The 500 left splits into 300 in notes and 200 in coins.
  EXPECT_EQ(readBack("SELECT id1, importeVenta, devuelto, saldoQZ, idCierre FROM Procesados"),
            "('ARQUEOCAJA', -695, 695, 500, 1)\n");
  EXPECT_EQ(cierres(), "(1, '2025-01-31 00:00:00', 1000, 0, 0, 0, 0, 1195, 500, 300, 200, 550, 145)\n");
  EXPECT_EQ(ultCierre(), "31/01/25");
  EXPECT_EQ(registry("Saldo_Inicial"), "500");
  EXPECT_EQ(machineTotal() - before, bookedAfter(0));
  EXPECT_NE(dayLog().find("QZCASHBOXCONTROL_CIERRE_PORVALOR_OK: COINSVALUEINCB=145 NOTESVALUEINCB=550 REMAININGCHANGE=500"),
            std::string::npos);
  EXPECT_EQ(cashBox().takeFocusRequest(), boton::kHistorico);
}

TEST_F(ClosingTest, ACancelledQuestionOrAmountChangesNothing) {
  startMachine();
  cashBox().cargar();
  // Answering 2 to the question, or giving no amount at the prompt, each stops the closing before
  // any machine call. No ledger row, journal entry or CIERRE_LLAMADA log line is written, and the
  // closing button stays on.
  expectQuestion(2);
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  prompts.answer(std::nullopt);
  cashBox().cerrar(CashBox::Closing::ByValue);
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(readBack("SELECT count(*) FROM MachineJournal"), "(0,)\n");
  EXPECT_EQ(dayLog().find("CIERRE_LLAMADA"), std::string::npos);
  EXPECT_TRUE(cashBox().enabled(boton::kCierreNiveles));
}

TEST_F(ClosingTest, WhenTheCashBoxHeldNothingNoCashCountIsWrittenButThePeriodCloses) {
  store(StoredRow::till("TPV1", 500, 500, 0));
  // This stock puts 3 × 100 and 1 × 300, 600 in all, in the change and nothing in the cash box, so
  // no ARQUEOCAJA row is written. The period still closes with both drawers recorded as 0.
  startMachine("100 3 0 3\n300 1 0 1\n");
  cashBox().cargar();
  expectQuestion();
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(readBack("SELECT id1, idCierre FROM Procesados"), "('T0001', 1)\n");
  EXPECT_EQ(cierres(), "(1, '2025-01-31 14:05:09', 1000, 500, 0, 0, 0, 600, 600, 300, 300, 0, 0)\n");
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('resolved',)\n");
}

TEST_F(ClosingTest, AMachineFailureWritesNoRowButStillEndsTheClosingsButtons) {
  store(StoredRow::till("TPV1", 500, 500, 0));
  startMachine();
  cashBox().cargar();
  // Error code 12 shows up in the message title, the log key and the journal's code column.
  script("CashBoxControl error code=12 text=Atasco en el cajón");
  expectQuestion();
  messages.expect("Error de Morvantile12", "Se ha producido un error al enviar el cierre");
  cashBox().cerrar(CashBox::Closing::OptimalLevels);

  // Nothing is closed: the sale stays at idCierre 0, no Cierres row is written and Saldo_Inicial
  // keeps 1000, yet Saldo_Exit takes the machine's 1195.
  EXPECT_EQ(readBack("SELECT id1, idCierre FROM Procesados"), "('T0001', 0)\n");
  EXPECT_EQ(cierres(), "");
  EXPECT_EQ(registry("Saldo_Inicial"), "1000");
  EXPECT_EQ(registry("Saldo_Exit"), "1195");
  EXPECT_NE(dayLog().find("QZCASHBOXCONTROL_CIERRE_INICIALES_ERROR_12: "), std::string::npos);
  EXPECT_EQ(readBack("SELECT state, ok, code FROM MachineJournal"), "('resolved', 0, 12)\n");
  // Both closing buttons go off even on failure, no focus request is raised, and the period keeps
  // its one movement.
  EXPECT_FALSE(cashBox().enabled(boton::kCierreNiveles));
  EXPECT_FALSE(cashBox().enabled(boton::kCierreValor));
  EXPECT_TRUE(cashBox().enabled(boton::kVaciarBilletes));  // the cash box still holds notes
  EXPECT_TRUE(cashBox().enabled(boton::kControl));
  EXPECT_EQ(cashBox().takeFocusRequest(), std::nullopt);
  EXPECT_EQ(cashBox().period().movements.size(), 1u);
}

TEST_F(ClosingTest, ALostLinkDisconnectsTheWindowAndLeavesThePeriodOpen) {
  store(StoredRow::till("TPV1", 500, 500, 0));
  startMachine();
  cashBox().cargar();
  // A lost link shows code 1 in the error title, followed by the no-connection message.
  script("CashBoxControl lost");
  expectQuestion();
  messages.expect("Error de Morvantile1", "Se ha producido un error al enviar el cierre");
  messages.expect("Morvantile", "No hay conexión con Morvantile");
  cashBox().cerrar(CashBox::Closing::OptimalLevels);

  EXPECT_FALSE(window.conectado);
  EXPECT_EQ(cierres(), "");
  EXPECT_NE(dayLog().find("QZCONNECT_DESCONECTARMORVA_DISCONNECT_OK"), std::string::npos);
  // Buttons 1 to 6 go off along with the link; only export stays on, and the balances read zero.
  for (int index = 1; index <= 6; ++index) EXPECT_FALSE(cashBox().enabled(index)) << index;
  EXPECT_TRUE(cashBox().enabled(boton::kExportar));
  EXPECT_EQ(cashBox().balances().contenido(), 0);
  EXPECT_EQ(cashBox().period().movements.size(), 1u);
}

TEST_F(ClosingTest, WithoutALinkTheClosingOnlySaysSo) {
  startMachine();
  // Marking the window unlinked before cargar leaves the balances unread and the control button
  // off.
  window.conectado = false;
  messages.expect("Morvantile", "No hay conexión con Morvantile");
  cashBox().cargar();
  EXPECT_EQ(cashBox().balances().cbMonedas, 0);
  EXPECT_FALSE(cashBox().enabled(boton::kControl));
  // The closing then only shows the no-connection message, answered with 2, and books nothing.
  messages.expect("Morvantile", "No hay conexión con Morvantile", 2);
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(messages.shown().back().style, 1);
  EXPECT_TRUE(ledger().empty());
}

TEST_F(ClosingTest, AnInitialBalanceThatIsNoWholeNumberStopsTheClosingBeforeTheCall) {
  // The opening balance must parse as a whole number. "12.50" fails, is shown and logged, and the
  // machine is never called.
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "12.50");
  startMachine();
  cashBox().cargar();
  expectQuestion();
  messages.expect("Error al realizar el cierre", "no es un número entero: 12.50");
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_TRUE(ledger().empty());
  EXPECT_NE(dayLog().find("CIERRE_SALDOINICIAL_ERROR: Saldo_Inicial=12.50"), std::string::npos);
}

TEST_F(ClosingTest, AFailedPeriodCloseRollsBackClearsTheBusyFlagAndStillReloads) {
  store(StoredRow::till("TPV1", 500, 500, 0));
  startMachine();
  cashBox().cargar();
  // The trigger makes the insert into Cierres abort with 'refused' after the transaction has
  // begun, which forces the whole period close to roll back.
  modQZ::ConexionBD().execute("CREATE TRIGGER refuse BEFORE INSERT ON Cierres BEGIN SELECT RAISE(ABORT, 'refused'); END");
  expectQuestion();
  messages.expect("Error al realizar el cierre", "refused");
  cashBox().cerrar(CashBox::Closing::OptimalLevels);

  // The rollback also undoes the cash count: the sale keeps devuelto 0, Activo is still cleared,
  // and no _COMMIT line reaches the log.
  EXPECT_EQ(messages.shown().back().style, 16);
  EXPECT_EQ(readBack("SELECT id1, devuelto, idCierre FROM Procesados"), "('T0001', 0, 0)\n")
      << "the cash count is not booked apart from the closing it belongs to";
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('returned',)\n") << "held for a later pass";
  EXPECT_EQ(registry("Activo"), "0");
  EXPECT_EQ(registry("Saldo_Inicial"), "1000");
  EXPECT_NE(dayLog().find("CIERRE_INICIALES_BEGINTRANS"), std::string::npos);
  EXPECT_EQ(dayLog().find("_COMMIT"), std::string::npos);
  // The closing buttons still go off and the period keeps its movement, because the cash box is
  // reloaded after the failure.
  EXPECT_FALSE(cashBox().enabled(boton::kCierreNiveles));
  EXPECT_EQ(cashBox().period().movements.size(), 1u);
}
