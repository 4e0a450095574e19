#include "monitor/cashbox/window/frmCaja.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/window/frmHistorial.h"
#include "monitor/cashbox/window/frmListado.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/window/QueueGridTable.h"
#include "platform/gui/ButtonClick.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/DialogAnswers.h"
#include "tests/monitor/foundation/dialogs/GridOnScreen.h"
#include "tests/monitor/queue/window/MachineWaitWatch.h"
#include "tests/monitor/queue/window/MainWindowFixture.h"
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
// names, and amounts with thousands separators and a currency sign, read whole too, a name its
// column cuts short as its cell's tip.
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
      const std::vector<std::string> cut = textsNotReadWhole(caja, cutCellTip);
      EXPECT_TRUE(cut.empty()) << locale << ": " << ::testing::PrintToString(cut);
    });
  }
}

// A till's 50-character ids, a seller's long name, a grouped charge's terminals, a cashier's
// concept and the incident that tells of the change a customer is owed once widened the Concepto,
// Vendedor and Terminal columns until the sale's amount and the balance lay beyond a sideways
// scroll. In the window as it opens, and as large as a 1024 x 768 and a 1280 x 1024 screen, the
// dates and the amounts read whole in sight; a text cut short ends in "…" and reads whole as its
// cell's tip.
TEST_F(frmCajaTest, TheAmountsReadWholeInSightHoweverLongTheTexts) {
  writeSettingsFile("[TESSIVANE]\r\nCOLTERMINAL=1\r\nCOLVENDEDOR=1\r\n[settings]\r\nprint_to_file=" +
                    printed().string() + "\r\n");
  storeLongTexts();
  withWindow([&](frmCaja& caja) {
    wxGrid& grid = *caja.grdQZ();
    runPendingEvents();
    for (const wxSize size : {caja.GetSize(), wxSize(1024, 768), wxSize(1280, 1024)}) {
      caja.SetSize(size);
      ASSERT_TRUE(waitFor([&] { return caja.GetSize() == size; }));
      runPendingEvents();
      const std::vector<std::string> lacking = figuresNotWholeInSight(grid, {0, 4, 5}, cellsOnScreen(grid));
      EXPECT_TRUE(lacking.empty()) << size.x << "x" << size.y << ": " << ::testing::PrintToString(lacking);
      const std::vector<std::string> cut = textsNotReadWhole(caja, cutCellTip);
      EXPECT_TRUE(cut.empty()) << size.x << "x" << size.y << ": " << ::testing::PrintToString(cut);
    }
    const int changeOwed = grid.GetNumberRows() - 1;
    const wxString shown = grid.GetCellValue(changeOwed, 1);
    EXPECT_TRUE(shown.StartsWith("Cobro Manual -Cambio debido al cliente: ")) << shown;
    ASSERT_FALSE(readsWhole(grid, changeOwed, 1));
    EXPECT_TRUE(pointUntilTip(grid, changeOwed, 1, shown)) << grid.GetGridWindow()->GetToolTipText();
    EXPECT_TRUE(pointUntilTip(grid, changeOwed, 5, wxString())) << grid.GetGridWindow()->GetToolTipText();
  });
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

namespace {

// The program as it runs: its main window, the cash-box and registers windows as it installs
// them, and the simulated machine on its worker thread.
class WindowsOverTheMainWindowTest : public MainWindowTest {
 protected:
  WindowsOverTheMainWindowTest()
      : previousCashBox_(installService<CashBoxWindow>(&cashBox_)),
        previousRegisters_(installService<RegistersWindow>(&registers_)) {
    writeSettings({"MODO=MANUAL"});
  }
  ~WindowsOverTheMainWindowTest() override {
    installService<RegistersWindow>(previousRegisters_);
    installService<CashBoxWindow>(previousCashBox_);
  }

  /// The program dies in a payout of `amount` once the machine has paid it out, and starts
  /// again while the machine's first reading fails: the payout's settlement waits for it, and
  /// the balance check with it, which the payout then explains (no message).
  void payoutKilledAndStartedAgain(std::int32_t amount) {
    ASSERT_TRUE(start());
    monitor::journalCall({"PAGO", 0, amount, "Proveedor"}, modTessivane::machineHoldings());
    std::int32_t paidOut = 0;
    bool ok = false;
    machineObject().Pay(amount, paidOut, ok);
    die();
    script("GetLevels error code=5");
    ASSERT_TRUE(start());
    ASSERT_TRUE(modTessivane::settlementPending());
  }

  /// K1 of 43.21, whose charge the program died in once the customer had put 53.21 in (the user's
  /// locale Spain's): started again, the customer's word at Enviar says so and confirms the 10.00
  /// owed on purpose, the box ahead of its payout declined. K1's key.
  std::int32_t changeOwedOnAWord(ScriptedDialogs& dialogs) {
    EXPECT_TRUE(start());
    const std::int32_t order = chargeKilledWithMoreThanItsAmountIn();
    EXPECT_TRUE(start());  // the charge's own money is the charge's to tell, not the start's
    EXPECT_TRUE(runUntil([&] { return monitor::hasUnknownOutcome(order); }));
    dialogs.then(DialogAnswer::Button(7));  // not exactly the amount
    dialogs.then(typeAmount("53,21"));      // what the customer paid
    dialogs.then(typeAmount("0"));          // and nothing came back
    dialogs.then(DialogAnswer::Button(6));  // the change owed, confirmed on purpose
    dialogs.then(DialogAnswer::Button(2));  // its payout declined, for now
    window->grdQZ_Click(1, queueGrid::kSendColumn);
    EXPECT_TRUE(modTessivane::owesChange(order));
    return order;
  }

  /// Waits, with the window's loops running, until the settlement is over (a hang's deadline,
  /// which the windows' patience outlasts).
  bool settled() { return runUntil([] { return !modTessivane::settlementPending(); }, kSettlementBound); }

  static constexpr int kSettlementBound = kWaitMilliseconds;

 private:
  monitor::CashBoxLauncher cashBox_;
  monitor::RegistersLauncher registers_;
  CashBoxWindow* previousCashBox_;
  RegistersWindow* previousRegisters_;
};

}  // namespace

namespace {

// What the cash-box window shows of the period.
struct PeriodShown {
  int movements = 0;
  std::string pagos;
  bool exportable = false;

  bool operator==(const PeriodShown&) const = default;
};

void PrintTo(const PeriodShown& shown, std::ostream* out) {
  *out << shown.movements << " movements, pagos " << shown.pagos << (shown.exportable ? ", exportable" : "");
}

PeriodShown periodShown(frmCaja& caja) {
  return {caja.grdQZ()->GetNumberRows(), caja.label("lbPagos")->GetLabel().utf8_string(),
          caja.boton(boton::kExportar)->IsEnabled()};
}

}  // namespace

// A cashier who opens Caja to close the period while a killed payout waits for the machine is
// refused; the settlement goes on beneath the window, which then shows the payout, and the
// closing goes through.
TEST_F(WindowsOverTheMainWindowTest, AKilledCallIsSettledWhileTheCashBoxIsOpenWhichThenShowsItAndCloses) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  dialogs.setPatience(std::chrono::milliseconds(3 * kSettlementBound));
  payoutKilledAndStartedAgain(1500);
  PeriodShown before;
  PeriodShown after;
  bool settledWhileOpen = false;
  int movementsAfterTheClosing = -1;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& caja = dynamic_cast<frmCaja&>(dialog);
    before = periodShown(caja);
    caja.boton(boton::kCierreNiveles)->Press();
    settledWhileOpen = settled() && runUntil([&] { return !(periodShown(caja) == before); }, kSettlementBound);
    after = periodShown(caja);
    caja.boton(boton::kCierreNiveles)->Press();
    movementsAfterTheClosing = caja.grdQZ()->GetNumberRows();
    caja.boton(boton::kCerrar)->Press();
  }));
  dialogs.then(DialogAnswer::Button(1));  // the closing refused: what waits, and what to do
  dialogs.then(DialogAnswer::Button(1));  // the closing's question
  dialogs.then(DialogAnswer::Button(1));  // and its end
  window->boton_Click(1);

  ASSERT_GE(dialogs.seen().size(), 3u);  // the first start's balance message, the cash box, then
  EXPECT_EQ(dialogs.seen()[2].title, "Monitor - Cierre no realizado");
  EXPECT_TRUE(settledWhileOpen) << "the settlement waited for the window";
  EXPECT_EQ(before, (PeriodShown{0, GlobalVars::FormatoImporte(0), false}));
  EXPECT_EQ(after, (PeriodShown{1, GlobalVars::FormatoImporte(1500), true}));
  EXPECT_EQ(movementsAfterTheClosing, 0) << "the period closed";
  EXPECT_EQ(rows("SELECT count(*) FROM Cierres"), (std::vector<std::vector<std::string>>{{"1"}}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

// Answers the box a while after it shows, time for more than one of the settlement's tries (two
// seconds apart), noting whether the settlement was made meanwhile.
DialogAnswer answerOnceTheSettlementHadTime(MainWindowTest& test, std::optional<bool>& settledMeanwhile) {
  constexpr int kTries = 5000;
  return DialogAnswer::Doing([&test, &settledMeanwhile](TessivaneDialog& box) {
    settledMeanwhile = test.runUntil([] { return !modTessivane::settlementPending(); }, kTries);
    DialogAnswer::Button(1).steps(box);
  });
}

}  // namespace

// While a box waits for the cashier's answer, the settlement's timer reads no machine and books
// nothing, whether the box is over the main window (a notice the queue raised, here) or over the
// cash box (below); once it is answered the settlement goes on. (Before, it was made while the box
// waited.)
TEST_F(WindowsOverTheMainWindowTest, TheSettlementWaitsWhileANoticeOverTheMainWindowWaitsForItsAnswer) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  dialogs.setPatience(std::chrono::milliseconds(3 * kSettlementBound));
  payoutKilledAndStartedAgain(1500);
  std::optional<bool> settledWhileItWaited;
  dialogs.then(answerOnceTheSettlementHadTime(*this, settledWhileItWaited));
  window->avisar("Error en la cola de cobros", "La cola no se puede leer");
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  EXPECT_EQ(settledWhileItWaited, false);
  EXPECT_TRUE(settled());
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

// A box over a window of the cash box: the history, opened over the cash box while the killed payout
// waits, says it has nothing to print. The settlement waits for that box to be answered, then goes
// on beneath the history, and the cash box shows it.
TEST_F(WindowsOverTheMainWindowTest, TheSettlementWaitsWhileABoxOverTheHistoryWaitsAndGoesOnBeneathIt) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  dialogs.setPatience(std::chrono::milliseconds(3 * kSettlementBound));
  payoutKilledAndStartedAgain(1500);
  std::optional<bool> settledWhileItWaited;
  bool settledBeneathTheHistory = false;
  PeriodShown shownOnceSettled;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& caja = dynamic_cast<frmCaja&>(dialog);
    caja.boton(boton::kHistorico)->Press();
    runUntil([&] { return periodShown(caja).movements == 1; });
    shownOnceSettled = periodShown(caja);
    caja.boton(boton::kCerrar)->Press();
  }));
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& historial = dynamic_cast<frmHistorial&>(dialog);
    historial.boton[1]->Press();  // Imprimir: "No hay movimientos para imprimir"
    settledBeneathTheHistory = settled();
    historial.boton[0]->Press();
  }));
  dialogs.then(answerOnceTheSettlementHadTime(*this, settledWhileItWaited));
  window->boton_Click(1);
  ASSERT_EQ(dialogs.seen().size(), 4u);
  EXPECT_EQ(dialogs.seen()[3].title, "Monitor - Sin datos");
  EXPECT_EQ(settledWhileItWaited, false);
  EXPECT_TRUE(settledBeneathTheHistory);
  EXPECT_EQ(shownOnceSettled, (PeriodShown{1, GlobalVars::FormatoImporte(1500), true}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

// A click on "Caja" as the main window first shows a long queue, whose texts beyond the page are
// still to be measured: the cash box reads the machine's levels, and none of its calls' waits
// runs the window's idle time, the measuring; nor do the cash box's own idle turns while it is
// open over the window. The measuring goes on once the cash box has closed.
// (Before, each turn of those waits ran a slice of the measuring, and so did each idle turn of
// the cash box's loop, from the moment it showed.)
TEST_F(WindowsOverTheMainWindowTest, CajaAtTheFirstShowWaitsForTheMachineAloneNotForTheQueuesMeasuring) {
  constexpr int kOrders = 5000;
  constexpr int kIdleTurnsOfTheBox = 5;
  queueOrdersOfShapesOfTheirOwn(kOrders);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  ASSERT_LT(window->queueTable().measuredRows(), kOrders / 2);
  std::optional<MachineWaitWatch> watch(std::in_place, *window);
  int idleTurnsOfTheBox = 0;
  std::optional<int> rowsMeasuredWhileOpen;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    const int measuredAtTheShow = window->queueTable().measuredRows();
    dialog.Bind(wxEVT_IDLE, [&idleTurnsOfTheBox](wxIdleEvent& event) {
      event.Skip();
      if (++idleTurnsOfTheBox < kIdleTurnsOfTheBox) event.RequestMore();
    });
    if (runUntil([&] { return idleTurnsOfTheBox >= kIdleTurnsOfTheBox; })) {
      rowsMeasuredWhileOpen = window->queueTable().measuredRows() - measuredAtTheShow;
    }
    dynamic_cast<frmCaja&>(dialog).boton(boton::kCerrar)->Press();
  }));
  window->boton_Click(1);
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_GE(watch->waits(), 4) << "the cash box's readings of the machine";
  EXPECT_EQ(watch->idleTurns(), 0) << "idle turns of the main window in the machine's waits";
  EXPECT_EQ(watch->rowsMeasured(), 0) << "rows measured in the machine's waits";
  EXPECT_EQ(rowsMeasuredWhileOpen, 0) << "rows measured in " << kIdleTurnsOfTheBox << " idle turns of the cash box";
  watch.reset();
  EXPECT_TRUE(runUntil([this] { return window->queueTable().measured(); }));
}

namespace {

// What a list window shows in its grid's column, as large as a 1024 x 768 screen, and its texts
// that read whole neither in their cells nor as their tips.
struct ListShown {
  std::vector<std::string> texts;
  std::vector<std::string> unread;
  std::vector<std::string> amounts;  // of the column asked for, row by row beside `texts`
};

// The incidents register's or the cash box's grid, shown by `dialog`, read and closed: its
// column `column`, and `amountColumn` when there is one.
DialogAnswer readAt1024(int column, ListShown& shown, std::optional<int> amountColumn = std::nullopt) {
  return DialogAnswer::Doing([column, amountColumn, &shown](TessivaneDialog& dialog) {
    dialog.SetSize(1024, 768);
    runPendingEvents();
    auto* listado = dynamic_cast<frmListado*>(&dialog);
    auto* caja = dynamic_cast<frmCaja*>(&dialog);
    wxGrid& grid = listado ? *listado->grdQZ : *caja->grdQZ();
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      shown.texts.push_back(grid.GetCellValue(row, column).utf8_string());
      if (amountColumn) shown.amounts.push_back(grid.GetCellValue(row, *amountColumn).utf8_string());
    }
    shown.unread = textsNotReadWhole(dialog, cutCellTip);
    (listado ? listado->boton[1] : caja->boton(boton::kCerrar))->Press();
  });
}

}  // namespace

// K1 of 43.21: the customer's word says 53.21 was paid, the change owed is confirmed and the box
// ahead of its payout declined. Wherever K1 is shown (its queue row, the incidents register, the
// cash box, in es_ES on a 1024 x 768 screen) it says that 10.00 is owed to the customer and that
// Enviar on K1 pays it out; a text cut short reads whole as its cell's tip.
TEST_F(WindowsOverTheMainWindowTest, TheChangeAnOrderOwesIsToldWhereverTheOrderIsShown) {
  TestLocale spanish("es_ES.UTF-8");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  changeOwedOnAWord(dialogs);
  ASSERT_FALSE(HasFailure());
  window->SetSize(1024, 768);
  const std::string owed = GlobalVars::FormatoImporte(1000);

  runFor(200);
  const std::string queued = cell(1, queueGrid::kAmountColumn);
  EXPECT_EQ(queued, "Enviar paga el cambio debido: " + owed);
  const std::vector<std::string> unread = textsNotReadWhole(*window, cutCellTip);
  EXPECT_TRUE(unread.empty()) << testing::PrintToString(unread);

  const std::string told = "Cambio debido al cliente: " + owed + ", se paga con Enviar en K1/A17";
  ListShown incidents;
  dialogs.then(readAt1024(12, incidents));
  window->boton_Click(5);
  EXPECT_THAT(incidents.texts, testing::Contains(testing::HasSubstr(told)));
  EXPECT_TRUE(incidents.unread.empty()) << testing::PrintToString(incidents.unread);

  ListShown movements;
  dialogs.then(readAt1024(1, movements));
  window->boton_Click(1);
  EXPECT_THAT(movements.texts, testing::Contains(testing::HasSubstr(told)));
  EXPECT_TRUE(movements.unread.empty()) << testing::PrintToString(movements.unread);
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

// What the cash-box window shows of the open period: each movement's concept, sale amount and
// running balance, its Cobros and SALDO FINAL; and the concepts and sale amounts of the most recent
// closing's movements in the closing history opened over it once it closed the period.
struct PeriodRead {
  std::vector<std::vector<std::string>> movements;
  std::string cobros;
  std::string saldoFinal;
  std::vector<std::string> closedConcepts;
  std::vector<std::string> closedAmounts;
};

// Reads the cash box, closes the period ("Cierre Niveles Óptimos") and reads the history: the
// answers to the cash box, the closing's question, its reminder to empty the drawers when they
// hold money, and the history.
std::vector<DialogAnswer> readCloseAndReadTheHistory(PeriodRead& read, bool drawersHoldMoney) {
  std::vector<DialogAnswer> answers;
  answers.push_back(DialogAnswer::Doing([&read](TessivaneDialog& dialog) {
    auto& caja = dynamic_cast<frmCaja&>(dialog);
    wxGrid& grid = *caja.grdQZ();
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      read.movements.push_back({grid.GetCellValue(row, 1).utf8_string(), grid.GetCellValue(row, 4).utf8_string(),
                                grid.GetCellValue(row, 5).utf8_string()});
    }
    read.cobros = caja.label("lbCobros")->GetLabel().utf8_string();
    read.saldoFinal = caja.label("lbSaldoFinal")->GetLabel().utf8_string();
    caja.boton(boton::kCierreNiveles)->Press();
    caja.boton(boton::kHistorico)->Press();
    caja.boton(boton::kCerrar)->Press();
  }));
  answers.push_back(DialogAnswer::Button(1));  // the closing's question
  if (drawersHoldMoney) answers.push_back(DialogAnswer::Button(1));
  answers.push_back(DialogAnswer::Doing([&read](TessivaneDialog& dialog) {
    auto& historial = dynamic_cast<frmHistorial&>(dialog);
    for (int row = 0; row < historial.grdHis->GetNumberRows(); ++row) {
      read.closedConcepts.push_back(historial.grdHis->GetCellValue(row, 1).utf8_string());
      read.closedAmounts.push_back(historial.grdHis->GetCellValue(row, 4).utf8_string());
    }
    historial.boton[0]->Press();
  }));
  return answers;
}

class ChangePaidAfterTheWordTest : public WindowsOverTheMainWindowTest, public testing::WithParamInterface<bool> {};

}  // namespace

// K1 of 43.21: the customer's word says 53.21 was paid and 10.00 is owed, its payout declined;
// then "Cierre Niveles Óptimos" (or no closing) and K1's change is paid. The payout's row read
// "Cobro Venta 43,21 €" with Saldo QZ −10,00 €, the new period's Cobros and SALDO FINAL −10,00 €,
// nothing saying change was paid out; within one period the sale read "Cobro Venta" on every
// row, and the charges register named it "K1/A17". It reads "Cambio debido pagado -K1/A17" in the
// cash box and the closing history, "Cambio debido pagado - K1/A17" in the charges register; the
// totals stay the ledger's: −10,00 € after the closing, 43,21 € in one period. The payout's row
// then showed the sale's 43,21 € as its amount, within one period three times the sale's figure;
// it shows what it paid, −10,00 €, in the cash box, the history and the charges register.
TEST_P(ChangePaidAfterTheWordTest, ThePayoutOfTheChangeOwedReadsAsTheChangeOwedPaidForItsSale) {
  const bool closingBetween = GetParam();
  TestLocale spanish("es_ES.UTF-8");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  changeOwedOnAWord(dialogs);
  ASSERT_FALSE(HasFailure());
  if (closingBetween) {
    dialogs.then(DialogAnswer::Doing([](TessivaneDialog& dialog) {
      auto& caja = dynamic_cast<frmCaja&>(dialog);
      caja.boton(boton::kCierreNiveles)->Press();
      caja.boton(boton::kCerrar)->Press();
    }));
    dialogs.then(DialogAnswer::Button(1));  // the closing's question
    dialogs.then(DialogAnswer::Button(1));  // and the reminder to empty the drawers, which hold the sale
    window->boton_Click(1);
    ASSERT_EQ(rows("SELECT count(*) FROM Cierres"), (std::vector<std::vector<std::string>>{{"1"}}));
  }
  dialogs.then(DialogAnswer::Button(4));  // the box ahead of the payout: Aceptar
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_FALSE(programMachine.ledger().empty());
  ASSERT_THAT(programMachine.ledger().back(), testing::HasSubstr("Charge amount=-1000 paidIn=0 paidOut=1000"));

  const std::string paid = "Cambio debido pagado -K1/A17";  // run on from the looked-up text, as "Pago -"
  const std::string registered = "Cambio debido pagado - K1/A17";
  ListShown charges;
  dialogs.then(readAt1024(3, charges, 8));
  window->boton_Click(0);
  PeriodRead read;
  // The first closing handed the sale's money over: the payout's period leaves nothing in the drawers.
  for (DialogAnswer& answer : readCloseAndReadTheHistory(read, !closingBetween)) dialogs.then(std::move(answer));
  window->boton_Click(1);

  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  EXPECT_EQ(std::count(charges.texts.begin(), charges.texts.end(), registered), 1)
      << testing::PrintToString(charges.texts);
  EXPECT_TRUE(charges.unread.empty()) << testing::PrintToString(charges.unread);
  const auto payoutInTheRegister = std::find(charges.texts.begin(), charges.texts.end(), registered);
  ASSERT_NE(payoutInTheRegister, charges.texts.end());
  EXPECT_EQ(charges.amounts.at(static_cast<std::size_t>(payoutInTheRegister - charges.texts.begin())), amount(-1000));
  ASSERT_FALSE(read.movements.empty());
  EXPECT_EQ(read.movements.back(), (std::vector<std::string>{paid, amount(-1000), read.saldoFinal}));
  std::vector<std::string> concepts;
  for (const std::vector<std::string>& movement : read.movements) concepts.push_back(movement.front());
  EXPECT_EQ(std::count(concepts.begin(), concepts.end(), paid), 1) << testing::PrintToString(concepts);
  const std::int64_t net = closingBetween ? -1000 : 4321;  // the ledger's, in the payout's period
  EXPECT_EQ(read.cobros, amount(net));
  EXPECT_EQ(read.saldoFinal, amount(net));
  if (closingBetween) {
    EXPECT_EQ(read.movements.size(), 1u) << "the payout alone in the new period";
  }
  EXPECT_EQ(std::count(read.closedConcepts.begin(), read.closedConcepts.end(), paid), 1)
      << testing::PrintToString(read.closedConcepts);
  const auto payoutInTheHistory = std::find(read.closedConcepts.begin(), read.closedConcepts.end(), paid);
  ASSERT_NE(payoutInTheHistory, read.closedConcepts.end());
  EXPECT_EQ(read.closedAmounts.at(static_cast<std::size_t>(payoutInTheHistory - read.closedConcepts.begin())),
            amount(-1000));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Closings, ChangePaidAfterTheWordTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AfterAClosing" : "InOnePeriod");
                         });

namespace {

class ClosedHistoryTest : public WindowsOverTheMainWindowTest, public testing::WithParamInterface<const char*> {};

}  // namespace

// The cashier's manual charge of 20.00 and Dar Cambio, each of whose calls kept the customer's
// note (50.00, 20.00) and gave nothing back, their change owed still to pay; then "Cierre Niveles
// Óptimos". The open period's cash box told of the manual charge's change ("Cobro Manual -Cambio
// debido al cliente: 30,00 €, se paga con Enviar en COBRO_MANUAL/VENTA"), the closed period's
// history did not: its Cobros counted the note's 50.00 beside the charge's row alone. The
// history says of every row what the open period said of it, the change owed included.
TEST_P(ClosedHistoryTest, AClosedPeriodsHistorySaysOfEveryRowWhatTheOpenPeriodSaid) {
  const TestLocale user(GetParam());
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  manualChargeKeepingTheNote(dialogs);
  changeGivenKeepingTheNote(dialogs);
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  ASSERT_EQ(rows("SELECT count(*) FROM Cola WHERE terminal = 'QZ'"), (std::vector<std::vector<std::string>>{{"2"}}));

  PeriodRead read;
  for (DialogAnswer& answer : readCloseAndReadTheHistory(read, true)) dialogs.then(std::move(answer));
  window->boton_Click(1);
  ASSERT_EQ(rows("SELECT count(*) FROM Cierres"), (std::vector<std::vector<std::string>>{{"1"}}));

  std::vector<std::string> told;
  for (const std::vector<std::string>& movement : read.movements) told.push_back(movement.front());
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& text) {
                            return text.find("Cambio debido al cliente: ") != std::string::npos;
                          }),
            2)
      << testing::PrintToString(told);
  told.push_back("Arqueo de caja");  // the closing's own row
  EXPECT_EQ(read.closedConcepts, told);
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, ClosedHistoryTest, testing::Values("C", "es_ES.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? "C" : "es_ES";
                         });

namespace {

// The first row of the grid whose column `column` reads `text`; -1 when none does.
int rowReading(wxGrid& grid, int column, const wxString& text) {
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    if (grid.GetCellValue(row, column) == text) return row;
  }
  return -1;
}

}  // namespace

// The cashier's "Cierre Niveles Óptimos", journaled while the machine could not be read, and the
// program dead before the machine ran it. At the incidents register the person counts what it
// handed over, nothing, and confirms it on purpose: no closing is made, and the person is told so,
// the period still open; the row reads as settled, saying what the count recorded, and offers no
// resend any more (its arrow answered that a user's word had recorded it, where no user is set up).
TEST_F(WindowsOverTheMainWindowTest, ACountOfNothingAtTheRegisterTellsThatNoClosingWasMade) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  monitor::journalCall({"ARQUEOCAJA", 0, 0, "CIERRE_INICIALES"}, std::nullopt);
  window->Bloquear();
  window->Destroy();
  wxTheApp->ProcessIdle();
  window = nullptr;
  ASSERT_TRUE(start());
  ASSERT_TRUE(runUntil([] { return monitor::callsAwaitingWord().size() == 1; }));

  wxString estado;
  wxString error;
  bool arrowAwaitingTheCount = false;
  bool arrowOnceSettled = true;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& listado = dynamic_cast<frmListado&>(dialog);
    wxGrid& grid = *listado.grdQZ;
    const int row = rowReading(grid, 3, "Arqueo de caja");
    ASSERT_GE(row, 0);
    arrowAwaitingTheCount = showsSomethingIn(grid, row, 13);
    const auto clickResend = [&grid](int at) {
      wxGridEvent resend(grid.GetId(), wxEVT_GRID_CELL_LEFT_CLICK, &grid, at, 13);
      grid.GetEventHandler()->ProcessEvent(resend);
    };
    clickResend(row);
    // The click is taken once the event is over; the register is filled again after the count.
    waitFor([&] { return dialogs.seen().size() == 6; });
    runPendingEvents();
    const int shown = rowReading(grid, 3, "Arqueo de caja");
    if (shown >= 0) {
      estado = grid.GetCellValue(shown, 11);
      error = grid.GetCellValue(shown, 12);
      arrowOnceSettled = showsSomethingIn(grid, shown, 13);
      clickResend(shown);
      runPendingEvents();
    }
    listado.boton[1]->Press();
  }));
  dialogs.then(typeAmount("0"));          // coins handed over
  dialogs.then(typeAmount("0"));          // notes handed over
  dialogs.then(DialogAnswer::Button(6));  // nothing bears the count out: confirmed on purpose
  dialogs.then(DialogAnswer::Button(1));  // what was recorded
  window->boton_Click(5);

  EXPECT_TRUE(arrowAwaitingTheCount) << "the row awaiting the count offers it at its arrow";
  EXPECT_FALSE(arrowOnceSettled) << "the settled row shows no arrow";
  ASSERT_EQ(dialogs.seen().size(), 6u) << "the settled row's resend cell answers nothing";
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Operación interrumpida");
  EXPECT_EQ(dialogs.seen().back().text,
            "No se ha registrado ningún cierre: según el recuento, la máquina no entregó nada.\nEl periodo sigue "
            "abierto.");
  EXPECT_EQ(estado, "CONFIRMADO");
  EXPECT_THAT(error.utf8_string(), testing::HasSubstr("la máquina no entregó nada: ningún cierre, el periodo sigue abierto"));
  EXPECT_EQ(rows("SELECT count(*) FROM Cierres"), (std::vector<std::vector<std::string>>{{"0"}}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

// Clicks the Reenviar cell of the register's row of `idQZ`; false when no row shows it.
bool clickResendOf(frmListado& listado, std::int64_t idQZ) {
  wxGrid& grid = *listado.grdQZ;
  const int row = rowReading(grid, 1, std::to_string(idQZ));
  if (row < 0) return false;
  wxGridEvent resend(grid.GetId(), wxEVT_GRID_CELL_LEFT_CLICK, &grid, row, 13);
  grid.GetEventHandler()->ProcessEvent(resend);
  return true;
}

}  // namespace

// A manual charge of 43.21 cut off once the customer had put 53.21 in; at the incidents register
// the word says so and confirms the 10.00 owed, and Enviar on the order of the program's own that
// carries it pays it out. The register then says the change was paid, and its Reenviar on the
// incident that told of it refuses for that reason, pointing at no order: the one that paid it is
// gone.
TEST_F(WindowsOverTheMainWindowTest, ChangeOwedOncePaidIsToldPaidAndNoResendPointsAtItsOrder) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  // The register stays open over the whole word, its questions and the machine's reading.
  dialogs.setPatience(std::chrono::milliseconds(3 * kSettlementBound));
  ASSERT_TRUE(start());
  dieInCharge({"COBRO_MANUAL", 0, 4321, "VENTA"}, "Charge lost paidIn=5321");
  ASSERT_TRUE(start());
  ASSERT_TRUE(runUntil([] { return monitor::callsAwaitingWord().size() == 1; }, kSettlementBound));
  const std::int64_t cutOff = monitor::incidentsAwaitingWord().front();

  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& listado = dynamic_cast<frmListado&>(dialog);
    ASSERT_TRUE(clickResendOf(listado, cutOff));
    // The click is taken once the event is over; the register is filled again after the word.
    waitFor([&] { return dialogs.seen().size() == 7; }, std::chrono::milliseconds(kSettlementBound));
    runPendingEvents();
    listado.boton[1]->Press();
  }));
  dialogs.then(DialogAnswer::Button(7));  // not exactly the amount
  dialogs.then(typeAmount("53.21"));      // what the customer paid
  dialogs.then(typeAmount("0"));          // and nothing came back
  dialogs.then(DialogAnswer::Button(6));  // the change owed, confirmed on purpose
  dialogs.then(DialogAnswer::Button(1));  // told what is owed and whose Enviar pays it
  window->boton_Click(5);
  const std::vector<std::vector<std::string>> telling =
      rows("SELECT idQZ, error FROM Procesados WHERE cambioDebido <> 0");
  ASSERT_EQ(telling.size(), 1u);
  EXPECT_EQ(telling[0][1], "Cambio debido al cliente: 10.00, se paga con Enviar en la cola") << "as it was written";

  // The queue shows the order that pays it once the main window has read the queue again.
  ASSERT_TRUE(runUntil([&] { return cell(1, queueGrid::kAmountColumn) == "Enviar paga el cambio debido: 10.00"; },
                       kSettlementBound));
  dialogs.then(DialogAnswer::Button(4));  // the box ahead of the payout: Aceptar
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_FALSE(programMachine.ledger().empty());
  EXPECT_THAT(programMachine.ledger().back(), testing::HasSubstr("Charge amount=-1000 paidIn=0 paidOut=1000"));
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (std::vector<std::vector<std::string>>{{"0"}}));

  std::string shown;
  std::string resendSaid;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    auto& listado = dynamic_cast<frmListado&>(dialog);
    const int row = rowReading(*listado.grdQZ, 1, telling[0][0]);
    if (row >= 0) shown = listado.grdQZ->GetCellValue(row, 12).utf8_string();
    const std::size_t seen = dialogs.seen().size();
    if (clickResendOf(listado, std::stoll(telling[0][0]))) {
      waitFor([&] { return dialogs.seen().size() > seen; }, std::chrono::milliseconds(kSettlementBound));
      resendSaid = dialogs.seen().back().text;
    }
    listado.boton[1]->Press();
  }));
  dialogs.then(DialogAnswer::Button(1));  // what Reenviar answers
  window->boton_Click(5);

  EXPECT_EQ(shown, "Cambio debido al cliente: pagado en COBRO_MANUAL/VENTA");
  EXPECT_EQ(resendSaid, shown + "\nEsta incidencia no se puede reenviar")
      << "the reason its tip shows: the change was paid, and where";
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (std::vector<std::vector<std::string>>{{"0"}})) << "nothing resent";
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

// A window opened over the main window by a footer button, or over the cash box.
struct WindowOver {
  const char* name;
  int footerButton;
  bool overTheCashBox;
};

void PrintTo(const WindowOver& over, std::ostream* out) { *out << over.name; }

const WindowOver kWindowsOver[] = {
    {"Registro", 0, false},
    {"Incidencias", 5, false},
    {"Historico", 1, true},
};

// Closes the register or the history with its own button.
void closeWithItsButton(TessivaneDialog& dialog) {
  if (auto* listado = dynamic_cast<frmListado*>(&dialog)) listado->boton[1]->Press();
  if (auto* historial = dynamic_cast<frmHistorial*>(&dialog)) historial->boton[0]->Press();
}

class SettlementBeneathAWindowTest : public WindowsOverTheMainWindowTest,
                                     public testing::WithParamInterface<WindowOver> {};

}  // namespace

TEST_P(SettlementBeneathAWindowTest, AKilledCallIsSettledWhileTheWindowIsOpen) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  dialogs.setPatience(std::chrono::milliseconds(2 * kSettlementBound));
  payoutKilledAndStartedAgain(1500);
  if (GetParam().overTheCashBox) {
    dialogs.then(DialogAnswer::Doing([](TessivaneDialog& dialog) {
      auto& caja = dynamic_cast<frmCaja&>(dialog);
      caja.boton(boton::kHistorico)->Press();
      caja.boton(boton::kCerrar)->Press();
    }));
  }
  bool settledWhileOpen = false;
  dialogs.then(DialogAnswer::Doing([&](TessivaneDialog& dialog) {
    settledWhileOpen = settled();
    closeWithItsButton(dialog);
  }));
  window->boton_Click(GetParam().footerButton);
  EXPECT_TRUE(settledWhileOpen) << "the settlement waited for the window";
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, SettlementBeneathAWindowTest, testing::ValuesIn(kWindowsOver),
                         [](const testing::TestParamInfo<WindowOver>& info) { return std::string(info.param.name); });
