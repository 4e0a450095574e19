/*
 * Empties one drawer of the cash box through the scripted machine and checks the VACIADO row, the
 * Saldo_Exit registry value, the log, the journal and the drawer buttons. The stock puts 10000 in
 * notes in the cash box and 600 in the change, so emptying the notes books -10000 and leaves 600.
 * An unchanged level, an empty drawer and a machine error each write no row. The machine's
 * configuration can be opened even without a link.
 */
#include "monitor/foundation/Registry.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

// The change holds 600 in coins, the cash box 10000 in notes (2 × 5000) and no coins.
constexpr const char* kNotesInTheCashBox = "100 6 0 20\n5000 0 2\n";

class EmptyingTest : public CashBoxMachineTest {
 protected:
  // before_ is read after cargar, so moved() reflects the emptying alone.
  void empty(CashBox::Drawer drawer) {
    startMachine(kNotesInTheCashBox);
    cashBox().cargar();
    before_ = machineTotal();
    cashBox().vaciar(drawer);
  }
  std::int64_t moved() const { return machineTotal() - before_; }
  std::string rows() {
    return readBack("SELECT id1, formapago, importeVenta, cobrado, devuelto, saldoQZ, idCierre FROM Procesados");
  }
  std::string saldoExit() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "<none>"); }

 private:
  std::int64_t before_ = 0;
};

}  // namespace

TEST_F(EmptyingTest, TheNoteDrawerEmptiedIsOneRow) {
  empty(CashBox::Drawer::Notes);
  // Paying out 10000 leaves saldoQZ 600. The row is not tied to any closing, and the period gains
  // a VACIADOBILLETES movement.
  EXPECT_EQ(rows(), "('VACIADO', 'BILLETES', -10000, 0, 10000, 600, 0)\n");
  EXPECT_EQ(bookedAfter(0), moved());
  EXPECT_EQ(saldoExit(), "600");
  EXPECT_NE(dayLog().find("QZEMPTYCB_VACIAR_BILLETES_OK: DEVICE=1 VALUE=10000"), std::string::npos);
  EXPECT_NE(dayLog().find("VACIARCAJON_COMMIT"), std::string::npos);
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('resolved',)\n");
  ASSERT_EQ(cashBox().period().movements.size(), 1u);
  EXPECT_EQ(cashBox().period().movements[0].concepto, "VACIADOBILLETES");
  EXPECT_FALSE(cashBox().enabled(boton::kVaciarBilletes));
}

TEST_F(EmptyingTest, ADrawerWhoseLevelDidNotChangeWritesNoRow) {
  startMachine(kNotesInTheCashBox);
  // The machine answers ok but its level stays the same, so no row is written, Saldo_Exit keeps
  // 10600 and the notes button stays on.
  script("EmptyCashBox ok value=10000 still");
  cashBox().cargar();
  cashBox().vaciar(CashBox::Drawer::Notes);
  EXPECT_EQ(rows(), "");
  EXPECT_EQ(saldoExit(), "10600");
  EXPECT_TRUE(cashBox().enabled(boton::kVaciarBilletes));
}

TEST_F(EmptyingTest, AnEmptyDrawerIsNotAskedOfTheMachine) {
  // The coins drawer holds nothing, so only a message is shown and the machine is never asked.
  messages.expect("Morvantile", "No hay monedas en el cajón de recaudación");
  empty(CashBox::Drawer::Coins);
  EXPECT_TRUE(ledger().empty());
  EXPECT_EQ(readBack("SELECT count(*) FROM MachineJournal"), "(0,)\n");
}

TEST_F(EmptyingTest, AMachineFailureIsShownWithoutARowAndKeepsTheLink) {
  startMachine(kNotesInTheCashBox);
  script("EmptyCashBox error code=7 text=Puerta abierta");
  cashBox().cargar();
  // Error code 7 and its text are shown; the log records VALUE=0 and Saldo_Exit keeps 10600.
  messages.expect("Morvantile: Error de vaciado", "Error al marcar como vaciado el cajón de billetes: 7: Puerta abierta");
  cashBox().vaciar(CashBox::Drawer::Notes);
  EXPECT_EQ(rows(), "");
  EXPECT_TRUE(window.conectado);
  EXPECT_EQ(saldoExit(), "10600");
  EXPECT_NE(dayLog().find("QZEMPTYCB_VACIAR_BILLETES_ERROR_7: DEVICE=1 VALUE=0"), std::string::npos);
}

TEST_F(EmptyingTest, TheMachinesConfigurationOpensEvenWithoutALink) {
  startMachine(kNotesInTheCashBox);
  // Both the window flag and the machine object are disconnected, yet configuracion still reaches
  // the machine's configuration.
  window.conectado = false;
  machineObject().Disconnect();
  cashBox().configuracion();
  EXPECT_NE(dayLog().find("QZ_CONFIGURATION"), std::string::npos);
}
