/*
 * Runs the cash box control against a scripted machine whose stock holds 900, with an opening
 * balance of 900, then checks the rows booked, the Cierres row, the registry balance and the day
 * log. When the machine reports a cash box that differs from the 300 held, a discrepancy question
 * is asked, and accepting it books an adjustment row. The contents found are then booked, as a
 * cash count of nothing when the box is empty, and the period closes in the same transaction.
 * Machine errors book nothing, and a lost link disconnects the window.
 */
#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Registry.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

namespace {

// The change holds 600 in coins (6 × 100), the cash box 300 (6 × 50): 900 in all.
constexpr const char* kNineHundred = "50 0 6\n100 6 0 20\n";

class ControlTest : public CashBoxMachineTest {
 protected:
  // Each test's opening balance; it appears as saldoInicial 900 in the Cierres row.
  ControlTest() { modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "900"); }

  /// Runs the control with the machine's call scripted by the line (none: its own work).
  void control(const char* line = nullptr, const char* stock = kNineHundred) {
    // The machine is started and scripted before cargar, and before_ is taken after it, so moved()
    // counts only what controlCaja changes.
    startMachine(stock);
    if (line) script(line);
    cashBox().cargar();
    before_ = machineTotal();
    cashBox().controlCaja();
  }
  void expectDiscrepancy(std::int64_t shown, int answer) {
    messages.expect("Descuadre detectado", "actual de:" + GlobalVars::FormatoImporte(shown), answer);
  }
  std::int64_t moved() const { return machineTotal() - before_; }
  std::string rows() { return readBack("SELECT id1, importeVenta, cobrado, devuelto, saldoQZ, idCierre FROM Procesados"); }
  std::string cierres() {
    return readBack("SELECT saldoInicial, saldoQZ, importeCierre, cambioBilletes, cambioMonedas, cajonBilletes, "
                    "cajonMonedas FROM Cierres");
  }

 private:
  std::int64_t before_ = 0;
};

}  // namespace

TEST_F(ControlTest, AShortfallIsBookedTheContentsOnceAndThePeriodCloses) {
  // The machine reports 40 + 200 = 240 against the 300 held, so a shortfall of 60 is booked, then
  // the 240 found are booked as emptied, for -300 in all. Saldo_Inicial becomes the 600 left in
  // the change.
  expectDiscrepancy(300, 6);
  control("CashBoxControl ok coins=40 notes=200");
  EXPECT_EQ(rows(),
            "('CASHBOXCONTROL', -60, 0, 60, 600, 1)\n"
            "('VACIADOCAJONES', -240, 0, 240, 600, 1)\n");
  EXPECT_EQ(cierres(), "(900, 900, 600, 0, 600, 0, 300)\n");
  EXPECT_EQ(moved(), -300);
  EXPECT_EQ(bookedAfter(0), moved());
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", ""), "600");
  const std::vector<std::string> log = dayLogLines();
  const auto count = [&](const std::string& part) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_EQ(count("QZCASHBOXCONTROL_CASHBOXCONTROL_OK: COINSVALUEINCB=40 NOTESVALUEINCB=200 REMAININGCHANGE=600"), 1);
  // Two transactions begin: the shortfall commits on its own, and the contents commit together
  // with the closing.
  EXPECT_EQ(std::count(log.begin(), log.end(), "CASHBOXCONTROL_BEGINTRANS"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "CASHBOXCONTROL_COMMIT"), 1) << "the shortfall's";
  EXPECT_EQ(count("CIERRE_CASHBOXCONTROL_1_COMMIT"), 1) << "the contents and the closing together";
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('resolved',)\n");
  // A control leaves lastClosing empty and keeps the closing button on.
  EXPECT_FALSE(cashBox().lastClosing());
  EXPECT_TRUE(cashBox().enabled(boton::kCierreNiveles));
}

TEST_F(ControlTest, ASurplusIsBookedAsMoneyIn) {
  expectDiscrepancy(300, 6);
  // 325 found against 300 held is a surplus of 25, booked under cobrado; the 325 are then booked
  // as emptied.
  control("CashBoxControl ok coins=325 notes=0");
  EXPECT_EQ(rows(),
            "('CASHBOXCONTROL', -25, 25, 0, 600, 1)\n"
            "('VACIADOCAJONES', -325, 0, 325, 600, 1)\n");
  EXPECT_EQ(bookedAfter(0), moved());
}

TEST_F(ControlTest, ADeclinedQuestionStillBooksTheContentsAndCloses) {
  // Declining the discrepancy skips only the adjustment row; the contents and the closing are
  // still written.
  expectDiscrepancy(300, 7);
  control("CashBoxControl ok coins=40 notes=200");
  EXPECT_EQ(rows(), "('VACIADOCAJONES', -240, 0, 240, 600, 1)\n");
  EXPECT_EQ(cierres(), "(900, 900, 600, 0, 600, 0, 300)\n");
}

TEST_F(ControlTest, ContentsWithoutADiscrepancyAreBookedOnceAndClose) {
  control();
  EXPECT_EQ(rows(), "('VACIADOCAJONES', -300, 0, 300, 600, 1)\n");
  EXPECT_EQ(bookedAfter(0), moved());
  EXPECT_EQ(readBack("SELECT count(*) FROM Cierres"), "(1,)\n");
}

TEST_F(ControlTest, AnEmptyCashBoxWhoseTotalChangedGetsACashCountOfNothing) {
  expectDiscrepancy(300, 6);
  // Nothing reported against 300 held makes the whole 300 a shortfall, and the cash count row
  // carries 0.
  control("CashBoxControl ok coins=0 notes=0");
  EXPECT_EQ(rows(),
            "('CASHBOXCONTROL', -300, 0, 300, 600, 1)\n"
            "('ARQUEOCAJA', 0, 0, 0, 600, 1)\n");
  EXPECT_EQ(bookedAfter(0), moved());
}

TEST_F(ControlTest, WhenNothingMovedNothingIsWritten) {
  store(StoredRow::till("TPV1", 500, 500, 0));
  // With an empty cash box and no script, the stored sale stays unclosed at idCierre 0 and no
  // Cierres row is written.
  control(nullptr, "100 6 0 20\n");
  EXPECT_EQ(rows(), "('T0001', 500, 500, 0, None, 0)\n");
  EXPECT_EQ(cierres(), "");
  EXPECT_EQ(readBack("SELECT state FROM MachineJournal"), "('resolved',)\n");
}

TEST_F(ControlTest, AMachineRefusalIsShownAndRecordsNothing) {
  // Error code 9 appears in the message title and the log key; the link is kept and moved() stays
  // 0.
  messages.expect("Error de Morvantile9", "Se ha producido un error al enviar el cierre");
  control("CashBoxControl error code=9 text=Cajón abierto");
  EXPECT_EQ(rows(), "");
  EXPECT_EQ(moved(), 0);
  EXPECT_TRUE(window.conectado);
  EXPECT_NE(dayLog().find("QZCASHBOXCONTROL_CASHBOXCONTROL_ERROR_9: "), std::string::npos);
}

TEST_F(ControlTest, ALostLinkDisconnects) {
  // A lost link shows code 1 and then the no-connection message, and the control button goes off.
  messages.expect("Error de Morvantile1", "Se ha producido un error al enviar el cierre");
  messages.expect("Morvantile", "No hay conexión con Morvantile");
  control("CashBoxControl lost");
  EXPECT_FALSE(window.conectado);
  EXPECT_FALSE(cashBox().enabled(boton::kControl));
}
