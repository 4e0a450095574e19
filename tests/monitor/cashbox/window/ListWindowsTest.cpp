// The closing history and the registers as windows under Xvfb: filled from a real database,
// their selection, prints read back with pdftotext, exports read with python3's csv, the
// scroll buttons and keys, resend and discard.
#include <optional>
#include <string_view>

#include <wx/grid.h>

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/window/frmHistorial.h"
#include "monitor/cashbox/window/frmListado.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/monitor/foundation/dialogs/GridOnScreen.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ShownTexts.h"

namespace {

constexpr int kYes = 6;
const wxSize kScreens[] = {wxSize(1024, 768), wxSize(1280, 1024)};
// The process's own locale, and one whose amounts carry thousands separators and a currency sign.
constexpr const char* kLocales[] = {"C", "es_ES.UTF-8"};

class ListWindowsTest : public DialogWindowTest {
 protected:
  ListWindowsTest() { writeSettingsFile("[settings]\r\nprint_to_file=" + printed().string() + "\r\n"); }

  std::filesystem::path printed() const { return folders.root() / "printed.pdf"; }

  /// The printed file's text, as pdftotext lays it out.
  std::string printedText() {
    return runPython(R"py(
import subprocess, sys
print(subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], capture_output=True, text=True, check=True).stdout)
)py",
                     "'" + printed().string() + "'");
  }

  /// The newest export of that name, read with python3's csv: its rows' cells joined by "|".
  std::string exported(const std::string& name) {
    return runPython(R"py(
import csv, glob, sys
path = sorted(glob.glob(sys.argv[1] + "/exports/" + sys.argv[2] + "_*.csv"))[-1]
with open(path, encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f, delimiter=";"):
        print("|".join(row))
)py",
                     "'" + folders.programFolder().string() + "' '" + name + "'");
  }

  std::int64_t closeThePeriod() {
    PeriodClosing closing;
    closing.kindWord = "INICIALES";
    return closePeriod(closing);
  }

  static void press(ZezurEvIveza* button) {
    button->Press();
    runPendingEvents();
  }

  static void key(wxWindow& window, int code) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
    runPendingEvents();
  }

  /// Shows the window as large as each screen: every text in it reads whole, or its list scrolls
  /// to it, or, where its column cuts it short, as its cell's tip.
  static void expectEveryTextWholeOnEachScreen(wxWindow& window, const std::string& what) {
    window.Show();
    for (const wxSize screen : kScreens) {
      window.SetSize(screen);
      ASSERT_TRUE(waitFor([&] { return window.GetSize() == screen; }));
      runPendingEvents();
      const std::vector<std::string> cut = textsNotReadWhole(window, cutCellTip);
      EXPECT_TRUE(cut.empty()) << what << " " << screen.x << "x" << screen.y << ": " << ::testing::PrintToString(cut);
    }
    window.Hide();
  }

  static void click(wxGrid& grid, int row, int column) {
    wxGridEvent event(grid.GetId(), wxEVT_GRID_CELL_LEFT_CLICK, &grid, row - 1, column);
    grid.GetEventHandler()->ProcessEvent(event);
  }
};

}  // namespace

TEST_F(ListWindowsTest, TheHistoryShowsTheLastClosingAndFollowsTheSelection) {
  storeRow(StoredRow::till("TPV1", 2000, 2000, 500).at("2025-01-30 09:00:00"));
  storeRow(StoredRow::till("TPV1", 900, 0, 0).withEstado("ERROR"));
  const std::int64_t first = closeThePeriod();
  storeRow(StoredRow::till("TPV2", 700, 700, 0).at("2025-01-31 10:00:00"));
  storeRow(StoredRow::machine("PAGO", 300, 0, 300).at("2025-01-31 11:30:00").withError("luz"));
  closeThePeriod();

  frmHistorial historial(nullptr);
  historial.Show();
  runPendingEvents();
  ASSERT_EQ(historial.grdCierres->GetNumberRows(), 2);
  EXPECT_EQ(historial.grdCierres->GetGridCursorRow(), 1);
  EXPECT_EQ(historial.remembered(), 2);
  ASSERT_EQ(historial.grdHis->GetNumberRows(), 2);
  EXPECT_EQ(historial.grdHis->GetCellValue(1, 1), "Pagoluz");
  EXPECT_EQ(historial.grdCierres->GetColSize(0), 0);
  EXPECT_EQ(historial.grdHis->GetColSize(2), 0);  // the terminal and seller columns are off
  EXPECT_TRUE(historial.boton[3]->IsEnabled());
  EXPECT_TRUE(historial.boton[4]->IsEnabled());

  historial.grdCierres->SetGridCursor(0, 3);
  runPendingEvents();
  EXPECT_EQ(historial.remembered(), 1);
  ASSERT_EQ(historial.grdHis->GetNumberRows(), 1);
  EXPECT_EQ(historial.grdHis->GetCellValue(0, 1), "Cobro venta");
  EXPECT_EQ(historial.grdCierres->GetCellValue(0, 0), std::to_string(first));

  // The print: the list with its title, no balance column, then the five totals and the dashes.
  {
    ScriptedDialogs dialogs({DialogAnswer::Button(kYes)});
    historial.boton_Click(1);
  }
  const std::string text = printedText();
  const std::string movementDate = monitor::GeneralDateFormat()(monitor::DateTime{2025, 1, 30, 9, 0, 0});
  EXPECT_NE(text.find("MOVIMIENTOS DE CAJA DEL " + movementDate + " AL " + movementDate), std::string::npos) << text;
  EXPECT_EQ(text.find("Saldo QZ"), std::string::npos) << text;
  for (const char* line : {"Cobros por ventas:", "Abonos por ventas:", "Pagos:", "Ingresos:", "SALDO FINAL:",
                           "--------------------------------------------------"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  }

  // The exports: the closings start with their id.
  {
    ScriptedDialogs dialogs({DialogAnswer::Button(1), DialogAnswer::Button(1)});
    historial.boton_Click(3);
    historial.boton_Click(4);
  }
  const std::string closings = exported("Historial");
  EXPECT_EQ(closings.substr(0, 6), "|Fecha");
  EXPECT_NE(closings.find("\n" + std::to_string(first) + "|"), std::string::npos) << closings;
  EXPECT_NE(exported("HistorialMovements").find("Cobro venta|TPV1"), std::string::npos);
  historial.Hide();
}

// The history opens as large as its screen. On a 1024 x 768 screen the closings' dates once lost
// their minutes, and on a 1280 x 1024 one their seconds; 8-digit amounts once put the drawers'
// columns beyond the window with no scroll bar to reach them.
TEST_F(ListWindowsTest, EveryTextOfTheHistoryReadsWholeOnA1024And1280PixelScreen) {
  writeSettingsFile("[TESSIVANE]\r\nCOLTERMINAL=1\r\nCOLVENDEDOR=1\r\n[settings]\r\nprint_to_file=" +
                    printed().string() + "\r\n");
  storeRow(StoredRow::machine("PAGO_CAMBIO", 0, 98765, 0).at("2026-12-14 19:58:48"));
  storeRow(StoredRow::till("TPV-ALMACEN-CENTRAL-12", 8888888888, 9000000000, 111111112)
               .at("2026-12-14 20:08:38")
               .by("Vendedora Maximiliana de la Torre"));
  setNow({2026, 12, 14, 20, 58, 48});
  closeThePeriod();
  modQZ::ConexionBD().execute(
      "UPDATE Cierres SET saldoInicial = 8888888888, cobros = 8888888888, abonos = -8888888888, "
      "ingresos = 8888888888, pagos = 8888888888, saldoQZ = 8888888888, importeCierre = 8888888888, "
      "cambioBilletes = 8888888888, cambioMonedas = 8888888888, cajonBilletes = 8888888888, "
      "cajonMonedas = 8888888888");

  for (const char* locale : kLocales) {
    std::optional<TestLocale> user;
    if (std::string_view(locale) != "C") user.emplace(locale);
    frmHistorial historial(nullptr);
    expectEveryTextWholeOnEachScreen(historial, locale);
  }
}

// Ordinary data at 1024 x 768 once lost digits: the incidents' dates and 8-digit amounts, the
// charges' seconds and 12-character sale ids while their amounts had room to spare.
TEST_F(ListWindowsTest, EveryTextOfEachRegisterReadsWholeOnA1024And1280PixelScreen) {
  for (const char* estado : {"OK", "ERROR"}) {
    StoredRow sale = StoredRow::till("TPV-ALMACEN-CENTRAL-12", 123456, 200000, 76544)
                         .withEstado(estado)
                         .at("2026-12-15 21:51:51")
                         .by("Vendedora Maximiliana de la Torre")
                         .withError("27 - Atasco de billetes en el reciclador");
    sale.id1 = "123456789012";
    sale.formapago = "EFECTIVO";
    storeRow(sale);
    sale.importeVenta = sale.cobrado = 1234567890;
    sale.devuelto = -1234567890;
    storeRow(sale);
  }
  modQZ::ConexionBD().execute("UPDATE Procesados SET usuario = 'Administradora General'");
  modQZ::ConexionBD().execute("INSERT INTO Accesos (fecha, usuario, lugar) VALUES ('2026-12-15 21:51:51', "
                              "'Administradora General', 'authCobro')");

  for (const char* locale : kLocales) {
    std::optional<TestLocale> user;
    if (std::string_view(locale) != "C") user.emplace(locale);
    for (int kind = 0; kind < 3; ++kind) {
      frmListado listado(nullptr);
      listado.RellenaGrdQz(kind);
      expectEveryTextWholeOnEachScreen(listado, std::string(locale) + ", register " + std::to_string(kind));
    }
  }
}

namespace {

// The first cell of the grid, row by row, whose text does not read whole.
std::optional<wxGridCellCoords> firstCutCell(wxGrid& grid) {
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    for (int column = 0; column < grid.GetNumberCols(); ++column) {
      if (grid.GetColSize(column) > 0 && !readsWhole(grid, row, column)) return wxGridCellCoords(row, column);
    }
  }
  return std::nullopt;
}

// Shows the window as it opens and as large as each screen: the columns read whole in sight, and
// every other text reads whole or ends in "…" and reads whole as its cell's tip; then, where the
// grid `cuts` texts short, the first reads whole as its tip under the pointer.
void expectWholeInSightAndTheRestTipped(wxWindow& window, wxGrid& grid, const std::vector<int>& columns, bool cuts,
                                        const std::string& what) {
  window.Show();
  runPendingEvents();
  for (const wxSize screen : {window.GetSize(), kScreens[0], kScreens[1]}) {
    window.SetSize(screen);
    ASSERT_TRUE(waitFor([&] { return window.GetSize() == screen; }));
    runPendingEvents();
    const std::vector<std::string> lacking = figuresNotWholeInSight(grid, columns, cellsOnScreen(grid));
    EXPECT_TRUE(lacking.empty()) << what << " " << screen.x << "x" << screen.y << ": "
                                 << ::testing::PrintToString(lacking);
    const std::vector<std::string> cut = textsNotReadWhole(window, cutCellTip);
    EXPECT_TRUE(cut.empty()) << what << " " << screen.x << "x" << screen.y << ": " << ::testing::PrintToString(cut);
  }
  const std::optional<wxGridCellCoords> cut = firstCutCell(grid);
  ASSERT_EQ(cut.has_value(), cuts) << what;
  if (cut) {
    const wxString whole = grid.GetCellValue(cut->GetRow(), cut->GetCol());
    EXPECT_TRUE(pointUntilTip(grid, cut->GetRow(), cut->GetCol(), whole))
        << what << ": \"" << whole << "\" tipped \"" << grid.GetGridWindow()->GetToolTipText() << "\"";
  }
  window.Hide();
}

}  // namespace

// A till's 50-character ids, a seller's long name, a grouped charge's terminals, a cashier's
// concept, a machine's long error and the incident that tells of change a customer is owed once
// widened the texts' columns until the amounts, the dates and the incidents' resend lay beyond a
// sideways scroll. In each register and in the closing history's movements, as each opens and as
// large as a 1024 x 768 and a 1280 x 1024 screen, they read whole in sight; a text cut short ends
// in "…" and reads whole as its cell's tip.
TEST_F(ListWindowsTest, TheAmountsAndTheResendReadWholeInSightHoweverLongTheTexts) {
  writeSettingsFile("[TESSIVANE]\r\nCOLTERMINAL=1\r\nCOLVENDEDOR=1\r\n[settings]\r\nprint_to_file=" +
                    printed().string() + "\r\n");
  storeLongTexts();
  const std::string user = "Administradora General del Almacén Central de Castaños";
  modQZ::ConexionBD().execute("UPDATE Procesados SET usuario = '" + user + "'");
  modQZ::ConexionBD().execute("INSERT INTO Accesos (fecha, usuario, lugar) VALUES ('2026-12-15 21:51:51', '" + user +
                              "', 'authCobro')");
  struct Register {
    int kind;
    std::vector<int> wholeInSight;  // the dates, the amounts and the actions
    bool cuts;                      // the accesses' user and place have room enough
  };
  for (const Register& shown :
       {Register{0, {2, 8, 9, 10}, true}, Register{1, {0, 2, 8, 9, 10, 13}, true}, Register{2, {2}, false}}) {
    frmListado listado(nullptr);
    listado.RellenaGrdQz(shown.kind);
    expectWholeInSightAndTheRestTipped(listado, *listado.grdQZ, shown.wholeInSight, shown.cuts,
                                       "register " + std::to_string(shown.kind));
  }
  closeThePeriod();
  frmHistorial historial(nullptr);
  expectWholeInSightAndTheRestTipped(historial, *historial.grdHis, {0, 4, 5}, true, "history");
}

TEST_F(ListWindowsTest, EachRegisterPrintsExportsAndScrolls) {
  for (int i = 0; i < 100; ++i) storeRow(StoredRow::till("TPV1", 100 + i, 0, 0).withEstado("ERROR"));
  storeRow(StoredRow::till("TPV1", 2000, 2000, 750));
  modQZ::ConexionBD().execute("INSERT INTO Accesos (fecha, usuario, lugar) VALUES ('2025-01-31 08:00:00', 'ana', "
                              "'authCobro')");
  struct Case {
    int kind;
    const char* title;
    const char* printedWord;
    const char* exportedWord;
  };
  for (const Case& c : {Case{0, "Registro de Cobros", "TOTAL COBROS:", "T0001"},
                        Case{1, "Registro de Incidencias", "ERROR", "ERROR"},
                        Case{2, "Registro de Accesos", "authCobro", "authCobro"}}) {
    SCOPED_TRACE(c.title);
    frmListado listado(nullptr);
    listado.RellenaGrdQz(c.kind);
    listado.Show();
    runPendingEvents();
    {
      ScriptedDialogs dialogs({DialogAnswer::Button(1)});
      listado.boton_Click(0);
      listado.boton_Click(3);
    }
    const std::string text = printedText();
    EXPECT_NE(text.find(c.title), std::string::npos) << text;
    EXPECT_NE(text.find(c.printedWord), std::string::npos) << text;
    EXPECT_NE(exported(c.title).find(c.exportedWord), std::string::npos);
    EXPECT_EQ(listado.boton[2]->IsShown(), c.kind != 0);
    listado.Hide();
  }

  frmListado incidents(nullptr);
  incidents.RellenaGrdQz(1);
  incidents.Show();
  runPendingEvents();
  const monitor::GridScroll start = incidents.scroll();
  ASSERT_EQ(start.rows, 101);
  ASSERT_GT(start.page, 1);
  EXPECT_FALSE(incidents.btnArriba->IsEnabled());
  EXPECT_TRUE(incidents.btnAbajo->IsEnabled());
  press(incidents.btnAbajo);
  EXPECT_EQ(incidents.scroll().top, 1 + start.page);
  press(incidents.btnArriba);
  EXPECT_EQ(incidents.scroll().top, 1);
  key(incidents, WXK_DOWN);
  EXPECT_EQ(incidents.scroll().top, 2);
  key(incidents, WXK_UP);
  key(incidents, WXK_UP);
  EXPECT_EQ(incidents.scroll().top, 1);
  press(incidents.btnBottom);
  EXPECT_EQ(incidents.grdQZ->GetGridCursorRow(), 99);
  EXPECT_FALSE(incidents.btnAbajo->IsEnabled());
  EXPECT_LT(incidents.scroll().top, 100);  // the grid keeps its last page full
  press(incidents.btnTop);
  EXPECT_EQ(incidents.scroll().top, 1);

  // Archiving empties the incidents register.
  {
    ScriptedDialogs dialogs({DialogAnswer::Button(kYes)});
    press(incidents.boton[2]);
  }
  EXPECT_EQ(incidents.grdQZ->GetNumberRows(), 0);
  EXPECT_FALSE(incidents.boton[3]->IsEnabled());
  incidents.Hide();
}

// The pointer rests on the second incident's error, which its column cuts short, and its tip
// shows. The first incident is discarded: the register is loaded again and the second moves up,
// out from under the pointer, so its tip is taken down.
TEST_F(ListWindowsTest, ARefillTakesDownATipWhoseCellChanged) {
  StoredRow failed = StoredRow::till("TPV1", 1250, 0, 0).withEstado("ERROR");
  for (const char* error : {"27 - Atasco de billetes en el reciclador: retire el billete del cajón y reinicie",
                            "12 - Atasco de monedas en la tolva: retire las monedas de la bandeja y reinicie"}) {
    storeRow(failed.withError(error));
  }
  frmListado listado(nullptr);
  listado.RellenaGrdQz(1);
  listado.Show();
  listado.SetSize(1024, 768);
  ASSERT_TRUE(waitFor([&] { return listado.GetSize() == wxSize(1024, 768); }));
  runPendingEvents();
  listado.Raise();
  wxGrid& grid = *listado.grdQZ;
  const wxString second = grid.GetCellValue(1, 12);
  ASSERT_TRUE(pointUntilTip(grid, 1, 12, second)) << grid.GetGridWindow()->GetToolTipText();
  ASSERT_TRUE(waitFor([&] { return shownTip() == second.utf8_string(); })) << "the tip shows: " << shownTip();
  {
    ScriptedDialogs dialogs({DialogAnswer::Button(kYes)});
    click(grid, 1, 0);
    ASSERT_TRUE(waitFor([&] { return dialogs.waiting() == 0; })) << "the discard's question";
  }
  ASSERT_EQ(grid.GetNumberRows(), 1);
  EXPECT_TRUE(grid.GetGridWindow()->GetToolTipText().empty());
  // The toolkit takes a shown tip down in a turn of its own loop after the grid unsets it.
  EXPECT_TRUE(waitFor([] { return shownTip().empty(); }))
      << "the tip of the incident that moved up stays over the empty row: " << shownTip();
  listado.Hide();
}

TEST_F(ListWindowsTest, ADiscardRefreshesTheRegisterAndAResendClosesIt) {
  StoredRow failed = StoredRow::till("TPV1", 1250, 0, 0).withEstado("ERROR");
  failed.id1 = "1234";
  const std::int64_t resent = storeRow(failed);
  failed.id1 = "5678";
  storeRow(failed);

  frmListado listado(nullptr);
  listado.RellenaGrdQz(1);
  listado.Show();
  runPendingEvents();
  {
    ScriptedDialogs dialogs({DialogAnswer::Button(kYes)});
    click(*listado.grdQZ, 2, 0);
    runPendingEvents();
  }
  EXPECT_EQ(listado.grdQZ->GetNumberRows(), 1);
  listado.Hide();

  bool closed = false;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](monitor::TessivaneDialog& dialog) {
                             auto& shown = dynamic_cast<frmListado&>(dialog);
                             click(*shown.grdQZ, 1, 13);
                             runPendingEvents(std::chrono::milliseconds(200));
                             closed = !shown.IsModal();
                             if (!closed) shown.boton[1]->Press();
                           }),
                           DialogAnswer::Button(kYes)});
  monitor::mostrarRegistro(nullptr, 1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(runPython("import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute('SELECT estado FROM "
                      "Procesados WHERE idQZ = " +
                          std::to_string(resent) + "').fetchone()[0])",
                      "'" + databaseFile().string() + "'"),
            "REENVIADO\n");
}
