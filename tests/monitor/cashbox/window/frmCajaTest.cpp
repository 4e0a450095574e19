#include "monitor/cashbox/window/frmCaja.h"

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/window/frmHistorial.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "platform/gui/ButtonClick.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/DialogAnswers.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ShownTexts.h"

using monitor::TessivaneDialog;

namespace {

// The cash-box window on a connected simulated machine, its messages in the real message box.
class frmCajaTest : public CashBoxMachineTest {
 protected:
  frmCajaTest() : previous_(installService<MessagePrompt>(&boxes)) {
    writeSettingsFile("[settings]\r\nprint_to_file=" + printed().string() + "\r\n");
    startMachine(kWorkedExample, [] { return monitor::allWindowsOff(); });
    store(StoredRow::till("TPV1", 1250, 2000, 750).by("Ana"));
    store(StoredRow::till("TPV2", -300, 0, 300).at("2025-01-31 11:30:00"));
    store(StoredRow::machine("METER_CAMBIO", 1000, 1000, 0));
  }
  ~frmCajaTest() override { installService<MessagePrompt>(previous_); }

  std::filesystem::path printed() const { return folders.root() / "caja.pdf"; }

  /// The printed file's text, as pdftotext lays it out.
  std::string printedText() { return runCommand("pdftotext -layout '" + printed().string() + "' -"); }

  /// Opens the window as the main window's "Caja" button does and runs the steps on it; the steps'
  /// own dialogs are answered by `then`, in order.
  void withWindow(std::function<void(frmCaja&)> steps, std::vector<DialogAnswer> then = {}) {
    std::vector<DialogAnswer> answers{DialogAnswer::Doing([steps](TessivaneDialog& dialog) {
      auto& caja = dynamic_cast<frmCaja&>(dialog);
      steps(caja);
      caja.boton(boton::kCerrar)->Press();
    })};
    for (DialogAnswer& answer : then) answers.push_back(std::move(answer));
    ScriptedDialogs dialogs(std::move(answers));
    monitor::CashBoxLauncher().MostrarModal();
  }

  static std::string text(wxStaticText* label) { return label->GetLabel().utf8_string(); }

  MensajeDialogs boxes;

 private:
  MessagePrompt* previous_;
};

}  // namespace

TEST_F(frmCajaTest, TheMovementsPrintWithoutTheirBalanceAndTheExportHoldsTheGridsCells) {
  std::string shownTotal;
  withWindow(
      [&](frmCaja& caja) {
        EXPECT_EQ(caja.grdQZ()->GetNumberRows(), 3);
        EXPECT_EQ(caja.grdQZ()->GetCellValue(1, 1).utf8_string(), "Abono Venta");
        shownTotal = text(caja.label("lbSaldoFinal"));
        EXPECT_TRUE(caja.boton(boton::kImprimir)->IsEnabled());
        caja.boton(boton::kImprimir)->Press();
        caja.boton(boton::kExportar)->Press();
      },
      {DialogAnswer::Press("boton", 1), DialogAnswer::Button(1)});

  const std::string pdf = printedText();
  EXPECT_NE(pdf.find("MOVIMIENTOS DE CAJA HASTA"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Concepto"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Cobro Venta"), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("Saldo QZ"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("SALDO FINAL: " + shownTotal), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Cobros por ventas: "), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("CIERRE DE CAJA"), std::string::npos) << pdf;

  const std::string csv = runPython(
      "import csv, glob, sys\n"
      "name = glob.glob(sys.argv[1] + '/Caja_*.csv')[0]\n"
      "for row in csv.reader(open(name, encoding='utf-8-sig', newline=''), delimiter=';'):\n"
      "    print('|'.join(row))\n",
      "'" + (folders.programFolder() / "exports").string() + "'");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "Fecha|Concepto|Vendedor|Terminal|Venta|Saldo QZ") << csv;
  EXPECT_NE(csv.find("|Cobro Venta|Ana|TPV1|"), std::string::npos) << csv;
  EXPECT_NE(csv.find("|Cambio añadido||QZ|"), std::string::npos) << csv;
}

TEST_F(frmCajaTest, AfterAClosingTheSummaryPrintsTheClosing) {
  withWindow(
      [&](frmCaja& caja) {
        caja.boton(boton::kCierreNiveles)->Press();
        EXPECT_EQ(caja.grdQZ()->GetNumberRows(), 0);
        EXPECT_FALSE(caja.boton(boton::kCierreNiveles)->IsEnabled());
        EXPECT_FALSE(text(caja.label("lbSaldoCierre")).empty());
        caja.boton(boton::kImprimir)->Press();
      },
      {DialogAnswer::Button(1), DialogAnswer::Button(1), DialogAnswer::Press("boton", 0)});
  EXPECT_EQ(readBack("SELECT count(*) FROM Cierres"), "(1,)\n");
  const std::string pdf = printedText();
  EXPECT_NE(pdf.find("CIERRE DE CAJA ("), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("SALDO CIERRE: "), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Cajones: "), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("MOVIMIENTOS DE CAJA"), std::string::npos) << pdf;
}

TEST_F(frmCajaTest, TheHeaderDragsTheWindowWithTheLeftButtonOnly) {
  const auto drag = [](frmCaja& caja, wxMouseButton button) {
    wxWindow* header = caja.controls().find("frameCab");
    const wxPoint start = header->GetScreenPosition() + wxPoint(400, 20);
    const wxPoint before = caja.GetPosition();
    wxUIActionSimulator mouse;
    mouse.MouseMove(start);
    runPendingEvents();
    mouse.MouseDown(button);
    runPendingEvents();
    mouse.MouseMove(start + wxPoint(60, 40));
    runPendingEvents();
    mouse.MouseUp(button);
    runPendingEvents(std::chrono::milliseconds(200));
    return caja.GetPosition() - before;
  };
  wxPoint byLeft;
  wxPoint byRight;
  withWindow([&](frmCaja& caja) {
    runPendingEvents();
    byRight = drag(caja, wxMOUSE_BTN_RIGHT);
    byLeft = drag(caja, wxMOUSE_BTN_LEFT);
  });
  EXPECT_EQ(byLeft, wxPoint(60, 40));
  EXPECT_EQ(byRight, wxPoint(0, 0));
}

TEST_F(frmCajaTest, HistoricoOpensTheHistoryOverTheCashBox) {
  PeriodClosing closing;
  closing.kindWord = "INICIALES";
  closePeriod(closing);
  store(StoredRow::till("TPV1", 500, 500, 0));
  closePeriod(closing);
  int closings = 0;
  int first = 0;
  int changed = 0;
  int movements = 0;
  withWindow([&](frmCaja& caja) { caja.boton(boton::kHistorico)->Press(); },
             {DialogAnswer::Doing([&](TessivaneDialog& dialog) {
               auto& historial = dynamic_cast<frmHistorial&>(dialog);
               closings = historial.grdCierres->GetNumberRows();
               first = historial.remembered();
               historial.grdCierres->SetGridCursor(0, 2);
               runPendingEvents();
               changed = historial.remembered();
               movements = historial.grdHis->GetNumberRows();
               historial.boton[0]->Press();
             })});
  EXPECT_EQ(closings, 2);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(movements, 3);
}

// A machine holding 17,615,982.24 once showed "7615982.24" in CONTENIDO QZ, and a refund of
// 119,999,999.94 "l9999999.94": the amounts lost their leading digits with no mark. Long
// names, and amounts with thousands separators and a currency sign, read whole too.
TEST_F(frmCajaTest, EveryFigureAndNameReadsWhole) {
  writeSettingsFile("[TESSIVANE]\r\nCOLTERMINAL=1\r\nCOLVENDEDOR=1\r\n[settings]\r\nprint_to_file=" +
                    printed().string() + "\r\n");
  startMachine("2 2 0\n20 1 0\n200 1 0\n2000 24 0\n50000 35000 231\n", [] { return monitor::allWindowsOff(); });
  store(StoredRow::till("TPV-ALMACEN-CENTRAL-12", -11999999994, 0, 11999999994)
            .by("Vendedora Maximiliana de la Torre"));
  for (const char* locale : {"C", "es_ES.UTF-8"}) {
    std::optional<TestLocale> user;
    if (std::string_view(locale) != "C") user.emplace(locale);
    withWindow([&](frmCaja& caja) {
      runPendingEvents();
      EXPECT_EQ(text(caja.label("lbContenido")), GlobalVars::FormatoImporte(1761598224)) << locale;
      const std::vector<std::string> cut = textsNotReadWhole(caja);
      EXPECT_TRUE(cut.empty()) << locale << ": " << ::testing::PrintToString(cut);
    });
  }
}

// While the machine closes the period, the cash box's buttons (pressed as their events, the
// window being off) start nothing: one call, one closing.
TEST_F(frmCajaTest, ItsButtonsDuringASlowClosingStartNoSecondCall) {
  script("CashBoxControl ok delay_ms=500");
  const std::size_t callsBefore = ledger().size();
  bool fired = false;
  withWindow(
      [&](frmCaja& caja) {
        wxTimer during;
        during.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
          Statement calling =
              modQZ::ConexionBD().prepare("SELECT count(*) FROM MachineJournal WHERE state = 'calling'");
          if (fired || !calling.step() || calling.integer(0) == 0) return;
          fired = true;
          for (int index = 0; index < boton::kCount; ++index) platform::sendButtonClick(*caja.boton(index));
        });
        during.Start(10);
        caja.boton(boton::kCierreNiveles)->Press();
        during.Stop();
      },
      {DialogAnswer::Button(1), DialogAnswer::Button(1)});
  EXPECT_TRUE(fired);
  EXPECT_EQ(ledger().size(), callsBefore + 1);
  EXPECT_EQ(readBack("SELECT count(*) FROM Cierres"), "(1,)\n");
  EXPECT_EQ(readBack("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'"), "(0,)\n");
}

// Columns that fit the grid beside its vertical scroll bar bring out no sideways one: widths
// rounded to pixels one by one once made them a pixel too wide.
TEST_F(frmCajaTest, ColumnsThatFitBringOutNoSidewaysScrollBar) {
  for (int i = 0; i < 60; ++i) store(StoredRow::till("TPV1", 1250, 2000, 750).by("Ana"));
  withWindow([&](frmCaja& caja) {
    runPendingEvents();
    const wxGrid& grid = *caja.grdQZ();
    EXPECT_LT(grid.GetClientSize().x, grid.GetSize().x);  // the vertical scroll bar takes its room
    EXPECT_EQ(grid.GetClientSize().y, grid.GetSize().y);
  });
}
