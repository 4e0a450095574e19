// The cash box's prints written to a PDF file through the setting print_to_file and read back
// with poppler's pdftotext.
#include "monitor/cashbox/CashBoxPrint.h"

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/printing/Printing.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"

// fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Print tests on a cash box backed by the simulated machine, each reading the PDF back as text.
class CashBoxPrintTest : public CashBoxMachineTest {
 protected:
  CashBoxPrintTest() {
    // Every print job goes to caja.pdf under the test's root instead of a printer, which is what
    // print() reads back.
    writeSettingsFile("[settings]\r\nprint_to_file=" + printed().string() + "\r\n");
    // The registry's initial balance is set to 0, so the printed totals come from the stored rows
    // alone.
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "0");
  }

  std::filesystem::path printed() const { return folders.root() / "caja.pdf"; }

  /// Prints the choice of the cash box's state and gives the file's text.
  std::string print(CashBoxPrintChoice choice) {
    // On a missing job the test fails, and the empty text makes every holds() check fail instead
    // of the test crashing.
    std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Caja");
    EXPECT_TRUE(job);
    if (!job) return {};
    EXPECT_TRUE(printCashBox(*job, choice, cashBox().grid(), cashBox(), CashBoxCaptions{}, currentTime()));
    // -layout keeps each row's columns on one line, and "-" sends the text to standard output.
    return runCommand("pdftotext -layout '" + printed().string() + "' -");
  }

  static bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  static std::string generalDate(const monitor::DateTime& date) { return monitor::GeneralDateFormat()(date); }
};

}  // namespace

TEST_F(CashBoxPrintTest, TheMovementsPrintTheGridWithoutItsBalanceThenThePeriodsTotals) {
  // The period's totals come from importeVenta: sales 1250, refunds 300 and money put in 1000 give
  // 1250 − 300 + 1000 = 1950.
  store(StoredRow::till("TPV1", 1250, 2000, 750));
  store(StoredRow::till("TPV2", -300, 0, 300));
  store(StoredRow::machine("METER_CAMBIO", 1000, 1000, 0));
  startMachine();
  cashBox().cargar();
  const std::string text = print(CashBoxPrintChoice::Movements);
  EXPECT_TRUE(holds(text, "MOVIMIENTOS DE CAJA HASTA " + generalDate(currentTime()))) << text;
  EXPECT_TRUE(holds(text, "Concepto")) << text;
  EXPECT_TRUE(holds(text, "Abono Venta")) << text;
  EXPECT_FALSE(holds(text, "Saldo QZ")) << text;
  EXPECT_FALSE(holds(text, "Vendedor")) << text;  // hidden on screen, left out of the print
  EXPECT_TRUE(holds(text, "Cobros por ventas: " + GlobalVars::FormatoImporte(1250))) << text;
  EXPECT_TRUE(holds(text, "Abonos por ventas: " + GlobalVars::FormatoImporte(300))) << text;
  EXPECT_TRUE(holds(text, "Ingresos: " + GlobalVars::FormatoImporte(1000))) << text;
  EXPECT_TRUE(holds(text, "SALDO FINAL: " + GlobalVars::FormatoImporte(1950))) << text;
  EXPECT_TRUE(holds(text, std::string(50, '-'))) << text;
  EXPECT_FALSE(holds(text, "Cambio:")) << text;
}

TEST_F(CashBoxPrintTest, TheTitleWritesItsDateAsTheRowsDoAndATillsLineBreaksStayOnTheRow) {
  store(StoredRow::till("TPV1\r\nCaja 2", 1250, 2000, 750).at("2025-01-31 09:15:00"));
  // Shows the terminal column so that it is printed; the till's "\r\n" must come out as one space
  // on its row.
  GlobalVars::configuracio().qzColTerminal = 1;
  startMachine();
  cashBox().cargar();
  const std::string text = print(CashBoxPrintChoice::Movements);
  EXPECT_TRUE(holds(text, "MOVIMIENTOS DE CAJA HASTA " + generalDate(currentTime()))) << text;
  // The row's own date is printed with the same general format as the title's.
  EXPECT_TRUE(holds(text, generalDate({2025, 1, 31, 9, 15, 0}))) << text;
  EXPECT_TRUE(holds(text, "TPV1 Caja 2")) << text;
}

TEST_F(CashBoxPrintTest, TheBalanceSummaryLeavesOutAnEmptyCashBox) {
  struct Case {
    const char* stock;
    bool cajones;
  };
  // Both stocks hold 3 × 100 + 2 × 300 = 900 in change; only the second has two 100 coins in its
  // cash box, so only its print has the Cajones line of 200.
  const Case cases[] = {{"100 3 0\n300 2 0\n", false}, {"100 3 2\n300 2 0\n", true}};
  for (const Case& row : cases) {
    startMachine(row.stock);
    cashBox().cargar();
    const std::string text = print(CashBoxPrintChoice::Summary);
    EXPECT_TRUE(holds(text, "Cambio: " + GlobalVars::FormatoImporte(900))) << text;
    EXPECT_TRUE(holds(text, "Monedas:" + GlobalVars::FormatoImporte(300))) << text;
    EXPECT_TRUE(holds(text, "Billetes:" + GlobalVars::FormatoImporte(600))) << text;
    EXPECT_EQ(holds(text, "Cajones: " + GlobalVars::FormatoImporte(200)), row.cajones) << text;
    EXPECT_FALSE(holds(text, "CIERRE DE CAJA")) << text;
    EXPECT_FALSE(holds(text, "Quebranto")) << text;
    EXPECT_FALSE(holds(text, "MOVIMIENTOS")) << text;
  }
}

TEST_F(CashBoxPrintTest, AfterAClosingTheSummaryPrintsWhatThatClosingMade) {
  startMachine();
  cashBox().cargar();
  // The closing shows these two messages, so they are expected before cerrar runs.
  messages.expect("Cierre de caja", "cierre de caja por niveles", 1);
  messages.expect("Morvantile", "Recuerde vaciar los cajones de recaudación:");
  // On kWorkedExample the change keeps its optimal levels: three 100 coins (300) and one 300 note
  // (300), 600 in all. The other 300 note joins the cash box, whose notes reach 550 and, with the
  // 45 in coins, give 595.
  cashBox().cerrar(CashBox::Closing::OptimalLevels);
  const std::string text = print(CashBoxPrintChoice::Both);
  EXPECT_TRUE(holds(text, "CIERRE DE CAJA (" + generalDate(currentTime()) + ")")) << text;
  EXPECT_TRUE(holds(text, "Cambio: " + GlobalVars::FormatoImporte(600))) << text;
  EXPECT_TRUE(holds(text, "Cajones: " + GlobalVars::FormatoImporte(595))) << text;
  EXPECT_TRUE(holds(text, "Monedas:" + GlobalVars::FormatoImporte(45))) << text;
  EXPECT_TRUE(holds(text, "Billetes:" + GlobalVars::FormatoImporte(550))) << text;
  EXPECT_TRUE(holds(text, "SALDO CIERRE: " + GlobalVars::FormatoImporte(600))) << text;
  EXPECT_TRUE(holds(text, "MOVIMIENTOS DE CAJA HASTA")) << text;
}

TEST_F(CashBoxPrintTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  // The target folder does not exist, so the PDF cannot be written; the print must report it and
  // create no folder.
  writeSettingsFile("[settings]\r\nprint_to_file=" + (folders.root() / "missing" / "caja.pdf").string() + "\r\n");
  startMachine();
  cashBox().cargar();
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Caja");
  ASSERT_TRUE(job);
  messages.expect("Error de impresión", "No se ha podido imprimir");
  EXPECT_FALSE(printCashBox(*job, CashBoxPrintChoice::Summary, cashBox().grid(), cashBox(), CashBoxCaptions{},
                            currentTime()));
  EXPECT_FALSE(std::filesystem::exists(folders.root() / "missing"));
}
