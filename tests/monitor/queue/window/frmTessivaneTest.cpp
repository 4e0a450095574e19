#include "monitor/queue/window/frmTessivane.h"

#include <gmock/gmock.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "monitor/foundation/CashBoxWindow.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DefaultFiles.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/dialogs/CutCellText.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmBotonAcceso.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/PayoutBox.h"
#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/window/QueueGridTable.h"
#include "tests/fakes/FakeMachineObject.h"
#include "tests/fakes/RecordingRegistersWindow.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/GridOnScreen.h"
#include "tests/monitor/queue/ConnectorScripts.h"
#include "tests/monitor/queue/window/MachineWaitWatch.h"
#include "tests/monitor/queue/window/MainWindowFixture.h"
#include "tests/support/DesktopOpener.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ShownTexts.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
const char* const kSubkey = "Morvantile\\Tessivane";
// What the status line says first while a box waits for its answer.
const char* const kChargesWaitForTheBox = "Los cobros esperan a que se responda el mensaje abierto";
// Barcodes of 13 characters: the ticket code at 1 to 6, the amount at 7 to 12 with 2 decimals.
const char* const kBarcodeSettings =
    "[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\nBCTINI=1\r\nBCTFIN=6\r\nBCIINI=7\r\nBCIFIN=12\r\nBCDEC=2\r\n";

std::string label(frmTessivane& window, const char* name) {
  return window.controls().get<wxStaticText>(name)->GetLabelText().ToStdString(wxConvUTF8);
}

bool shown(frmTessivane& window, const char* name, std::optional<int> index = std::nullopt) {
  return window.controls().find(name, index)->IsShown();
}

// The system's message boxes opened while it lives, answered at once without showing: the window
// each was opened over, and what each said.
class SystemMessageBoxes : public wxModalDialogHook {
 public:
  SystemMessageBoxes() { Register(); }
  const std::vector<wxWindow*>& owners() const { return owners_; }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (!box) return wxID_NONE;
    owners_.push_back(dialog->GetParent());
    messages_.push_back(box->GetMessage().utf8_string());
    return wxID_OK;
  }

  std::vector<wxWindow*> owners_;
  std::vector<std::string> messages_;
};

}  // namespace

TEST_F(MainWindowTest, AStartConnectsAndShowsTheBalanceMessageOnlyOnADifference) {
  writeSettings();
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit", "1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Inicialización");
  EXPECT_TRUE(window->Conectado());
  EXPECT_TRUE(shown(*window, "boton", 6));
  EXPECT_FALSE(shown(*window, "boton", 7));
  const std::string inicial = modRegistry::LeerClave(kSubkey, "Saldo_Inicial", "-1");
  EXPECT_NE(inicial, "-1");
  EXPECT_EQ(modRegistry::LeerClave(kSubkey, "Saldo_Exit", ""), inicial);
  EXPECT_EQ(label(*window, "lbVer"), "Monitor v" + monitor::versionText());

  window->Desconectar();
  modRegistry::GuardarClave(kSubkey, "Saldo_Inicial", "5");
  window->Conectar();  // the same balance: no message
  EXPECT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(modRegistry::LeerClave(kSubkey, "Saldo_Inicial", ""), "5") << "kept once created";
}

// The last run stored 902.50 on leaving, then was killed with no call running, and 8.50 of
// coins was taken out of the change by hand (the filled machine holds 894.00). The start's first
// reading fails: the check is logged and made at the queue's next reading that answers, told
// as at a connection, and the order charged meanwhile hides nothing.
TEST_F(MainWindowTest, AStartWhoseBalanceReadingFailsChecksTheBalanceAtTheNextReadingThatAnswers) {
  writeSettings({"MODO=AUTO"});
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit", "90250");
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit_Diario", "0");
  queueOrder(1250, "T1");
  script("GetLevels error code=9 text=Sin respuesta");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_TRUE(dialogs.seen().empty()) << "the start could not compare";
  EXPECT_THAT(dayLogLines(),
              testing::Contains("COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima lectura de la máquina"));
  ASSERT_TRUE(runUntil([&] { return !dialogs.seen().empty() && rows("SELECT count(*) FROM Cola") == Rows{{"0"}}; }))
      << "the hand move was never told";
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Inicialización");
  EXPECT_THAT(dialogs.seen()[0].text,
              testing::HasSubstr("Último Saldo Registrado: 902.50\nSaldo Actual: 894.00"));
  EXPECT_THAT(dayLogLines(), testing::Contains(">>> Último Saldo Registrado: 902.50 -- Saldo Actual: 894.00"));
  EXPECT_EQ(modRegistry::LeerClave(kSubkey, "Saldo_Exit", ""), "90650") << "the charge's balance, once told";
}

TEST_F(MainWindowTest, WithTheMachineOffItStartsAndChargesNothing) {
  writeSettings({"MODO=AUTO"});
  script("Connect error code=9 text=Sin respuesta");
  queueOrder(1250, "T1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_EQ(dialogs.seen().at(0).title, "Monitor - Error de Morvantile");
  EXPECT_FALSE(window->Conectado());
  EXPECT_TRUE(shown(*window, "ShapeCritico"));
  EXPECT_FALSE(shown(*window, "ShapeOK"));
  runFor(300);
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"1"}}));
  EXPECT_FALSE(window->controls().find("boton", 2)->IsEnabled());
}

TEST_F(MainWindowTest, TheGridShowsTheQueueWithItsCountsCreditsAndManualRows) {
  writeSettings({"MODO=MANUAL", "SINHORA=1"});
  queueOrder(1000, "T1");
  queueOrder(2000, "T2", false, 500);
  queueOrder(-300, "R1");
  queueOrder(700, "T3", true);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_EQ(window->filasGrid(), 5);
  EXPECT_EQ(label(*window, "lbContador"), "3 cobros / 1 abonos");
  EXPECT_EQ(cell(2, queueGrid::kAmountColumn).rfind("! >>> ", 0), 0u);
  EXPECT_EQ(cell(1, queueGrid::kAmountColumn).find("!"), std::string::npos);
  EXPECT_EQ(cell(1, 2), "31/01/25");
  EXPECT_EQ(cell(3, queueGrid::kSendColumn), "-");
  EXPECT_EQ(window->grid().GetCellTextColour(3, 4), wxColour(255, 0, 0));
  EXPECT_EQ(window->grid().GetColSize(queueGrid::kIdColumn), 0);
  EXPECT_EQ(window->grid().GetColSize(4), 0) << "ID2 hidden by default";
  EXPECT_FALSE(window->controls().find("boton", 9)->IsEnabled()) << "no queue pass has counted the orders";
  runFor(100);
  EXPECT_TRUE(window->controls().find("boton", 9)->IsEnabled());
  EXPECT_TRUE(window->controls().get<ZezurEvIveza>("btnModo", 1)->Value());
  EXPECT_FALSE(window->controls().get<ZezurEvIveza>("btnModo", 0)->Value());
}

TEST_F(MainWindowTest, ATillsLineBreaksShowAsBlanksOnTheOrdersRow) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(1000, "T1\r\nmesa 4");
  queueOrder(2000, "T2\nB\rC");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_EQ(cell(1, 3), "T1 mesa 4");
  EXPECT_EQ(cell(2, 3), "T2 B C");
}

TEST_F(MainWindowTest, ControlsFollowTheLayoutAtTwoWidths) {
  writeSettings();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const int width : {1100, 1500}) {
    window->SetClientSize(width, 720);
    window->SendSizeEvent();
    runFor(50);
    const monitor::MainWindowLayout layout =
        monitor::layOutMainWindow(monitor::twipsOf(window->GetClientSize()), monitor::MainWindowSizes{});
    EXPECT_EQ(window->controls().find("btnW", 1)->GetPosition(), monitor::pixelsOf(layout.btnW[1]).GetPosition())
        << width;
    EXPECT_EQ(window->controls().find("boton", 12)->GetPosition(),
              monitor::pixelsOf(layout.footer.at(12)).GetPosition())
        << width;
    EXPECT_EQ(window->controls().find("boton", 4)->GetPosition(), monitor::pixelsOf(layout.footer.at(4)).GetPosition())
        << width;
    EXPECT_EQ(window->grid().GetPosition().y, monitor::pixelsOf(layout.grid).GetPosition().y) << width;
  }
}

// The design (1348 x 703 pixels at 96 dpi) is wider than a 1280-pixel screen; the suite also runs
// this test on an 800 x 600 screen, smaller both ways.
TEST_F(MainWindowTest, TheWindowOpensWithinItsScreensWorkArea) {
  writeSettings();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  runFor(100);
  const wxRect workArea = wxDisplay(window).GetClientArea();
  const wxSize design = monitor::pixelsOf(monitor::kMainWindowDesign);
  EXPECT_TRUE(workArea.Contains(window->GetScreenRect())) << "placed at " << window->GetScreenRect().x << ","
                                                          << window->GetScreenRect().y;
  EXPECT_EQ(window->GetClientSize(), wxSize(std::min(design.x, workArea.width), std::min(design.y, workArea.height)));
  const std::vector<std::pair<const char*, std::optional<int>>> rightmost = {
      {"btnW", 1}, {"boton", 12}, {"lbEstado", std::nullopt}, {"grdQZ", std::nullopt}};
  for (const auto& [name, index] : rightmost) {
    EXPECT_TRUE(workArea.Contains(window->controls().find(name, index)->GetScreenRect())) << name;
  }
}

// A control on the screen as far as its parents show it.
wxRect shownRect(wxWindow& control) {
  wxRect shown = control.GetScreenRect();
  for (wxWindow* parent = control.GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent()) {
    shown.Intersect(parent->GetScreenRect());
  }
  return shown;
}

void collectShownButtons(wxWindow& parent, std::vector<ZezurEvIveza*>& buttons) {
  for (wxWindow* child : parent.GetChildren()) {
    if (!child->IsShownOnScreen()) continue;
    if (auto* button = dynamic_cast<ZezurEvIveza*>(child)) buttons.push_back(button);
    collectShownButtons(*child, buttons);
  }
}

// On a 1024 x 768 screen the footer once held "Contraseña" over "Agrupar cobros"; the suite
// also runs this test on such a screen.
TEST_F(MainWindowTest, NoButtonCoversAnotherOrLeavesTheWindowOnItsScreen) {
  writeSettings();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  runFor(100);
  std::vector<ZezurEvIveza*> buttons;
  collectShownButtons(*window, buttons);
  ASSERT_GE(buttons.size(), 20u);
  const wxRect inWindow = window->GetScreenRect();
  for (std::size_t first = 0; first < buttons.size(); ++first) {
    const wxRect rect = shownRect(*buttons[first]);
    const std::string name = "\"" + buttons[first]->Caption().ToStdString(wxConvUTF8) + "\" at " +
                             std::to_string(rect.x) + "," + std::to_string(rect.y);
    EXPECT_TRUE(inWindow.Contains(rect)) << name;
    for (std::size_t second = first + 1; second < buttons.size(); ++second) {
      EXPECT_FALSE(rect.Intersects(shownRect(*buttons[second])))
          << name << " and " << buttons[second]->Caption().ToStdString(wxConvUTF8);
    }
  }
}

// On a 1024 x 768 screen the barcode field once hid the start of an error in the status line;
// the suite also runs this test on such a screen. Every column the settings can show is on; a
// language file's longer error takes more lines, an '&' in it kept as written.
TEST_F(MainWindowTest, EveryTextReadsWholeWithAnErrorInTheStatusLine) {
  writeSettings({"MODO=MANUAL", "COLID2=1", "COLIDCAJA=1", "COLTERMINAL=1", "COLVENDEDOR=1", "COLFORMAPAGO=1"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  queueOrder(-123456, "T0000128", true, 2000);
  queueOrder(987654, "T0000129");
  ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 3; }));
  const std::string translated =
      "Error de Morvantile: la máquina no contesta. Compruebe que está encendida & conectada a la red y, si "
      "sigue igual, consulte con su técnico";
  for (const std::string& status : {std::string("Error de Morvantile. Consulte con su técnico"), translated}) {
    if (status == translated) {
      writeFile(folders.programFolder() / "TQLang.ini", "[COMMON]\r\nerrorDeMorvantile3=" + status + "\r\n");
    }
    modTessivane::UltimoResultado = 2;
    window->ActualizarEstado(true);
    runFor(100);
    std::string shown = label(*window, "lbEstado");
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, status);
    const std::vector<std::string> cut = textsNotReadWhole(*window);
    EXPECT_TRUE(cut.empty()) << status << ": " << ::testing::PrintToString(cut);
  }
  EXPECT_NE(label(*window, "lbEstado").find('\n'), std::string::npos) << "the longer error on more lines";
}

// What the grid shows of its cells, but for the scroll strip laid over its right edge.
wxRect gridInSight(frmTessivane& window) {
  wxRect shown = cellsOnScreen(window.grid());
  const wxRect strip = window.controls().find("pctScrollBar")->GetScreenRect();
  shown.SetRight(std::min(shown.GetRight(), strip.GetLeft() - 1));
  return shown;
}

// The window with every column the settings can show, and the queue two orders whose texts
// are `text` with the widest amount (a manual order's bold, a partial payment held).
class MainWindowLongTextsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    writeSettings({"MODO=MANUAL", "COLID2=1", "COLIDCAJA=1", "COLTERMINAL=1", "COLVENDEDOR=1", "COLFORMAPAGO=1"});
    ASSERT_TRUE(start());
  }

  void showOrders(const std::string& text) {
    modQZ::ConexionBD().execute("DELETE FROM Cola");
    for (const bool manual : {false, true}) {
      Statement insert = modQZ::ConexionBD().prepare(
          "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
          "VALUES ('2025-12-31 23:59:59', -123456789, ?1, ?1, 2147483647, ?1, ?1, ?1, 2000, ?2)");
      insert.bind(1, text).bind(2, manual ? 1 : 0);
      insert.run();
    }
    ASSERT_TRUE(runUntil([&] { return window->filasGrid() == 3 && cell(1, 3) == text; })) << text;
  }

  void resize(wxSize size) {
    window->SetClientSize(size);
    window->SendSizeEvent();
    runFor(100);
  }

  ScriptedDialogs dialogs{{DialogAnswer::Button(1)}};
};

// The longest texts a till sends: the amount and Enviar lie within what the grid shows, and
// the amount and the date read whole, in the window as it opens on its screen, at a shop PC's
// 1024 x 768 and at 1280 x 1024. The other texts give way. The suite also runs this test on a
// 1024 x 768 screen.
TEST_F(MainWindowLongTextsTest, TheAmountAndEnviarStayInSightWhateverColumnsAreOnAndHoweverLongTheirTexts) {
  const wxSize opened = window->GetClientSize();
  for (const int letters : {12, 20}) {
    showOrders(std::string(static_cast<std::size_t>(letters), 'W'));
    for (const wxSize size : {opened, wxSize(1024, 768), wxSize(1280, 1024)}) {
      resize(size);
      const std::string name = std::to_string(letters) + " letters at " + std::to_string(size.x) + "x" +
                               std::to_string(size.y);
      const wxRect shown = gridInSight(*window);
      for (const int column : {queueGrid::kAmountColumn, queueGrid::kSendColumn}) {
        const wxRect placed = columnOnScreen(window->grid(), column);
        EXPECT_TRUE(placed.GetLeft() >= shown.GetLeft() && placed.GetRight() <= shown.GetRight())
            << name << ": column " << column << " at " << placed.x << "+" << placed.width << ", the grid shows "
            << shown.x << " to " << shown.GetRight();
      }
      for (int row = 0; row < 2; ++row) {
        for (const int column : {queueGrid::kDateColumn, queueGrid::kAmountColumn}) {
          EXPECT_TRUE(readsWhole(window->grid(), row, column))
              << name << ": \"" << cell(row + 1, column) << "\" in " << window->grid().GetColSize(column);
        }
      }
    }
  }
}

// A text its column cuts short is drawn as much of it as fits, "…" at its end, and reads whole
// as the tip of its cell under the pointer; a text that reads whole has no tip.
TEST_F(MainWindowLongTextsTest, ATextCutShortEndsInAnEllipsisAndReadsWholeUnderThePointer) {
  const std::string text(20, 'W');
  showOrders(text);
  resize({1024, 768});
  wxGrid& grid = window->grid();
  ASSERT_FALSE(readsWhole(grid, 0, 3));
  for (int row = 0; row < 2; ++row) {
    wxGridCellRenderer* renderer = grid.GetCellRenderer(row, 3);
    EXPECT_NE(dynamic_cast<CutCellText*>(renderer), nullptr) << row;
    renderer->DecRef();
  }
  wxClientDC dc(grid.GetGridWindow());
  dc.SetFont(grid.GetCellFont(0, 3));
  const int room = grid.GetColSize(3) - QueueGridTable::kTextMargin;
  const wxString drawn = CutCellText::cutShort(dc, wxString(text), room);
  const wxString ellipsis = wxString::FromUTF8("…");
  ASSERT_TRUE(drawn.EndsWith(ellipsis)) << drawn;
  const wxString kept = drawn.Left(drawn.length() - 1);
  EXPECT_TRUE(wxString(text).StartsWith(kept)) << drawn;
  EXPECT_LE(dc.GetTextExtent(drawn).x, room);
  EXPECT_GT(dc.GetTextExtent(wxString(text).Left(kept.length() + 1) + ellipsis).x, room) << "a letter more fits";
  wxWindow& cells = *grid.GetGridWindow();
  window->Raise();
  EXPECT_TRUE(pointUntilTip(grid, 0, 3, wxString(text))) << cells.GetToolTipText();
  EXPECT_TRUE(pointUntilTip(grid, 0, queueGrid::kAmountColumn, wxString())) << cells.GetToolTipText();
}

// A long queue's window is drawn at what its rows in sight cost: the start measures the texts
// of the first page, and the others' once the window is up, the columns then taking the whole
// queue's. An order far down the queue with the longest texts a till sends: its amount reads
// whole, the amount and Enviar stay in sight, and its other texts, cut short, end in "…".
TEST_F(MainWindowTest, ALongQueueShowsAtTheCostOfItsFirstPageAndItsColumnsThenFollowTheWholeQueue) {
  constexpr int kOrders = 500;
  const std::string longText(20, 'W');
  writeSettings({"MODO=MANUAL", "COLID2=1", "COLIDCAJA=1", "COLTERMINAL=1", "COLVENDEDOR=1", "COLFORMAPAGO=1"});
  Database& database = modQZ::ConexionBD();
  database.begin();
  Statement insert = database.prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
      "VALUES ('2025-12-31 23:59:59', ?1, ?2, ?2, 1, ?2, ?2, ?2, ?3, 0)");
  for (int order = 1; order <= kOrders; ++order) {
    const bool last = order == kOrders;
    insert.bind(1, last ? -123456789 : 100).bind(2, last ? longText : "B" + std::to_string(order)).bind(3, last ? 2000 : 0);
    insert.run();
    insert.reset();
  }
  database.commit();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  QueueGridTable& table = window->queueTable();
  EXPECT_LE(table.measuredRows(), window->filasPagina() + 1) << "of " << kOrders;
  ASSERT_TRUE(runUntil([&] { return table.measured(); }));
  window->SetClientSize(1024, 768);
  window->SendSizeEvent();
  runFor(100);

  wxGrid& grid = window->grid();
  const int last = kOrders - 1;
  ASSERT_EQ(cell(last + 1, 3), longText);
  const wxRect shown = gridInSight(*window);
  for (const int column : {queueGrid::kAmountColumn, queueGrid::kSendColumn}) {
    const wxRect placed = columnOnScreen(grid, column);
    EXPECT_TRUE(placed.GetLeft() >= shown.GetLeft() && placed.GetRight() <= shown.GetRight())
        << "column " << column << " at " << placed.x << "+" << placed.width << ", the grid shows " << shown.x
        << " to " << shown.GetRight();
  }
  for (const int column : {queueGrid::kDateColumn, queueGrid::kAmountColumn}) {
    EXPECT_TRUE(readsWhole(grid, last, column)) << "\"" << cell(last + 1, column) << "\" in " << grid.GetColSize(column);
  }
  for (const int column : {3, 4, 6, 7, 8}) {
    EXPECT_FALSE(readsWhole(grid, last, column)) << column;
    EXPECT_EQ(table.cutText(last, column), wxString(longText)) << column << ": drawn cut short, ending in \"…\"";
    wxGridCellRenderer* renderer = grid.GetCellRenderer(last, column);
    EXPECT_NE(dynamic_cast<CutCellText*>(renderer), nullptr) << column;
    renderer->DecRef();
  }
}

// A till's long queue costs a few texts measured however many orders it holds: its tickets,
// amounts and dates differ in their digits, and a text is measured once for its shape, every
// digit as the widest. The columns still take the widest text. (Before, every order's texts were
// measured: 5,000 orders, 40,000 texts, a quarter of a second of the window's time after each
// reading that brought them, in the charges that followed.)
TEST_F(MainWindowTest, ALongQueuesTextsAreMeasuredOnceForEachShape) {
  constexpr int kOrders = 5000;
  writeSettings({"MODO=MANUAL"});
  modQZ::ConexionBD().begin();
  for (int order = 1; order <= kOrders; ++order) queueOrder(100 + order % 900, "B" + std::to_string(order));
  queueOrder(4, "WIDEST TICKET");
  modQZ::ConexionBD().commit();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  QueueGridTable& table = window->queueTable();
  ASSERT_TRUE(runUntil([&] { return table.measured(); }));
  EXPECT_LT(table.textsMeasured(), 50) << "for " << kOrders << " orders";
  wxClientDC dc(window->grid().GetGridWindow());
  dc.SetFont(window->grid().GetDefaultCellFont());
  EXPECT_GE(window->grid().GetColSize(3), dc.GetTextExtent("WIDEST TICKET").x + QueueGridTable::kTextMargin);
}

// A machine call's wait while a long queue's texts are measured runs none of the measuring: the
// window's idle time, where the measuring goes on a slice at a time, waits with the caller, and
// the turn that takes the machine's answer ends the wait; the measuring goes on after it. The call
// comes from a timer's tick, as the queue's passes call the machine, through the machine as the
// program installs it, which answers once the wait has taken a few ticks of another timer.
// (Before, every turn of the wait ran a slice, the one that took the answer among them; and
// before that, once that turn had taken the answer, its slices went on one after another until
// the queue's last row was measured: 0.18 to 0.40 s a call in a charge beside 20,000 orders.)
TEST_F(MainWindowTest, AMachineCallsWaitRunsNoneOfTheQueuesMeasuring) {
  constexpr int kOrders = 5000;
  writeSettings({"MODO=MANUAL"});
  queueOrdersOfShapesOfTheirOwn(kOrders);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  ASSERT_LT(window->queueTable().measuredRows(), kOrders / 2);
  const std::filesystem::path answer = folders.programFolder() / "answer";
  script("GetLevels ok until=" + answer.string());

  const MachineWaitWatch watch(*window);
  bool calling = false;
  int ticksInTheWait = 0;
  wxTimer ticks;
  ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (calling && ++ticksInTheWait == 3) std::ofstream{answer};
  });
  ticks.Start(5);
  bool answered = false;
  int measuredAtTheEnd = 0;
  wxTimer tick;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const MachineGate::Pass pass = machineGate().enter();
    std::string denominations;
    std::string levels;
    bool ok = false;
    calling = true;
    machineObject().GetLevels(4, denominations, levels, ok);
    calling = false;
    answered = ok;
    measuredAtTheEnd = window->queueTable().measuredRows();
  });
  tick.StartOnce(1);
  ASSERT_TRUE(runUntil([&] { return answered; }));
  ticks.Stop();
  EXPECT_EQ(watch.waits(), 1);
  EXPECT_GE(ticksInTheWait, 3);
  EXPECT_EQ(watch.idleTurns(), 0) << "idle turns of the main window in the wait";
  EXPECT_EQ(watch.rowsMeasured(), 0) << "rows measured in the wait";
  EXPECT_LT(measuredAtTheEnd, kOrders);
  EXPECT_TRUE(runUntil([this] { return window->queueTable().measured(); }));
}

// Charges that change no shown text's size (the counter "5 cobros" down to "1 cobros", every
// order the shape of the one left) lay the window out none; an order whose ticket is longer
// than any shown widens its column, and the window is laid out again.
TEST_F(MainWindowTest, AChargeLaysTheWindowOutOnlyWhenAShownTextChangesSize) {
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const char* ticket : {"T1", "T2", "T3", "T4"}) queueOrder(1250, ticket);
  queueOrder(1250, "T5", true);
  ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 6; }));
  runFor(100);
  const int laidOut = window->layoutsDone();
  window->processor().btnModo_Click(0);
  ASSERT_TRUE(runUntil([this] { return rows("SELECT count(*) FROM Procesados") == Rows{{"4"}}; }));
  ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 2; }));
  EXPECT_EQ(label(*window, "lbContador"), "1 cobros");
  EXPECT_EQ(window->layoutsDone(), laidOut) << "four charges";

  queueOrder(1250, "T000000000000000006", true);
  ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 3; }));
  EXPECT_EQ(window->layoutsDone(), laidOut + 1);
}

// An idle queue rests, passing about once a second; a write to the database file brings the
// passes back at once, without waiting for the resting queue's next pass.
TEST_F(MainWindowTest, AnOrderWakesTheRestingQueueAtOnce) {
  writeSettings({"MODO=AUTO"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  ASSERT_TRUE(runUntil([this] { return window->queueResting(); }));
  const int wakes = window->queueWakes();
  queueOrder(1250, "T1");
  EXPECT_TRUE(runUntil([&] { return window->queueWakes() > wakes; })) << "the write brought the passes back";
  EXPECT_TRUE(runUntil([this] { return rows("SELECT id1, estado FROM Procesados") == Rows{{"T1", "OK"}}; }));
}

namespace {

// What the kernel counts of the calling thread: its time on a processor and its time ready to
// run, waiting for one. The rest of a while it slept (in a lock's wait, say).
struct ThreadTimes {
  std::chrono::nanoseconds running{};
  std::chrono::nanoseconds waitingForAProcessor{};

  std::chrono::nanoseconds sleptSince(const ThreadTimes& before, std::chrono::nanoseconds elapsed) const {
    return elapsed - (running - before.running) - (waitingForAProcessor - before.waitingForAProcessor);
  }
};

ThreadTimes threadTimes() {
  std::ifstream file("/proc/thread-self/schedstat");
  long long running = 0;
  long long waiting = 0;
  file >> running >> waiting;
  return {std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
}

}  // namespace

// The window beside another program that locks its database.
class MainWindowLockTest : public MainWindowTest {
 protected:
  // Starts the window in MANUAL with the order T1 shown.
  void startWithAnOrder() {
    writeSettings({"MODO=MANUAL"});
    ScriptedDialogs balance({DialogAnswer::Button(1)});
    ASSERT_TRUE(start());
    queueOrder(1250, "T1");
    ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 2; }));
  }
};

// Another program's write lock on the database holds the window's thread a slice at a time,
// never the busy time-out: while it lasts, the window's timer keeps its beat, a click is handled
// and the grid keeps its rows and paints them; the queue, which met the lock, tells it once and
// charges the order once the lock ends.
TEST_F(MainWindowLockTest, AnotherProgramsLockLeavesTheWindowAnsweringAndTheQueueGoesOnAfterIt) {
  startWithAnOrder();
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock");
    // Counted as the thread's sleep between two beats, not as their distance: a loaded machine
    // keeps a thread ready to run waiting for a processor well beyond any slice.
    std::chrono::nanoseconds longestSleep{};
    auto lastBeat = std::chrono::steady_clock::now();
    ThreadTimes lastTimes = threadTimes();
    wxTimer beat;
    beat.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      const auto now = std::chrono::steady_clock::now();
      const ThreadTimes times = threadTimes();
      longestSleep = std::max(longestSleep, times.sleptSince(lastTimes, now - lastBeat));
      lastBeat = now;
      lastTimes = times;
    });
    beat.Start(20);
    runFor(2500);  // the resting queue meets the lock, and tries it again
    beat.Stop();
    EXPECT_LT(longestSleep, modQZ::kBusyTimeout);
    const auto painted = std::make_shared<bool>(false);  // the handler stays with the window
    window->grid().GetGridWindow()->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
      *painted = true;
      event.Skip();
    });
    // "Automático", clicked through the X server as a cashier clicks, without waiting for the window.
    const wxRect automatic = window->controls().get<ZezurEvIveza>("btnModo", 0)->GetScreenRect();
    runCommand("xdotool mousemove --sync " + std::to_string(automatic.x + automatic.width / 2) + " " +
               std::to_string(automatic.y + automatic.height / 2) + " click 1");
    window->grid().Refresh();
    EXPECT_TRUE(runUntil([&] { return mode.mode() == "AUTO" && *painted; })) << "while the lock lasts";
    EXPECT_EQ(cell(1, 3), "T1");
  }
  EXPECT_TRUE(runUntil([this] { return rows("SELECT id1, estado FROM Procesados") == Rows{{"T1", "OK"}}; }));
  const std::vector<std::string> log = dayLogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "TIMER_COLA_ERROR_5 - database is locked"), 1);
}

// A reload of the grid that meets another program's lock keeps the rows shown, without a
// message; the first pass after the lock shows the order that the pass before had counted.
TEST_F(MainWindowLockTest, AGridReloadThatMeetsALockKeepsItsRowsUntilAPassAfterTheLock) {
  startWithAnOrder();
  window->Bloquear();
  queueOrder(700, "T2");
  ASSERT_TRUE(window->processor().ContarCola());
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock");
    window->CargarCola();
  }
  EXPECT_EQ(window->filasGrid(), 2);
  EXPECT_EQ(cell(1, 3), "T1");
  window->Desbloquear();
  EXPECT_TRUE(runUntil([this] { return window->filasGrid() == 3; }));
  EXPECT_EQ(cell(2, 3), "T2");
}

TEST_F(MainWindowTest, GroupingTogglesOrdersInClickOrderAndChargesTheirSum) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  queueOrder(500, "T3");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  window->boton_Click(9);
  ASSERT_TRUE(window->agrupando());
  window->grdQZ_Click(3, 4);
  window->grdQZ_Click(1, 2);
  window->grdQZ_Click(2, 9);
  window->grdQZ_Click(1, 0);
  EXPECT_EQ(window->seleccionAgrupada(), "3,2");
  EXPECT_EQ(window->grid().GetCellBackgroundColour(2, 0), wxColour(145, 207, 77));
  window->boton_Click(9);
  EXPECT_FALSE(window->agrupando());
  EXPECT_EQ(rows("SELECT id1, importeVenta, estado FROM Procesados WHERE estado = 'OK'"),
            (Rows{{"T2/A17 + T3/A17", "2500", "OK"}}));
  EXPECT_EQ(window->filasGrid(), 2);
}

TEST_F(MainWindowTest, AnularAsksForTheCauseAndRefusesWithoutOne) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& dialog) {
    auto& entry = dynamic_cast<frmTexto&>(dialog);
    entry.textBox()->ChangeValue("sin dinero");
    entry.boton(0)->Press();
  }));
  window->grdQZ_Click(1, queueGrid::kCancelColumn);
  EXPECT_EQ(rows("SELECT id1, estado, error FROM Procesados"), (Rows{{"T1", "CANCEL", "Cobro Anulado: sin dinero"}}));
  dialogs.then(DialogAnswer::Press("btnW", 1));
  dialogs.then(DialogAnswer::Button(1));
  window->grdQZ_Click(1, queueGrid::kCancelColumn);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Anulación cancelada");
  EXPECT_EQ(window->filasGrid(), 2);
  EXPECT_FALSE(window->estaBloqueada());
}

TEST_F(MainWindowTest, AnularWithoutTheCauseQuestionCancelsAtOnceAndRecordsTheOrder) {
  writeSettings({"MODO=MANUAL", "PREGUNTARANULAR=0"});
  queueOrder(1000, "T1");
  const std::int32_t second = queueOrder(2000, "T2");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const std::size_t shownAtStart = dialogs.seen().size();
  window->grdQZ_Click(2, queueGrid::kCancelColumn);
  EXPECT_EQ(dialogs.seen().size(), shownAtStart) << "no cause is asked";
  EXPECT_EQ(rows("SELECT id1, id2, idcaja, terminal, vendedor, formapago, importeVenta, cobrado, devuelto, saldoQZ, "
                 "estado, error, idcola FROM Procesados"),
            (Rows{{"T2", "A17", "3", "TPV1", "V02", "EFECTIVO", "2000", "0", "0", "0", "CANCEL", "Cobro Anulado",
                   std::to_string(second)}}));
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"T1"}}));
  EXPECT_EQ(window->filasGrid(), 2);
  EXPECT_EQ(cell(1, 3), "T1");
  const std::vector<std::string> log = dayLogLines();
  const auto begun = std::find(log.begin(), log.end(), "ANULARCOBRO_BEGINTRANS");
  EXPECT_NE(std::find(begun, log.end(), "ANULARCOBRO_COMMIT"), log.end());
  EXPECT_EQ(modRegistry::LeerClave(kSubkey, "Activo", ""), "0") << "the busy flag is off again";
  EXPECT_FALSE(std::filesystem::exists(SimulatedMachine::ledgerFile(folders.programFolder() / "simulated_machine")))
      << "nothing moved in the machine";
  EXPECT_FALSE(window->estaBloqueada());
}

// A sale of 20.00 whose charge jammed once the customer had put 5.00 in, then Anular with a
// cause: a box tells what the customer has paid and that it is owed back, Cancelar its default,
// so Return cancels nothing; its Aceptar cancels the sale, the change owed is told at once, and the
// queue shows the order that pays it back, whose Enviar pays the 5.00 out once its own box is
// answered Aceptar.
TEST_F(MainWindowTest, AnularOfASaleChargedInPartTellsWhatWasPaidAndItsCarrierPaysItBackOnce) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(2000, "T1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  script("Charge error code=12 paidIn=500");
  dialogs.then(DialogAnswer::Button(1));  // the jam's error
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  const auto cause = DialogAnswer::Doing([](monitor::TessivaneDialog& dialog) {
    auto& entry = dynamic_cast<frmTexto&>(dialog);
    entry.textBox()->ChangeValue("cliente se fue");
    entry.boton(0)->Press();
  });

  dialogs.then(cause);
  dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& box) { pressKey(box, WXK_RETURN); }));
  window->grdQZ_Click(1, queueGrid::kCancelColumn);
  ASSERT_EQ(dialogs.waiting(), 0u);
  const SeenDialog told = dialogs.seen().back();
  EXPECT_EQ(told.title, "Monitor - Anular movimiento");
  EXPECT_EQ(told.text, "Importe de la operación: " + amount(2000) + "\nEl cliente ya ha pagado: " + amount(500) +
                           "\nSi la anula, se le debe al cliente y se le devuelve con Enviar en un pedido de la "
                           "cola.\n¿Desea anularla?");
  EXPECT_EQ(told.buttons, (std::vector<std::string>{"Aceptar", "Cancelar"}));
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"T1", "ERROR"}})) << "Return cancels nothing";
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"T1"}}));

  dialogs.then(cause);
  dialogs.then(DialogAnswer::Button(6));
  dialogs.then(DialogAnswer::Button(1));  // the change owed, told at once
  window->grdQZ_Click(1, queueGrid::kCancelColumn);
  ASSERT_EQ(dialogs.waiting(), 0u);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Cambio debido al cliente");
  EXPECT_THAT(dialogs.seen().back().text, testing::HasSubstr("COBRO_ANULADO/T1/A17: " + amount(500)));
  EXPECT_EQ(rows("SELECT id1, estado, error, cambioDebido <> 0 FROM Procesados ORDER BY idQZ").back(),
            (std::vector<std::string>{"T1", "CANCEL", "Cobro Anulado: cliente se fue", "1"}));
  EXPECT_EQ(window->filasGrid(), 2);
  EXPECT_EQ(cell(1, 3), "COBRO_ANULADO/T1/A17") << "the sale it pays back";
  EXPECT_EQ(cell(1, queueGrid::kAmountColumn), "Enviar paga el cambio debido: " + amount(500));
  EXPECT_EQ(programMachine.ledger().size(), 1u) << "the cancel moves nothing";

  dialogs.then(DialogAnswer::Button(4));  // Aceptar on the box ahead of the payout
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(runUntil([&] { return programMachine.ledger().size() == 2; }));
  EXPECT_EQ(programMachine.ledger().back(), "2 Charge amount=-500 paidIn=0 paidOut=500 ok=1 code=0");
  ASSERT_TRUE(runUntil([&] { return window->filasGrid() == 1; })) << "nothing is left to pay";
  EXPECT_EQ(rows("SELECT id1, id2, estado, cobrado, devuelto FROM Procesados ORDER BY idQZ").back(),
            (std::vector<std::string>{"COBRO_ANULADO", "T1/A17", "OK", "0", "500"}));
  EXPECT_FALSE(window->estaBloqueada());
}

namespace {

// The orders of the program's own that carry change owed, as its roads queue them: what each
// carries, and what its row names with the columns shown by default.
struct Carrier {
  const char* code;
  const char* concepto;
  std::int64_t owed;
  const char* named;
};

const Carrier kCarriers[] = {
    {"COBRO_ANULADO", "T1/A17", 500, "COBRO_ANULADO/T1/A17"},
    {"COBRO_ANULADO", "T2/A17", 700, "COBRO_ANULADO/T2/A17"},
    {"COBRO_MANUAL", "VENTA", 3000, "COBRO_MANUAL/VENTA"},
    {"DAR_CAMBIO", "", 2000, "DAR_CAMBIO"},
};

std::int32_t queueCarrier(const Carrier& carrier) {
  Database& database = modQZ::ConexionBD();
  database.begin();
  const std::int32_t order = modTessivane::queueChangeOwed(carrier.code, carrier.concepto, carrier.owed);
  database.commit();
  return order;
}

class LocaleWindowTest : public MainWindowTest, public testing::WithParamInterface<const char*> {};

std::string localeName(const testing::TestParamInfo<const char*>& info) {
  return std::string(info.param) == "C" ? "C" : "es_ES";
}

}  // namespace

// The rows of the orders that carry change owed read, with the columns shown by default (ID2
// hidden), only "COBRO_ANULADO", "COBRO_MANUAL", "DAR_CAMBIO": the two carriers of cancelled sales
// could not be told apart. Each names the sale or the call whose money it carries, whole on a
// 1024 x 768 screen; a till's order keeps its ID1 alone.
TEST_P(LocaleWindowTest, ACarriersRowNamesTheSaleOrCallWhoseMoneyItCarries) {
  const TestLocale user(GetParam());
  writeSettings({"MODO=MANUAL"});
  std::vector<std::int32_t> carriers;
  for (const Carrier& carrier : kCarriers) carriers.push_back(queueCarrier(carrier));
  const std::int32_t till = queueOrder(1000, "T3");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  window->SetSize(1024, 768);
  ASSERT_TRUE(runUntil([&] { return window->GetSize() == wxSize(1024, 768) && window->grid().GetSize().x < 1024; }));
  for (std::size_t index = 0; index < carriers.size(); ++index) {
    const int row = rowOf(carriers[index]);
    EXPECT_EQ(cell(row, 3), kCarriers[index].named);
    EXPECT_TRUE(readsWhole(window->grid(), row - 1, 3)) << kCarriers[index].named;
  }
  EXPECT_EQ(cell(rowOf(till), 3), "T3");
}

// After a group of T0 (10.00) and T1 (15.00) whose charge kept the 50.00 the customer had put in,
// T0, credited its whole 10.00, read "! >>> 10,00 €", the mark of an order the machine took part
// of, with the charge's arrow on Enviar; nothing said it was paid. Its row says it is paid and that
// Enviar books it, whole on a 1024 x 768 screen, Enviar showing the booking's picture; its Enviar
// asks whether to book it, never whether to charge a rest, and books it as charged, moving nothing.
TEST_P(LocaleWindowTest, AnOrderPaidInFullSaysSoAndItsEnviarBooksItMovingNothing) {
  const TestLocale user(GetParam());
  writeSettings({"MODO=MANUAL"});
  const std::int32_t paid = queueOrder(1000, "T0");
  const std::int32_t owing = queueOrder(1500, "T1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  window->SetSize(1024, 768);
  script("Charge cancel paidIn=5000 paidOut=0");
  dialogs.then(DialogAnswer::Button(1));  // what the group kept is its orders' credit
  dialogs.then(DialogAnswer::Button(1));  // and T1 owes its customer change
  window->boton_Click(9);
  window->grdQZ_Click(rowOf(paid), queueGrid::kIdColumn);
  window->grdQZ_Click(rowOf(owing), queueGrid::kIdColumn);
  window->boton_Click(9);
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  runPendingEvents();

  const int row = rowOf(paid);
  EXPECT_EQ(cell(row, queueGrid::kAmountColumn), "Pagado, Enviar lo registra: " + GlobalVars::FormatoImporte(1000));
  EXPECT_EQ(cell(row, queueGrid::kSendColumn), "=") << "the booking's picture";
  EXPECT_TRUE(showsSomethingIn(window->grid(), row - 1, queueGrid::kSendColumn));
  EXPECT_TRUE(readsWhole(window->grid(), row - 1, queueGrid::kAmountColumn));
  EXPECT_EQ(cell(rowOf(owing), queueGrid::kAmountColumn),
            "Enviar paga el cambio debido: " + GlobalVars::FormatoImporte(2500));

  const std::vector<std::string> ledger = programMachine.ledger();
  dialogs.then(DialogAnswer::Button(4));  // the question of what the order holds: Aceptar
  window->grdQZ_Click(row, queueGrid::kSendColumn);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Operación ya pagada") << "never the partial charge's question";
  EXPECT_NE(dialogs.seen().back().text.find("todo el importe de esta operación: " + GlobalVars::FormatoImporte(1000)),
            std::string::npos)
      << dialogs.seen().back().text;
  EXPECT_EQ(programMachine.ledger(), ledger) << "nothing moves";
  EXPECT_EQ(rows("SELECT estado, importeVenta, cobrado, devuelto FROM Procesados WHERE idcola = " +
                 std::to_string(paid) + " ORDER BY idQZ DESC LIMIT 1"),
            (Rows{{"OK", "0", "0", "0"}}));
  EXPECT_EQ(rows("SELECT count(*) FROM Cola WHERE idQZ = " + std::to_string(paid)), (Rows{{"0"}}));
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

// Anular on an order that only its Enviar takes off the queue (a carrier of change owed, a sale
// its customer overpaid, an order paid in full) asked "Introduzca la causa de la anulación", then
// showed the change owed again, nothing saying the cancel was refused. It is refused before any
// cause is asked, saying so and why; the order stays queued.
TEST_P(LocaleWindowTest, AnularOfAnOrderOnlyItsEnviarTakesIsRefusedBeforeAnyCauseSayingWhy) {
  const TestLocale user(GetParam());
  writeSettings({"MODO=MANUAL"});
  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  const std::string onlyEnviar = "No se puede anular este pedido: solo su Enviar paga ese cambio al cliente.";
  const struct {
    std::int32_t order;
    std::string text;
  } cases[] = {
      {queueCarrier(kCarriers[0]),
       "Se le debe el cambio al cliente de COBRO_ANULADO/T1/A17: " + amount(500) + "\n" + onlyEnviar},
      {queueOrder(4321, "K1", false, 5321), "Se le debe el cambio al cliente de K1/A17: " + amount(1000) + "\n" + onlyEnviar},
      {queueOrder(1000, "P1", false, 1000),
       "El cliente ya pagó todo el importe de esta operación: pulse Enviar para registrarla como cobrada, sin mover "
       "más dinero."},
  };
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  for (const auto& refused : cases) {
    const std::size_t seen = dialogs.seen().size();
    dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& dialog) {
      if (dynamic_cast<frmMensaje*>(&dialog)) return DialogAnswer::Button(1).steps(dialog);
      DialogAnswer::Press("btnW", 1).steps(dialog);  // a cause asked: none given
    }));
    window->grdQZ_Click(rowOf(refused.order), queueGrid::kCancelColumn);
    ASSERT_GT(dialogs.seen().size(), seen) << refused.text;
    const SeenDialog& told = dialogs.seen()[seen];
    EXPECT_EQ(told.form, "frmMensaje") << "no cause is asked";
    EXPECT_EQ(told.title, "Monitor - Anulación rechazada");
    EXPECT_EQ(told.text, refused.text);
    EXPECT_EQ(dialogs.seen().size(), seen + 1) << "one box";
    EXPECT_EQ(rows("SELECT count(*) FROM Cola WHERE idQZ = " + std::to_string(refused.order)), (Rows{{"1"}}));
    EXPECT_FALSE(window->estaBloqueada());
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleWindowTest, testing::Values("C", "es_ES.UTF-8"), localeName);

TEST_F(MainWindowTest, EnviarChargesAnOrderInManualMode) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(1000, "T1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  runFor(100);
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"1"}})) << "MANUAL sends nothing by itself";
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"T1", "OK"}}));
  EXPECT_EQ(window->filasGrid(), 1);
  EXPECT_EQ(label(*window, "lbContador"), "0 cobros");
}

// The refund notice comes up by itself in the automatic mode, over whatever the cashier is
// typing: Return and Escape decline it and pay nothing out; only its Aceptar, pressed on purpose,
// pays the refund.
TEST_F(MainWindowTest, TheRefundNoticePaysOutOnlyOnItsAceptarPressedOnPurpose) {
  writeSettings({"MODO=AUTO"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  queueOrder(-400, "R1");
  for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
    const std::size_t seen = dialogs.seen().size();
    dialogs.then(DialogAnswer::Doing([key](monitor::TessivaneDialog& notice) { pressKey(notice, key); }));
    window->processor().btnModo_Click(0);
    ASSERT_TRUE(runUntil([&] { return dialogs.seen().size() > seen && mode.mode() == "MANUAL"; })) << key;
    EXPECT_EQ(dialogs.seen().at(seen).title, "Monitor - Abono pendiente");
    EXPECT_EQ(programMachine.ledger(), std::vector<std::string>{}) << key;
    EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"R1"}}));
  }
  dialogs.then(DialogAnswer::Button(1));
  window->processor().btnModo_Click(0);
  ASSERT_TRUE(runUntil([this] { return rows("SELECT id1, estado FROM Procesados") == Rows{{"R1", "OK"}}; }));
  ASSERT_EQ(programMachine.ledger().size(), 1u);
  EXPECT_NE(programMachine.ledger().front().find("Charge amount=-400 paidIn=0 paidOut=400 "), std::string::npos);
}

// A charge or a refund whose link dropped once the machine had moved part of it is told once, in
// one box: the link was lost, what the machine holds of the order, what is left; Aceptar has the
// rest moved, Cancelar leaves the order queued with what it holds. A payout of change owed speaks
// of the payout: what it paid and what is still to pay, as it said "ya ha cobrado de él: 48,21" and
// "Queda por cobrar: -5,00". The lost call explains the machine's balance at the reconnection: no
// balance message.
TEST_F(MainWindowTest, AnOrderWhoseLinkDroppedAfterMoneyMovedIsToldOnceInOneBoxThatAsksForTheRest) {
  struct Case {
    const char* ticket;
    std::int64_t amount;
    std::int64_t credit;  // what the order holds of the customer's before its send
    const char* script;
    std::vector<int> answers;  // the box ahead of a payout's (Aceptar), then the lost link's
    std::string title;
    std::string text;
    std::vector<std::string> moves;  // the machine's ledger, without the lines' numbers
    Rows booked;                     // Procesados: estado, importeVenta, cobrado, devuelto
    Rows queued;                     // Cola: creditoError
  };
  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  const std::string lost = "Se perdió la conexión con la máquina durante el ";
  const std::vector<Case> cases{
      {"L1", 1250, 0, "Charge lost paidIn=500", {4}, "Monitor - Conexión perdida durante el cobro",
       lost + "cobro de L1 (" + amount(1250) + ") y se ha vuelto a conectar.\nLa máquina ya ha cobrado de él: " +
           amount(500) + "\nQueda por cobrar: " + amount(750) +
           "\nPulse Aceptar para completar el cobro, o Cancelar para dejar el pedido en la cola con lo ya cobrado.",
       {"Charge amount=1250 paidIn=500 paidOut=0 ok=0 code=1", "Charge amount=750 paidIn=750 paidOut=0 ok=1 code=0"},
       {{"ERROR", "1250", "500", "0"}, {"OK", "750", "750", "0"}}, {}},
      {"A2", -1500, 0, "Charge lost paidOut=500", {4}, "Monitor - Conexión perdida durante el abono",
       lost + "abono de A2 (" + amount(-1500) + ") y se ha vuelto a conectar.\nLa máquina ya ha pagado de él: " +
           amount(500) + "\nQueda por pagar: " + amount(1000) +
           "\nPulse Aceptar para completar el abono, o Cancelar para dejar el pedido en la cola con lo ya pagado.",
       {"Charge amount=-1500 paidIn=0 paidOut=500 ok=0 code=1", "Charge amount=-1000 paidIn=0 paidOut=1000 ok=1 code=0"},
       {{"ERROR", "-1500", "0", "500"}, {"OK", "-1000", "0", "1000"}}, {}},
      {"L3", 1250, 0, "Charge lost paidIn=500", {2}, "Monitor - Conexión perdida durante el cobro", "",
       {"Charge amount=1250 paidIn=500 paidOut=0 ok=0 code=1"}, {{"ERROR", "1250", "500", "0"}}, {{"500"}}},
      {"K4", 4321, 5321, "Charge lost paidOut=500", {4, 2}, "Monitor - Conexión perdida durante el pago del cambio",
       "Se perdió la conexión con la máquina durante el pago del cambio debido al cliente de K4 y se ha vuelto a "
       "conectar.\nLa máquina ya ha pagado al cliente: " +
           amount(500) + "\nQueda por pagar: " + amount(500) +
           "\nPulse Aceptar para pagar el resto del cambio, o Cancelar para dejar el pedido en la cola con el cambio "
           "aún por pagar.\nAl pulsar Aceptar, la máquina pagará al cliente: " + amount(500),
       {"Charge amount=-1000 paidIn=0 paidOut=500 ok=0 code=1"}, {{"ERROR", "4321", "0", "500"}}, {{"4821"}}},
  };
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // a first start: the balance differs from none
  ASSERT_TRUE(start());
  for (const Case& test : cases) {
    const std::string which = std::string(test.ticket) + " answered " + std::to_string(test.answers.back());
    queueOrder(test.amount, test.ticket, false, test.credit);
    window->CargarCola();
    const std::size_t boxes = dialogs.seen().size();
    const std::size_t moved = programMachine.ledger().size();
    script(test.script);
    for (const int answer : test.answers) dialogs.then(DialogAnswer::Button(answer));
    window->grdQZ_Click(window->grid().GetNumberRows(), queueGrid::kSendColumn);  // the order just queued
    runFor(200);  // time for a box that should not come

    ASSERT_EQ(dialogs.seen().size(), boxes + test.answers.size()) << which;
    EXPECT_EQ(dialogs.seen().back().title, test.title) << which;
    if (!test.text.empty()) {
      EXPECT_EQ(dialogs.seen().back().text, test.text) << which;
    }
    const std::vector<std::string> ledger = programMachine.ledger();
    std::vector<std::string> moves;
    for (auto line = ledger.begin() + static_cast<std::ptrdiff_t>(moved); line != ledger.end(); ++line) {
      moves.push_back(line->substr(line->find(' ') + 1));
    }
    EXPECT_EQ(moves, test.moves) << which;
    EXPECT_EQ(rows("SELECT estado, importeVenta, cobrado, devuelto FROM Procesados WHERE id1 = '" +
                   std::string(test.ticket) + "' ORDER BY idQZ"),
              test.booked)
        << which;
    EXPECT_EQ(rows("SELECT creditoError FROM Cola WHERE id1 = '" + std::string(test.ticket) + "'"), test.queued)
        << which;
    EXPECT_TRUE(window->Conectado());
    window->processor().btnModo_Click(1);  // the cashier has seen to it
  }
}

namespace {

class PayoutBoxTest;

// An order whose send pays out change its customer is owed, as a road of the program leaves it
// (or, last, one a charge paid in part): the row of the grid that shows it, the box ahead of its
// send (title, then text, under the user's locale) and the ledger line of the send that Aceptar
// makes.
struct OwingOrder {
  const char* name;
  std::int32_t (PayoutBoxTest::*owe)(ScriptedDialogs& dialogs);
  std::string (*title)();
  std::string (*text)();
  const char* sent;
  std::vector<int> refusingKeys;  // the keys that leave the order as it was: every payout's Return too
};

void PrintTo(const OwingOrder& road, std::ostream* out) { *out << road.name; }

class PayoutBoxTest : public MainWindowTest,
                      public testing::WithParamInterface<std::tuple<OwingOrder, const char*>> {
 public:
  static std::string amount(std::int64_t minor) { return GlobalVars::FormatoImporte(minor); }

  // The word on K1 of 43.21 said the customer paid 53.21.
  std::int32_t overpaidSale(ScriptedDialogs&) { return queueOrder(4321, "K1", false, 5321); }

  // J1 of 1.00: the machine jammed once it had taken a 20.00 note.
  std::int32_t jammedNote(ScriptedDialogs& dialogs) {
    const std::int32_t order = queueOrder(100, "J1");
    window->CargarCola();
    script("Charge error code=12 paidIn=2000");
    dialogs.then(DialogAnswer::Button(1));  // the machine's error
    window->grdQZ_Click(rowOf(order), queueGrid::kSendColumn);
    return order;
  }

  // G1, a sale of 30.00, and G2, a refund of 5.00, charged together: the charge, cancelled, kept
  // the 50.00 the customer had put in, which paid the group's 25.00 whole: G1, its last sale, holds
  // the change.
  std::int32_t groupsSale(ScriptedDialogs& dialogs) {
    const std::int32_t sale = queueOrder(3000, "G1");
    const std::int32_t refund = queueOrder(-500, "G2");
    window->CargarCola();
    script("Charge cancel paidIn=5000 paidOut=0");
    dialogs.then(DialogAnswer::Button(1));  // what the group kept is its orders' credit
    dialogs.then(DialogAnswer::Button(1));  // and G1 owes its customer change
    window->boton_Click(9);
    window->grdQZ_Click(rowOf(sale), queueGrid::kIdColumn);
    window->grdQZ_Click(rowOf(refund), queueGrid::kIdColumn);
    window->boton_Click(9);
    return sale;
  }

  // The orders of the program's own that carry the change of the cashier's manual charge and of
  // Dar Cambio, whose calls kept the customer's note.
  std::int32_t manualChargesCarrier(ScriptedDialogs& dialogs) {
    manualChargeKeepingTheNote(dialogs);
    return carrierOf("COBRO_MANUAL");
  }

  std::int32_t changeGivensCarrier(ScriptedDialogs& dialogs) {
    changeGivenKeepingTheNote(dialogs);
    return carrierOf("DAR_CAMBIO");
  }

  // T1 of 20.00, whose charge jammed once the customer had put 5.00 in, cancelled: the order of
  // the program's own that pays the 5.00 back, whose first payout failed once it had paid 2.00.
  std::int32_t cancelledSalesCarrier(ScriptedDialogs& dialogs) {
    const std::int32_t sale = queueOrder(2000, "T1");
    window->CargarCola();
    script("Charge error code=12 paidIn=500");
    dialogs.then(DialogAnswer::Button(1));  // the jam's error
    window->grdQZ_Click(rowOf(sale), queueGrid::kSendColumn);
    EXPECT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
    dialogs.then(typing("cliente se fue", WXK_RETURN));
    dialogs.then(DialogAnswer::Button(6));  // the cancel, confirmed
    dialogs.then(DialogAnswer::Button(1));  // the change owed, told at once
    window->grdQZ_Click(rowOf(sale), queueGrid::kCancelColumn);
    const std::int32_t carrier = carrierOf("COBRO_ANULADO");
    script("Charge error code=4 paidOut=200");
    dialogs.then(DialogAnswer::Button(4));  // the box ahead of the payout: Aceptar
    dialogs.then(DialogAnswer::Button(1));  // the machine's error
    window->grdQZ_Click(rowOf(carrier), queueGrid::kSendColumn);
    return carrier;
  }

  // R1, a refund of 15.00 an earlier version left holding 5.00 the customer paid in.
  std::int32_t refundHoldingPaidIn(ScriptedDialogs&) { return queueOrder(-1500, "R1", false, 500); }

  // P1 of 10.00, of which a failed charge took 5.00.
  std::int32_t partlyCharged(ScriptedDialogs&) { return queueOrder(1000, "P1", false, 500); }

  // The order of the program's own whose ID1 is `code`, once the grid shows it.
  std::int32_t carrierOf(const char* code) {
    const Rows carriers = rows(std::string("SELECT idQZ FROM Cola WHERE terminal = 'QZ' AND id1 = '") + code + "'");
    EXPECT_EQ(carriers.size(), 1u) << code;
    window->CargarCola();
    return carriers.empty() ? 0 : std::stoi(carriers.front().front());
  }

};

std::string changePayoutTitle() { return "Monitor - Pago del cambio debido"; }

// What every box ahead of a payout of change owed ends with.
std::string paysTheChange(std::int64_t change) {
  return "Pulse Aceptar para pagar el cambio, o Cancelar para dejar el pedido en la cola con el cambio aún por "
         "pagar.\nAl pulsar Aceptar, la máquina pagará al cliente: " +
         PayoutBoxTest::amount(change);
}

const std::vector<int> kEveryPayoutsRefusals{WXK_RETURN, WXK_ESCAPE};

const OwingOrder kOwingOrders[] = {
    {"ASaleItsCustomerOverpaid", &PayoutBoxTest::overpaidSale, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de K1/A17: " + PayoutBoxTest::amount(1000) +
              "\nVenta: " + PayoutBoxTest::amount(4321) +
              "\nPagado por el cliente en este pedido: " + PayoutBoxTest::amount(5321) + "\n" + paysTheChange(1000);
     },
     "Charge amount=-1000 paidIn=0 paidOut=1000 ok=1", kEveryPayoutsRefusals},
    {"ANoteAJamKept", &PayoutBoxTest::jammedNote, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de J1/A17: " + PayoutBoxTest::amount(1900) +
              "\nVenta: " + PayoutBoxTest::amount(100) +
              "\nPagado por el cliente en este pedido: " + PayoutBoxTest::amount(2000) + "\n" + paysTheChange(1900);
     },
     "Charge amount=-1900 paidIn=0 paidOut=1900 ok=1", kEveryPayoutsRefusals},
    {"AGroupsSale", &PayoutBoxTest::groupsSale, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de G1/A17: " + PayoutBoxTest::amount(2500) +
              "\nCobro agrupado G1/A17 + G2/A17: " + PayoutBoxTest::amount(2500) +
              "\nEl cliente introdujo en la máquina: " + PayoutBoxTest::amount(5000) + "\n" + paysTheChange(2500);
     },
     "Charge amount=-2500 paidIn=0 paidOut=2500 ok=1", kEveryPayoutsRefusals},
    {"AManualChargesCarrier", &PayoutBoxTest::manualChargesCarrier, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de COBRO_MANUAL/VENTA: " + PayoutBoxTest::amount(3000) +
              "\nCobro manual: " + PayoutBoxTest::amount(2000) +
              "\nEl cliente introdujo en la máquina: " + PayoutBoxTest::amount(5000) + "\n" + paysTheChange(3000);
     },
     "Charge amount=-3000 paidIn=0 paidOut=3000 ok=1", kEveryPayoutsRefusals},
    {"AChangeGivensCarrier", &PayoutBoxTest::changeGivensCarrier, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de DAR_CAMBIO: " + PayoutBoxTest::amount(2000) +
              "\nDar Cambio: no se cobra nada\nEl cliente introdujo en la máquina: " + PayoutBoxTest::amount(2000) +
              "\n" + paysTheChange(2000);
     },
     "Charge amount=-2000 paidIn=0 paidOut=2000 ok=1", kEveryPayoutsRefusals},
    {"ACancelledSalesCarrierPaidInPart", &PayoutBoxTest::cancelledSalesCarrier, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de COBRO_ANULADO/T1/A17: " + PayoutBoxTest::amount(300) +
              "\nVenta anulada: no se cobra nada\nPagado por el cliente: " + PayoutBoxTest::amount(500) +
              "\nLa máquina ya le devolvió: " + PayoutBoxTest::amount(200) + "\n" + paysTheChange(300);
     },
     "Charge amount=-300 paidIn=0 paidOut=300 ok=1", kEveryPayoutsRefusals},
    {"ARefundHoldingMoneyPaidIn", &PayoutBoxTest::refundHoldingPaidIn, changePayoutTitle,
     [] {
       return "Se le debe el cambio al cliente de R1/A17: " + PayoutBoxTest::amount(2000) +
              "\nAbono: " + PayoutBoxTest::amount(1500) +
              "\nPagado por el cliente en este pedido: " + PayoutBoxTest::amount(500) + "\n" + paysTheChange(2000);
     },
     "Charge amount=-2000 paidIn=0 paidOut=2000 ok=1", kEveryPayoutsRefusals},
    {"APartialChargeKeepsItsBox", &PayoutBoxTest::partlyCharged,
     [] { return std::string("Monitor - Confirmación de Operación Parcial"); },
     [] {
       return "Se ha detectado un cobro parcial anterior en esta operación de \n" + PayoutBoxTest::amount(500);
     },
     "Charge amount=500 paidIn=500 paidOut=0 ok=1", {WXK_ESCAPE}},
};

}  // namespace

// The box ahead of every payout of change owed spoke of a partial charge: "Se ha detectado un
// cobro parcial anterior en esta operación de 53,21 €", what the order holds, on a sale its
// customer overpaid, and so on a note a jam kept, a group's sale, the order of the program's own
// that carries a manual charge's change (whose amount is 0). It speaks of the change: what it is
// owed for, the sale (or refund), what the customer paid on the order and the change the machine
// will pay. Return and Escape pay nothing; Aceptar clicked pays the change, once. A true partial
// charge keeps its box. The suite also runs this test on a 1024 x 768 screen, where the box lies
// whole.
// Its figures add up to the change: a group's sale of 30.00 beside a refund of 5.00, paid with a
// 50.00 note, said "Pagado por el cliente en este pedido: 55,00 €" (its credit, the refund netted
// in), and a manual charge's carrier "Pagado por el cliente en este pedido: 30,00 €", neither the
// charge nor the note. Each says what the customer's money was for (the sale, the group's net, the
// manual charge, nothing) and what they paid for it, with what the machine already gave back.
TEST_P(PayoutBoxTest, TheBoxAheadOfAPayoutOfChangeOwedSpeaksOfTheChange) {
  const auto& [road, locale] = GetParam();
  const TestLocale user(locale);
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  const std::int32_t order = (this->*road.owe)(dialogs);
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  window->CargarCola();
  const std::string credit = "SELECT creditoError FROM Cola WHERE idQZ = " + std::to_string(order);
  const Rows held = rows(credit);
  const std::size_t moved = programMachine.ledger().size();

  for (const int key : road.refusingKeys) {
    const std::size_t seen = dialogs.seen().size();
    std::vector<std::string> unread;
    bool onScreen = false;
    dialogs.then(DialogAnswer::Doing([&, key](monitor::TessivaneDialog& box) {
      unread = textsNotReadWhole(box);
      onScreen = wxDisplay(&box).GetClientArea().Contains(box.GetScreenRect());
      pressKey(box, key);
    }));
    window->grdQZ_Click(rowOf(order), queueGrid::kSendColumn);
    ASSERT_EQ(dialogs.seen().size(), seen + 1) << key;
    EXPECT_EQ(dialogs.seen().back().title, road.title()) << key;
    EXPECT_EQ(dialogs.seen().back().text, road.text()) << key;
    EXPECT_TRUE(unread.empty()) << testing::PrintToString(unread);
    EXPECT_TRUE(onScreen) << "the box lies on its screen";
    EXPECT_EQ(programMachine.ledger().size(), moved) << key << " moves nothing";
    EXPECT_EQ(rows(credit), held) << key << " leaves the order queued as it was";
  }

  dialogs.then(DialogAnswer::Button(4));  // Aceptar, clicked
  window->grdQZ_Click(rowOf(order), queueGrid::kSendColumn);
  const std::vector<std::string> ledger = programMachine.ledger();
  ASSERT_EQ(ledger.size(), moved + 1) << "one send";
  EXPECT_THAT(ledger.back(), testing::HasSubstr(road.sent));
  EXPECT_EQ(rows(credit), Rows{}) << "the order has gone";
}

INSTANTIATE_TEST_SUITE_P(Roads, PayoutBoxTest,
                         testing::Combine(testing::ValuesIn(kOwingOrders), testing::Values("C", "es_ES.UTF-8")),
                         [](const testing::TestParamInfo<std::tuple<OwingOrder, const char*>>& info) {
                           const std::string locale = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + (locale == "C" ? "_C" : "_es_ES");
                         });

class KeptNoteBoxesTest : public MainWindowTest, public testing::WithParamInterface<const char*> {};

// Dar Cambio whose jam kept the customer's 20.00 note: the box that tells of the change owed and
// the one ahead of its payout read, in es_ES, "…al cliente de DAR_CAMBIO: 20,00" with "€" wrapped
// alone onto the next line. Each keeps every amount with its sign, in either locale (every box a
// window test sees is held to it); the suite also runs this test on a 1024 x 768 screen. While
// each waits, the status line says the charges wait for it (it was blank).
TEST_P(KeptNoteBoxesTest, EachAmountInTheBoxesOfChangeOwedStaysWithItsSign) {
  const TestLocale user(GetParam());
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  script("Change error code=12 paidIn=2000 text=Atasco");
  std::vector<std::string> statusWhileTheyWaited;
  const auto answered = DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
    statusWhileTheyWaited.push_back(label(*window, "lbEstado"));
    DialogAnswer::Button(1).steps(box);
  });
  dialogs.then(answered);  // the jam's
  dialogs.then(answered);  // the change owed
  window->boton_Click(2);
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  EXPECT_EQ(statusWhileTheyWaited, std::vector<std::string>(2, kChargesWaitForTheBox));
  EXPECT_EQ(label(*window, "lbEstado"), "") << "once they are answered";
  dialogs.then(DialogAnswer::Button(modTessivane::kPayoutAccepted));
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(runUntil([this] { return programMachine.ledger().size() == 2; }));

  const std::string owed = "DAR_CAMBIO: " + GlobalVars::FormatoImporte(2000);
  std::vector<std::string> toldOwed;
  for (const SeenDialog& box : dialogs.seen()) {
    if (box.text.find(owed) != std::string::npos) toldOwed.push_back(box.title);
    EXPECT_EQ(amountsCutFromTheirSign(box), std::vector<std::string>{}) << box.shown;
  }
  EXPECT_EQ(toldOwed, (std::vector<std::string>{"Monitor - Cambio debido al cliente", "Monitor - Pago del cambio debido"}));
}

INSTANTIATE_TEST_SUITE_P(Locales, KeptNoteBoxesTest, testing::Values("C", "es_ES.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? "C" : "es_ES";
                         });

// A sale whose link dropped and that the retry after the reconnection charged is told once, as
// charged: a cashier told that it was cancelled may charge the customer again.
TEST_F(MainWindowTest, ASaleChargedOnTheRetryAfterALostLinkIsToldOnceAsCharged) {
  writeSettings({"MODO=MANUAL"});
  queueOrder(1250, "L1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const std::size_t atStart = dialogs.seen().size();
  script("Charge lost");
  dialogs.then(DialogAnswer::Button(1));

  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(runUntil([&] { return dialogs.seen().size() > atStart; }));

  EXPECT_EQ(programMachine.ledger(),
            std::vector<std::string>{"1 Charge amount=1250 paidIn=1250 paidOut=0 ok=1 code=0"});
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados ORDER BY idQZ"), (Rows{{"L1", "ERROR"}, {"L1", "OK"}}));
  ASSERT_EQ(dialogs.seen().size(), atStart + 1) << "told once";
  const SeenDialog& told = dialogs.seen().back();
  EXPECT_EQ(told.title, "Monitor - Conexión perdida durante el cobro");
  EXPECT_EQ(told.text,
            "Se perdió la conexión con la máquina durante el cobro de L1 (" + GlobalVars::FormatoImporte(1250) +
                ") y se ha vuelto a conectar.\nEl cobro se ha completado: está cobrado, no lo cobre de nuevo.");
  EXPECT_EQ(label(*window, "lbEstado"), "");
}

// K1 of 43.21, whose charge the program died in once the customer had put 53.21 in, is shown by
// a window whose queue passes have counted the queue since. Each booking that changes what its
// Enviar does leaves the queue its orders and their amounts' total, which the passes count: the
// word that 10.00 of change is owed (its payout declined), the payout cut off by a lost link once
// it paid 5.00, a payout failing once it paid 2.00 more. The row says what its Enviar does now
// once the click that booked it is over; it read "43,21 €" with the charge's arrow until another
// order came.
TEST_F(MainWindowTest, AnOrdersRowSaysWhatItsEnviarDoesOnceTheClickThatChangedItIsOver) {
  struct Step {
    const char* name;
    const char* script;  // the machine's answer to the step's call, if it makes one
    std::vector<DialogAnswer> answers;
    std::int64_t owed;  // what the row says is owed afterwards; 0: the order has gone
  };
  const std::vector<Step> steps{
      {"the word, its payout declined",
       "",
       {DialogAnswer::Button(7), typeAmount("53,21"), typeAmount("0"), DialogAnswer::Button(6),
        DialogAnswer::Button(2)},
       1000},
      {"a payout cut off by a lost link once it paid 5.00",
       "Charge lost paidOut=500",
       {DialogAnswer::Button(4), DialogAnswer::Button(2)},
       500},
      {"a payout failing once it paid 2.00 more",
       "Charge error code=4 paidOut=200",
       {DialogAnswer::Button(4), DialogAnswer::Button(1)},
       300},
      {"the last payout", "", {DialogAnswer::Button(4)}, 0},
  };
  TestLocale spanish("es_ES.UTF-8");
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  const std::int32_t order = chargeKilledWithMoreThanItsAmountIn();
  ASSERT_TRUE(start());
  ASSERT_TRUE(runUntil([&] { return monitor::hasUnknownOutcome(order) && window->processor().ColaCuenta() == 1; }));
  ASSERT_EQ(cell(1, queueGrid::kAmountColumn), GlobalVars::FormatoImporte(4321));

  for (const Step& step : steps) {
    if (*step.script) script(step.script);
    for (const DialogAnswer& answer : step.answers) dialogs.then(answer);
    window->grdQZ_Click(1, queueGrid::kSendColumn);
    if (step.owed == 0) {
      EXPECT_EQ(window->filasGrid(), 1) << step.name;
    } else {
      EXPECT_EQ(cell(1, queueGrid::kAmountColumn),
                "Enviar paga el cambio debido: " + GlobalVars::FormatoImporte(step.owed))
          << step.name;
      EXPECT_EQ(cell(1, queueGrid::kSendColumn), "-") << step.name;
    }
    // The machine's error is told once the click is over.
    ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; })) << step.name;
  }
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

class OrderRowTest;

constexpr int kOrdersBeforeT1 = 80;

// A road that books something of the queued order T1 of 10.00 with no click on the grid,
// answering the boxes it brings, the grid scrolled to T1 before the booking can show: what T1's
// row then reads where the amount goes (that the order holds part of it paid, or not), and
// whether it is left to the cashier (red).
struct RowRoad {
  const char* name;
  void (OrderRowTest::*take)(ScriptedDialogs& dialogs, std::int32_t order);
  bool partPaid;
  bool manual;
};

class OrderRowTest : public MainWindowTest, public testing::WithParamInterface<RowRoad> {
 public:
  // The cashier turns the queue AUTO; the pass's charge of T1 fails once the machine took 5.00,
  // and the queue turns MANUAL again.
  void passChargeFailing(ScriptedDialogs& dialogs, std::int32_t) {
    scrollToT1();
    script("Charge error code=4 paidIn=500");
    dialogs.then(DialogAnswer::Button(1));  // the machine's error
    window->processor().btnModo_Click(0);
  }

  // The program dies in T1's charge once the machine took 5.00, and starts again while the
  // machine's first reading fails: the settlement waits for the reading that answers, which comes
  // while a window is open over the main window (it pauses the main window, and so its passes).
  void restartSettledBeneathAWindow(ScriptedDialogs&, std::int32_t order) {
    dieInCharge({"ENVIARQZ", order, 1000, ""}, "Charge lost paidIn=500");
    script("GetLevels error code=5");
    ASSERT_TRUE(start());
    ASSERT_TRUE(modTessivane::settlementPending());
    ASSERT_EQ(window->grid().GetCellTextColour(kOrdersBeforeT1, queueGrid::kAmountColumn),
              window->grid().GetDefaultCellTextColour());
    scrollToT1();
    window->Bloquear();
  }

  // Where the cashier scrolled the grid to: as far as it goes, T1 in sight.
  int top = 0;

 private:
  void scrollToT1() {
    window->grid().Scroll(0, kOrdersBeforeT1);
    top = window->topRow();
  }
};

const RowRoad kRowRoads[] = {
    {"APassChargeFailingOnceTheMachineTookPart", &OrderRowTest::passChargeFailing, true, false},
    {"ARestartSettlementBeneathAWindow", &OrderRowTest::restartSettledBeneathAWindow, false, true},
};

}  // namespace

// What a queue pass or the settlement's timer books of an order shows on its row as soon as it is
// written, though the queue keeps its orders and their amounts' total: a pass's charge that
// failed once the machine took 5.00 of T1's 10.00 ("! >>> " before the amount), a restart's
// settlement, made beneath a window open over the main window once the machine's first reading
// after the start had failed, that leaves T1 to the cashier's word (its row red). Each row kept
// what it showed until another order came. T1 comes after 80 orders left to the cashier: the
// grid stays where the cashier scrolled it to T1, and nothing more is sent.
TEST_P(OrderRowTest, AnOrdersRowFollowsWhatAPassOrTheSettlementBooksOfIt) {
  writeSettings({"MODO=MANUAL"});
  for (int earlier = 0; earlier < kOrdersBeforeT1; ++earlier) queueOrder(100, "M" + std::to_string(earlier), true);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  const std::int32_t order = queueOrder(1000, "T1");
  ASSERT_TRUE(runUntil([&] { return window->processor().ColaCuenta() == kOrdersBeforeT1 + 1; }));
  (this->*GetParam().take)(dialogs, order);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GT(top, 1);
  const std::string amount = (GetParam().partPaid ? "! >>> " : "") + GlobalVars::FormatoImporte(1000);
  const wxColour colour = GetParam().manual ? wxColour(255, 0, 0) : window->grid().GetDefaultCellTextColour();
  EXPECT_TRUE(runUntil([&] {
    return cell(kOrdersBeforeT1 + 1, queueGrid::kAmountColumn) == amount &&
           window->grid().GetCellTextColour(kOrdersBeforeT1, queueGrid::kAmountColumn) == colour;
  })) << cell(kOrdersBeforeT1 + 1, queueGrid::kAmountColumn);
  EXPECT_EQ(window->topRow(), top);
  // The grid is compared with its whole paint once no box is over it: the box a pass's failure
  // raised may still be open, or going, while its row already shows what was booked.
  EXPECT_TRUE(runUntil([&] { return dialogs.waiting() == 0 && stackedWindows() == std::vector<wxWindow*>{window}; }));
  runPendingEvents();  // what the box's going exposed is painted
  EXPECT_TRUE(showsWhatItsWholePaintShows(window->grid()));
  runFor(200);  // time for a send that should not come
  EXPECT_EQ(mode.mode(), "MANUAL");
  EXPECT_EQ(programMachine.ledger().size(), 1u);
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Roads, OrderRowTest, testing::ValuesIn(kRowRoads),
                         [](const testing::TestParamInfo<RowRoad>& info) { return std::string(info.param.name); });

// Another program's commit (python3's sqlite3) that leaves the queue's count, highest id and
// total as they were shows on the rows it touched, as soon as the passes read it: a seller, a
// second ID wider than any, two amounts swapped, a credit booked, the manual flag, an order
// removed and another queued at its id. The grid stays where the cashier scrolled it, its cursor
// where it was, and what the screen shows of it is what the grid painted whole shows. An edit of
// a column out of sight (the seller's, the second ID's) lays the window out none.
TEST_F(MainWindowTest, AnotherProgramsCommitThatKeepsTheQueuesFiguresShowsOnTheRowsItTouched) {
  constexpr int kOrders = 80;
  writeSettings({"MODO=MANUAL"});
  std::vector<std::int32_t> ids;
  for (int order = 0; order < kOrders; ++order) ids.push_back(queueOrder(100 + order, "M" + std::to_string(order)));
  const auto id = [&](int order) { return std::to_string(ids[static_cast<std::size_t>(order)]); };
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // the first start's balance message
  ASSERT_TRUE(start());
  ASSERT_TRUE(runUntil([&] { return window->processor().ColaCuenta() == kOrders; }));
  window->grid().Scroll(0, 60);
  const int top = window->topRow();
  ASSERT_GT(top, 1);
  const int cursor = window->grid().GetGridCursorRow();
  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  struct Step {
    std::string name;
    std::string sql;
    std::function<bool()> shown;
    bool outOfSight = false;
  };
  const std::vector<Step> steps = {
      {"a seller edited", "UPDATE Cola SET vendedor = 'V77' WHERE idQZ = " + id(70),
       [&] { return cell(71, 7) == "V77"; }, true},
      {"a second ID wider than any", "UPDATE Cola SET id2 = 'A-SECOND-ID-WIDER-THAN-ANY' WHERE idQZ = " + id(71),
       [&] { return cell(72, 4) == "A-SECOND-ID-WIDER-THAN-ANY"; }, true},
      {"two amounts swapped",
       "UPDATE Cola SET importe = 335 - importe WHERE idQZ IN (" + id(65) + ", " + id(70) + ")",
       [&] { return cell(66, queueGrid::kAmountColumn) == amount(170) && cell(71, queueGrid::kAmountColumn) == amount(165); }},
      {"a credit booked", "UPDATE Cola SET creditoError = 50 WHERE idQZ = " + id(72),
       [&] { return cell(73, queueGrid::kAmountColumn) == "! >>> " + amount(172); }},
      {"the manual flag", "UPDATE Cola SET manual = 1 WHERE idQZ = " + id(74),
       [&] { return window->grid().GetCellTextColour(74, queueGrid::kAmountColumn) == wxColour(255, 0, 0); }},
      {"an order removed and another queued at its id",
       "BEGIN; DELETE FROM Cola WHERE idQZ = " + id(75) +
           "; INSERT INTO Cola (idQZ, fecha, importe, id1) VALUES (" + id(75) +
           ", '2025-02-01 10:00:00', 175, 'N75'); COMMIT;",
       [&] { return cell(76, 3) == "N75"; }},
  };
  const std::int32_t count = window->processor().ColaCuenta();
  const std::int32_t highest = window->processor().ColaMaxId();
  const std::int64_t total = window->processor().ColaSuma();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int laidOut = window->layoutsDone();
    runPython("import sqlite3, sys\nsqlite3.connect(sys.argv[1], isolation_level=None).executescript(sys.argv[2])\n",
              databaseFile().string() + " \"" + step.sql + "\"");
    EXPECT_TRUE(runUntil(step.shown));
    if (step.outOfSight) {
      ASSERT_TRUE(runUntil([&] { return window->queueTable().measured(); }));
      EXPECT_EQ(window->layoutsDone(), laidOut);
    }
    EXPECT_EQ(window->processor().ColaCuenta(), count);
    EXPECT_EQ(window->processor().ColaMaxId(), highest);
    EXPECT_EQ(window->processor().ColaSuma(), total);
    EXPECT_EQ(window->topRow(), top);
    EXPECT_EQ(window->grid().GetGridCursorRow(), cursor);
    EXPECT_TRUE(showsWhatItsWholePaintShows(window->grid()));
  }
}

// The status line shows the machine's error of the charge that failed, as the machine told it,
// though the balance read for its booking answered without error, while the box tells it too;
// and a text is shown as it is written, an '&' too.
TEST_F(MainWindowTest, TheStatusLineShowsTheFailedChargesErrorAsWritten) {
  struct Case {
    const char* script;
    const char* language;  // the language file's COMMON section
    const char* status;
    const char* message;   // the text of the box that tells the error, when one does
    const char* counter;
  };
  const Case cases[] = {
      {"Charge error code=12 text=Billete atascado", "", "Error 12 - Billete atascado. Consulte con su técnico",
       "12 - Billete atascado", "1 cobros"},
      {"Charge error code=12 text=Atasco A&B", "", "Error 12 - Atasco A&B. Consulte con su técnico",
       "12 - Atasco A&B", "1 cobros"},
      {"Charge cancel", "operacionCancelada=Cancelada A&B\r\ncobros=ventas A&B\r\n", "Cancelada A&B", nullptr,
       "1 ventas A&B"},
  };
  writeSettings({"MODO=MANUAL"});
  queueOrder(1250, "L1");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  // Any status update after the error's empties the line: the queue's first count is one.
  ASSERT_TRUE(runUntil([this] { return window->processor().ColaCuenta() == 1; }));
  for (const Case& test : cases) {
    writeFile(folders.programFolder() / "TQLang.ini", std::string("[COMMON]\r\n") + test.language);
    const std::size_t before = dialogs.seen().size();
    std::string statusBesideTheBox;
    if (test.message) {
      dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
        statusBesideTheBox = label(*window, "lbEstado");
        DialogAnswer::Button(1).steps(box);
      }));
    }
    script(test.script);
    window->grdQZ_Click(1, queueGrid::kSendColumn);
    if (test.message) {
      ASSERT_TRUE(runUntil([&] { return dialogs.seen().size() > before; })) << test.script;
      EXPECT_EQ(dialogs.seen().back().title, "Monitor - Error de Morvantile") << test.script;
      EXPECT_EQ(dialogs.seen().back().text, test.message) << test.script;
      EXPECT_EQ(statusBesideTheBox, std::string(kChargesWaitForTheBox) + ". " + test.status) << test.script;
    } else {
      EXPECT_EQ(label(*window, "lbEstado"), test.status) << test.script;
    }
    EXPECT_EQ(label(*window, "lbContador"), test.counter) << test.script;
    window->processor().btnModo_Click(1);  // the cashier has seen to it
  }
}

TEST_F(MainWindowTest, AFirstUseClosedUnsavedEndsWithTheConfigurationMessage) {
  ScriptedDialogs dialogs({DialogAnswer::Button(1), DialogAnswer::Press("btnW", 1), DialogAnswer::Button(6),
                           DialogAnswer::Button(1)});
  EXPECT_FALSE(start());
  ASSERT_EQ(dialogs.seen().size(), 4u);
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Iniciando...");
  EXPECT_EQ(dialogs.seen()[1].form, "frmCfgMonitor");
  EXPECT_EQ(dialogs.seen()[3].title, "Monitor - Error de configuración");
  EXPECT_EQ(dialogs.seen()[3].text, "No se han encontrado los datos de configuración de Tessivane");
}

TEST_F(MainWindowTest, AScannedTicketIsQueuedOnceAndARepeatIsTold) {
  writeSettings({"MODO=MANUAL"}, kBarcodeSettings);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  field->ChangeValue("0012340012507");
  window->TextIni_Enter();
  EXPECT_EQ(rows("SELECT id1, importe FROM Cola"), (Rows{{"001234", "1250"}}));
  EXPECT_TRUE(runUntil([field] { return field->GetValue().empty(); })) << "emptied after the scan's wait";
  dialogs.then(DialogAnswer::Button(1));
  field->ChangeValue("0012340012507");
  window->TextIni_Enter();  // the same ticket again: told, not queued
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"1"}}));
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_EQ(dialogs.seen()[1].text, "Este ticket ya está en la cola de cobro: 001234");
}

// A message nobody asked for (a scan refused, told in the system's box; a notice of the queue)
// raised while a message waits for its answer is told once that message is answered, over the
// main window: no box opens over a box still unanswered. (Before, either was told over the
// message at once.)
TEST_F(MainWindowTest, AMessageRaisedWhileAMessageIsOpenIsToldOnceThatMessageIsAnswered) {
  struct Case {
    const char* what;
    std::function<void(frmTessivane&)> raise;
    bool systemBox;  // told in the system's box, else in the program's
  };
  const Case cases[] = {
      {"a scan refused",
       [](frmTessivane& window) {
         window.controls().get<wxTextCtrl>("TextIni")->ChangeValue("123");
         window.TextIni_Enter();
       },
       true},
      {"a notice of the queue",
       [](frmTessivane& window) { window.avisar("Error en la cola de cobros", "La cola no se puede leer"); }, false},
  };
  writeSettings({"MODO=MANUAL"}, kBarcodeSettings);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const SystemMessageBoxes systemBoxes;
    const std::size_t seen = dialogs.seen().size() + 1;  // and the message open
    const auto told = [&] { return systemBoxes.messages().size() + dialogs.seen().size() - seen; };
    std::optional<std::size_t> toldWhileItWaited;
    dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& message) {
      test.raise(*window);
      runFor(200);  // time for a box that should not come
      toldWhileItWaited = told();
      if (!test.systemBox) dialogs.then(DialogAnswer::Button(1));
      DialogAnswer::Button(1).steps(message);
    }));
    modQZ::Mensaje("Aviso", "Un mensaje abierto", 0);
    ASSERT_TRUE(runUntil([&] { return told() == 1; }));
    EXPECT_EQ(toldWhileItWaited, 0u);
    if (test.systemBox) {
      EXPECT_EQ(systemBoxes.owners(), std::vector<wxWindow*>{window});
    }
  }
  EXPECT_EQ(dialogs.seen().back().text, "La cola no se puede leer");
}

// A barcode reader types where the keyboard is, which a box open over the main window holds
// ("Dar cambio anulado" here), whatever window the pointer is over. What it types, the ticket and
// Return, neither answers the box nor is lost: the box stays until the cashier's own Return
// answers it, and the scan is then taken as the barcode field takes it, queued or refused with its
// notice. A Return with nothing typed before it is the cashier's answer, as ever. (Before, the
// scan's Return answered the box and what it typed was lost: no ticket queued, no refusal told.)
TEST_F(MainWindowTest, AScanTypedWhileABoxWaitsIsTakenOnceTheCashierAnswersIt) {
  struct Case {
    const char* what;
    const char* typed;  // by the reader, with its Return; nothing: the cashier's Return alone
    Rows queued;        // Cola: id1, importe
    std::vector<std::string> refusals;
  };
  const Case cases[] = {
      {"a ticket", "Ab34560012503", {{"Ab3456", "1250"}}, {}},
      {"a malformed ticket", "1234560A12503", {}, {"Configuración de importe en el codigo de barras no admitido"}},
      {"the cashier's Return alone", "", {}, {}},
  };
  writeSettings({"MODO=MANUAL"}, kBarcodeSettings);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    modQZ::ConexionBD().execute("DELETE FROM Cola");
    const SystemMessageBoxes systemBoxes;
    dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
      if (*test.typed) {
        typeText(*window, test.typed);
        pressKey(*window, WXK_RETURN);
      }
      pressKey(box, WXK_RETURN);  // the cashier's
    }));
    EXPECT_EQ(modQZ::Mensaje("Dar cambio anulado", "La máquina no ha dado el cambio.", 0), 1);
    const bool scanned = *test.typed;
    ASSERT_TRUE(runUntil([&] {
      return !scanned || rows("SELECT count(*) FROM Cola") != Rows{{"0"}} || !systemBoxes.messages().empty();
    }));
    EXPECT_EQ(rows("SELECT id1, importe FROM Cola"), test.queued);
    EXPECT_EQ(systemBoxes.messages(), test.refusals);
  }
}

TEST_F(MainWindowTest, ButtonsRunTheCashierOperationsOnTheMachine) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  script("Change ok paidIn=2000");
  window->boton_Click(2);
  EXPECT_EQ(rows("SELECT id1, cobrado, devuelto, estado FROM Procesados"), (Rows{{"DAR_CAMBIO", "2000", "2000", "OK"}}));
  dialogs.then(DialogAnswer::Press("teci", 14));  // "Sin importe": whatever the customer puts in
  script("AddChange ok paidIn=850");
  window->boton_Click(8);
  EXPECT_EQ(rows("SELECT id1, importeVenta, cobrado, estado FROM Procesados WHERE id1 = 'COBRO_MANUAL'"),
            (Rows{{"COBRO_MANUAL", "850", "850", "OK"}}));
  EXPECT_FALSE(window->estaBloqueada());
  EXPECT_TRUE(window->controls().find("framePie")->IsEnabled());
}

// Pago's concept box and amount keypad take the cashier's typing as they open: keys through the
// X server, with no click into either field, Enter to go on; Escape on the concept cancels.
TEST_F(MainWindowTest, PagoTakesItsConceptAndAmountTypedWithNoClick) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=1"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  dialogs.then(typing("Propina", WXK_RETURN));
  dialogs.then(typing("20", WXK_RETURN));
  window->boton_Click(4);
  EXPECT_EQ(rows("SELECT id1, importeVenta, devuelto, estado, error FROM Procesados"),
            (Rows{{"PAGO", "-2000", "2000", "OK", "Propina"}}));
  const std::size_t paid = dialogs.seen().size();
  dialogs.then(typing("Otro", WXK_ESCAPE));
  dialogs.then(DialogAnswer::Button(1));  // no payment without a concept
  window->boton_Click(4);
  ASSERT_EQ(dialogs.seen().size(), paid + 2);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Pago anulado");
  EXPECT_EQ(rows("SELECT count(*) FROM Procesados"), (Rows{{"1"}}));
}

// The amount keypad once moved money nobody keyed: a click into its field put the caret before the
// starting "0.00", so a 5 made 50.00 and the machine paid out 5000. Pago and Cobro Manual move
// exactly the amount keyed after such a click, on the keyboard and on the keypad's own keys, in
// the plain locale and in Spain's, by the simulated machine's own ledger.
TEST_F(MainWindowTest, PagoAndCobroManualMoveExactlyTheAmountKeyedAfterAClickIntoTheField) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const struct {
    const char* what;
    int button;
    const char* keyed;
    const char* moved;
  } operations[] = {{"Pago", 4, "5", " Pay amount=500 "}, {"Cobro Manual", 8, "12.50", " Charge amount=1250 "}};
  for (const char* locale : {"C", "es_ES.UTF-8"}) {
    const TestLocale user(locale);
    for (const Hands hands : {Hands::Keyboard, Hands::Pointer}) {
      for (const auto& operation : operations) {
        SCOPED_TRACE(std::string(operation.what) + ", " + locale +
                     (hands == Hands::Keyboard ? ", keyboard" : ", pointer"));
        const std::size_t before = programMachine.ledger().size();
        dialogs.then(keyingAfterAClick(operation.keyed, hands));
        window->boton_Click(operation.button);
        const std::vector<std::string> ledger = programMachine.ledger();
        ASSERT_EQ(ledger.size(), before + 1);
        EXPECT_NE(ledger.back().find(operation.moved), std::string::npos) << ledger.back();
      }
    }
  }
}

// Pago, Dar Cambio and Añadir Cambio whose link dropped once the machine moved part of their money,
// and came back: before the operation is asked again (Pago) or starts again (Dar Cambio, Añadir
// Cambio), one box tells what the lost call moved and what is left. Pago's keypad then opens at
// nothing, what is left written under its prompt, so that Return on it pays nothing; and a payment
// the lost call paid whole is not asked again. (Before, each started again without a word, and a
// payment of 15.00 keyed again once 5.00 had gone out paid 20.00.)
TEST_F(MainWindowTest, ACashiersCallWhoseLinkCameBackTellsWhatItMovedBeforeItGoesOn) {
  const auto amount = [](std::int64_t minor) { return GlobalVars::FormatoImporte(minor); };
  const auto returnOnTheKeypad = DialogAnswer::Doing([](monitor::TessivaneDialog& keypad) {
    ASSERT_NE(dynamic_cast<frmCash*>(&keypad), nullptr) << "the amount keypad was expected";
    pressKey(keypad, WXK_RETURN);
  });
  std::size_t moved = 0;  // the ledger's lines before the case
  // The box that tells of the lost call is read before the operation goes on: when it shows, the
  // machine has made the lost call only.
  const DialogAnswer toldFirst = DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
    EXPECT_EQ(programMachine.ledger().size(), moved + 1) << "told before the operation goes on";
    DialogAnswer::Button(1).steps(box);
  });
  const std::string paymentLost =
      "Se perdió la conexión con la máquina durante el pago y se ha vuelto a conectar.\nLa máquina ha pagado ";
  struct Case {
    const char* what;
    int button;
    std::vector<const char*> machine;  // the lost call first
    std::vector<DialogAnswer> answers;
    std::string title;                 // the box that tells of the lost call
    std::string text;
    std::string askedAgain;            // Pago's keypad asked again: its prompt as shown; "": none
    std::vector<std::string> moves;    // the machine's ledger, without the lines' numbers
  };
  const std::vector<Case> cases{
      {"Pago, what is left keyed", 4, {"Pay lost paidOut=500"},
       {typing("15", WXK_RETURN), toldFirst, typing("10", WXK_RETURN)},
       "Monitor - Conexión perdida durante el pago",
       paymentLost + amount(500) + " de " + amount(1500) + ".\nQueda por pagar: " + amount(1000) +
           "\nEl pago se pide de nuevo: indique solo lo que queda por pagar.",
       "Importe a pagar\nQueda por pagar: " + amount(1000),
       {"Pay amount=1500 paidIn=0 paidOut=500 ok=0 code=1", "Pay amount=1000 paidIn=0 paidOut=1000 ok=1 code=0"}},
      {"Pago, Return on the keypad asked again", 4, {"Pay lost paidOut=500"},
       {typing("15", WXK_RETURN), toldFirst, returnOnTheKeypad, DialogAnswer::Button(1)},
       "Monitor - Conexión perdida durante el pago",
       paymentLost + amount(500) + " de " + amount(1500) + ".\nQueda por pagar: " + amount(1000) +
           "\nEl pago se pide de nuevo: indique solo lo que queda por pagar.",
       "Importe a pagar\nQueda por pagar: " + amount(1000), {"Pay amount=1500 paidIn=0 paidOut=500 ok=0 code=1"}},
      {"Pago the lost call paid whole", 4, {"Pay lost paidOut=1500"},
       {typing("15", WXK_RETURN), toldFirst}, "Monitor - Conexión perdida durante el pago",
       paymentLost + amount(1500) + " de " + amount(1500) + ".\nEl pago se ha completado: no lo pague de nuevo.", "",
       {"Pay amount=1500 paidIn=0 paidOut=1500 ok=0 code=1"}},
      {"Dar Cambio", 2, {"Change lost paidIn=2000", "Change ok paidIn=500"},
       {toldFirst, DialogAnswer::Button(1)}, "Monitor - Conexión perdida al dar cambio",
       "Se perdió la conexión con la máquina al dar cambio y se ha vuelto a conectar.\nLa máquina ha recibido " +
           amount(2000) + " y ha devuelto " + amount(0) + ".\nLo que no devolvió se le debe al cliente: " +
           amount(2000) + "\nDar cambio empieza de nuevo, solo con el dinero que se introduzca ahora.",
       "", {"Change amount=0 paidIn=2000 paidOut=0 ok=0 code=1", "Change amount=0 paidIn=500 paidOut=500 ok=1 code=0"}},
      {"Añadir Cambio", 3, {"AddChange lost paidIn=1000", "AddChange cancel"}, {toldFirst},
       "Monitor - Conexión perdida al añadir cambio",
       "Se perdió la conexión con la máquina al añadir cambio y se ha vuelto a conectar.\nLa máquina ha recibido " +
           amount(1000) + " como cambio añadido.\nAñadir cambio empieza de nuevo, solo con el dinero que se "
           "introduzca ahora.",
       "", {"AddChange amount=0 paidIn=1000 paidOut=0 ok=0 code=1"}},
  };
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::size_t seen = dialogs.seen().size();
    moved = programMachine.ledger().size();
    for (const char* line : test.machine) script(line);
    for (const DialogAnswer& answer : test.answers) dialogs.then(answer);
    window->boton_Click(test.button);
    runFor(200);  // time for a box that should not come

    ASSERT_EQ(dialogs.seen().size(), seen + test.answers.size());
    const auto told = std::find_if(dialogs.seen().begin() + static_cast<std::ptrdiff_t>(seen), dialogs.seen().end(),
                                   [&](const SeenDialog& box) { return box.title == test.title; });
    ASSERT_NE(told, dialogs.seen().end()) << "the lost call is told";
    EXPECT_EQ(told->text, test.text);
    if (!test.askedAgain.empty()) {
      ASSERT_NE(told + 1, dialogs.seen().end());
      EXPECT_EQ((told + 1)->shown, test.askedAgain) << "what is left under the keypad's prompt";
    }
    const std::vector<std::string> ledger = programMachine.ledger();
    std::vector<std::string> moves;
    for (auto line = ledger.begin() + static_cast<std::ptrdiff_t>(moved); line != ledger.end(); ++line) {
      moves.push_back(line->substr(line->find(' ') + 1));
    }
    EXPECT_EQ(moves, test.moves) << "what the machine moved";
    EXPECT_FALSE(window->estaBloqueada());
  }
}

// A manual charge of a negative amount pays money out: "-5" typed on the keyboard (the keypad's
// own keys have no minus) once paid 5.00 out at once, with no box. It asks as every payout does,
// in a box that names what the machine pays: Return declines it and nothing moves; Aceptar pays
// exactly 5.00, once, by the machine's own ledger.
TEST_F(MainWindowTest, ANegativeManualChargeAsksAsEveryPayoutAndReturnPaysNothing) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  for (const char* locale : {"C", "es_ES.UTF-8"}) {
    const TestLocale user(locale);
    SCOPED_TRACE(locale);
    const std::size_t before = programMachine.ledger().size();
    const std::size_t seen = dialogs.seen().size();
    dialogs.then(typing("-5", WXK_RETURN));
    dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& box) { pressKey(box, WXK_RETURN); }));
    window->boton_Click(8);
    ASSERT_EQ(dialogs.seen().size(), seen + 2) << ::testing::PrintToString(programMachine.ledger());
    const SeenDialog& box = dialogs.seen().back();
    EXPECT_EQ(box.title, "Monitor - Cobro manual");
    EXPECT_NE(box.text.find("Al pulsar Aceptar, la máquina pagará al cliente: " + GlobalVars::FormatoImporte(500)),
              std::string::npos)
        << box.text;
    EXPECT_EQ(programMachine.ledger().size(), before) << "Return pays nothing out";
    EXPECT_EQ(rows("SELECT count(*) FROM Procesados"), (Rows{{std::to_string(before)}}));

    dialogs.then(typing("-5", WXK_RETURN));
    dialogs.then(DialogAnswer::Button(4));  // Aceptar
    window->boton_Click(8);
    const std::vector<std::string> ledger = programMachine.ledger();
    ASSERT_EQ(ledger.size(), before + 1) << "paid once";
    EXPECT_NE(ledger.back().find(" Charge amount=-500 paidIn=0 paidOut=500 "), std::string::npos) << ledger.back();
    EXPECT_FALSE(window->estaBloqueada());
  }
}

// A payment of "-5" typed on the keyboard reached the machine, which told "Pago anulado" / "11: No
// hay cambio suficiente". An amount no operation takes is refused before any call, with a message
// that says why: a payment of 0 or below, a manual charge (a payout when negative) beyond what a
// call carries. A keypad left without an amount asks nothing.
TEST_F(MainWindowTest, AnAmountNoOperationTakesIsRefusedBeforeAnyCallSayingWhy) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const struct {
    const char* operation;
    int button;
    const char* keyed;
    std::int64_t amount;
    const char* title;
    const char* why;
  } refused[] = {
      {"Pago", 4, "-5", -500, "Monitor - Pago anulado", "El importe de un pago ha de ser mayor que 0: "},
      {"Pago", 4, "0", 0, "Monitor - Pago anulado", "El importe de un pago ha de ser mayor que 0: "},
      {"Cobro Manual", 8, "-21474836.48", -2147483648, "Monitor - Cobro manual anulado",
       "Ninguna operación de la máquina puede mover ese importe: "},
  };
  for (const char* locale : {"C", "es_ES.UTF-8"}) {
    const TestLocale user(locale);
    for (const auto& operation : refused) {
      SCOPED_TRACE(std::string(locale) + ", " + operation.operation + " " + operation.keyed);
      const std::size_t seen = dialogs.seen().size();
      dialogs.then(typing(operation.keyed, WXK_RETURN));
      dialogs.then(DialogAnswer::Button(1));
      window->boton_Click(operation.button);
      ASSERT_EQ(dialogs.seen().size(), seen + 2) << dayLog();
      const SeenDialog& refusal = dialogs.seen().back();
      EXPECT_EQ(refusal.title, operation.title);
      EXPECT_EQ(refusal.text.rfind(operation.why + GlobalVars::FormatoImporte(operation.amount), 0), 0u)
          << refusal.text;
      EXPECT_FALSE(window->estaBloqueada());
    }
    const std::size_t seen = dialogs.seen().size();
    dialogs.then(typing("", WXK_ESCAPE));
    window->boton_Click(4);
    EXPECT_EQ(dialogs.seen().size(), seen + 1) << "a keypad left without an amount is told nothing";
  }
  EXPECT_EQ(programMachine.ledger(), std::vector<std::string>{}) << "the machine was never called";
  EXPECT_EQ(rows("SELECT count(*) FROM Procesados"), (Rows{{"0"}}));
}

namespace {

// Where a guarded action is started: a footer button by its index, or a cell of the first order.
constexpr int kSendCell = -1;
constexpr int kCancelCell = -2;

struct GuardedAction {
  const char* what;
  int button;
  std::optional<LoginResult> login;     // who logs in; nothing: no login may be asked
  const char* machine;                  // the machine's script line for the call ("" none)
  const char* amount;                   // typed into the amount keypad, or nullptr: no keypad
  bool refused;                         // "Usuario no autorizado" is shown
  std::vector<std::string> moved;       // the machine's ledger: the operations that moved money
  Rows recorded;                        // Procesados: id1, estado, cobrado, devuelto, usuario
  Rows accesses;                        // Accesos: usuario, lugar
  std::vector<std::string> registers;  // what the registers window was asked
};

}  // namespace

// Users of every role stand in the database, so every guarded action asks for a login.
class MainWindowLoginTest : public MainWindowTest {
 protected:
  MainWindowLoginTest() {
    addUser("ana", "1234", 0);
    addUser("berta", "1234", 1);
    addUser("carlos", "1234", 2);
  }

  // The operations of the ledger's lines ("<n> <operation> amount=..."), in order.
  std::vector<std::string> ledger() {
    std::vector<std::string> operations;
    std::ifstream in(SimulatedMachine::ledgerFile(folders.programFolder() / "simulated_machine"));
    for (std::string number, operation, rest; in >> number >> operation && std::getline(in, rest);) {
      operations.push_back(operation);
    }
    return operations;
  }

  // Each action starts from one queued order, nothing recorded and nobody identified.
  void prepare(const GuardedAction& action, ScriptedDialogs& dialogs) {
    modQZ::ConexionBD().execute("DELETE FROM Cola; DELETE FROM Procesados; DELETE FROM Accesos");
    queueOrder(1000, "T1");
    window->CargarCola();
    GlobalVars::seguretat().BorrarNom();
    registers.calls.clear();
    if (*action.machine) script(action.machine);
    if (action.login) logins.expectLogin(*action.login);
    if (action.refused) dialogs.then(DialogAnswer::Button(1));
    if (action.amount) {
      dialogs.then(DialogAnswer::Doing([amount = action.amount](monitor::TessivaneDialog& keypad) {
        auto* cash = dynamic_cast<frmCash*>(&keypad);
        ASSERT_NE(cash, nullptr) << "the amount keypad was expected";
        cash->amountBox()->ChangeValue(amount);
        cash->teci(11)->Press();  // "Entrar"
      }));
    }
  }

  void perform(const GuardedAction& action) {
    if (action.button == kSendCell) {
      window->grdQZ_Click(1, queueGrid::kSendColumn);
    } else if (action.button == kCancelCell) {
      window->grdQZ_Click(1, queueGrid::kCancelColumn);
    } else {
      window->boton_Click(action.button);
    }
  }

  ScriptedLoginPrompt logins;
  RecordingRegistersWindow registers;
};

TEST_F(MainWindowLoginTest, EachGuardedActionLetsThroughOnlyARoleThatSuffices) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0", "PREGUNTARANULAR=0"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const LoginResult admin{"ana", 0};
  const LoginResult authorised{"berta", 1};
  const LoginResult plainUser{"carlos", 2};
  const LoginResult nobody{};
  const GuardedAction actions[] = {
      {"Enviar, login cancelled", kSendCell, nobody, "", nullptr, false, {}, {}, {}, {}},
      {"Enviar, plain user", kSendCell, plainUser, "", nullptr, false, {"Charge"},
       {{"T1", "OK", "1000", "0", "ZEVive"}}, {{"carlos", "authCobroManual"}}, {}},
      {"Anular, plain user", kCancelCell, plainUser, "", nullptr, true, {}, {}, {}, {}},
      {"Anular, authorised", kCancelCell, authorised, "", nullptr, false, {},
       {{"T1", "CANCEL", "0", "0", "berta"}}, {{"berta", "authRegistro"}}, {}},
      {"Pago, plain user", 4, plainUser, "", nullptr, true, {}, {}, {}, {}},
      {"Pago, authorised", 4, authorised, "", "20", false, {"Pay"}, {{"PAGO", "OK", "0", "2000", "berta"}},
       {{"berta", "authPago"}}, {}},
      {"Añadir cambio, login cancelled: paid back", 3, nobody, "AddChange ok paidIn=850", nullptr, false,
       {"AddChange", "Pay"}, {{"METER_CAMBIO", "OK", "850", "0", ""}, {"PAGO_CAMBIO", "OK", "0", "850", ""}}, {}, {}},
      {"Añadir cambio, plain user", 3, plainUser, "AddChange ok paidIn=850", nullptr, false, {"AddChange"},
       {{"METER_CAMBIO", "OK", "850", "0", "carlos"}}, {{"carlos", "authCambio"}}, {}},
      {"Dar cambio asks nobody", 2, std::nullopt, "Change ok paidIn=2000", nullptr, false, {"Change"},
       {{"DAR_CAMBIO", "OK", "2000", "2000", ""}}, {}, {}},
      {"Registro, plain user", 0, plainUser, "", nullptr, true, {}, {}, {}, {}},
      {"Incidencias, authorised", 5, authorised, "", nullptr, true, {}, {}, {}, {}},
      {"Incidencias, administrator", 5, admin, "", nullptr, false, {}, {}, {{"ana", "authIncidencias"}},
       {"RellenaGrdQz 1", "MostrarModal"}},
  };
  for (const GuardedAction& action : actions) {
    SCOPED_TRACE(action.what);
    prepare(action, dialogs);
    const std::size_t ledgerBefore = ledger().size();
    const std::size_t shownBefore = dialogs.seen().size();
    perform(action);
    const std::vector<std::string> after = ledger();
    EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(ledgerBefore), after.end()),
              action.moved);
    EXPECT_EQ(rows("SELECT id1, estado, cobrado, devuelto, usuario FROM Procesados ORDER BY idQZ"), action.recorded);
    EXPECT_EQ(rows("SELECT usuario, lugar FROM Accesos"), action.accesses);
    EXPECT_EQ(registers.calls, action.registers);
    const bool orderTaken = !action.recorded.empty() && action.recorded[0][0] == "T1";
    EXPECT_EQ(rows("SELECT id1 FROM Cola"), orderTaken ? Rows{} : Rows{{"T1"}});
    if (action.refused) {
      ASSERT_EQ(dialogs.seen().size(), shownBefore + 1);
      EXPECT_EQ(dialogs.seen().back().text, "Usuario no autorizado");
    }
    EXPECT_FALSE(window->estaBloqueada());
  }
}

namespace {

// A left press on the floating access button that the main window shows.
void pressAccessButton() {
  for (wxWindow* shown : wxTopLevelWindows) {
    if (auto* button = dynamic_cast<frmBotonAcceso*>(shown)) {
      wxMouseEvent press(wxEVT_LEFT_DOWN);
      press.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(press);
      return;
    }
  }
  ADD_FAILURE() << "no access button is shown";
}

}  // namespace

TEST_F(MainWindowTest, EnviarOnAChargeACrashLeftUnknownAsksWhatWasPaidAndChargesOnlyTheRest) {
  writeSettings({"MODO=AUTO"});
  const std::int32_t order = queueOrder(1000, "T1");
  // A charge the program died in, the machine not read before it: nothing can tell what it took.
  monitor::journalCall({"ENVIARQZ", order, 1000, ""}, std::nullopt);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  runFor(100);
  EXPECT_EQ(rows("SELECT manual FROM Cola"), (Rows{{"1"}})) << "AUTO leaves it to the cashier";

  dialogs.then(DialogAnswer::Button(7));  // not the whole amount
  dialogs.then(typeAmount("4"));          // but 4.00 of it
  dialogs.then(typeAmount("0"));          // and the machine gave nothing back
  dialogs.then(DialogAnswer::Button(6));  // yes, on purpose: no reading of the machine bears it out
  dialogs.then(DialogAnswer::Button(4));  // charge the rest of the order
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_EQ(dialogs.seen().size(), 6u);
  EXPECT_EQ(dialogs.seen()[1].title, "Monitor - Cobro interrumpido");
  EXPECT_EQ(rows("SELECT id1, cobrado, estado FROM Procesados ORDER BY idQZ"),
            (Rows{{"T1", "0", "ERROR"}, {"T1", "400", "ERROR"}, {"T1", "600", "OK"}}));
  ASSERT_EQ(programMachine.ledger().size(), 1u);
  EXPECT_NE(programMachine.ledger().front().find("Charge amount=600 "), std::string::npos);
}

// The last run left 894.00 and died in a 10.00 charge the machine was not read before, which
// took the 10.00; 5.00 was paid out by hand while the program was down. Only the word tells what
// the charge moved: the start's check waits for it, then tells the hand move alone, at the
// queue's next pass, once.
TEST_F(MainWindowTest, AStartTellsAHandMoveBesideAChargeNothingCouldTellOfOnceItsWordIsGiven) {
  writeSettings({"MODO=AUTO"});
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit", "89400");
  modRegistry::GuardarClave(kSubkey, "Saldo_Exit_Diario", "0");
  const std::int32_t order = queueOrder(1000, "T1");
  monitor::journalCall({"ENVIARQZ", order, 1000, ""}, std::nullopt);
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machineObject().Connect("127.0.0.1");
  machineObject().Charge(1000, paidIn, paidOut, ok);  // then the program dies
  machineObject().Pay(500, paidOut, ok);              // by hand: no journaled call moves it
  ScriptedDialogs dialogs;
  ASSERT_TRUE(start());
  runFor(100);
  EXPECT_TRUE(dialogs.seen().empty()) << "nothing is told before the word";
  EXPECT_THAT(dayLogLines(),
              testing::Contains("COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima lectura de la máquina"));

  dialogs.then(DialogAnswer::Button(6));  // the whole amount was paid
  dialogs.then(DialogAnswer::Button(6));  // yes, on purpose: no reading of the machine bears it out
  dialogs.then(DialogAnswer::Button(1));  // the balance message
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(runUntil([&] { return dialogs.seen().size() == 3; })) << "the hand move was never told";
  EXPECT_EQ(dialogs.seen()[2].title, "Monitor - Inicialización");
  EXPECT_THAT(dialogs.seen()[2].text, testing::HasSubstr("Último Saldo Registrado: 904.00\nSaldo Actual: 899.00"));
  EXPECT_EQ(rows("SELECT id1, cobrado, estado FROM Procesados ORDER BY idQZ"),
            (Rows{{"T1", "0", "ERROR"}, {"T1", "1000", "OK"}}));
  EXPECT_EQ(modRegistry::LeerClave(kSubkey, "Saldo_Exit", ""), "89900") << "the balance told against, kept";
}

TEST_F(MainWindowLoginTest, APlainUserWithPaymentsBlockedTakesNoMoneyOutThroughAManualCharge) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0", "BLOQUEARPAGOS=1", "BOTONACCESO=1"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const struct {
    const char* what;
    std::function<void()> press;
    const char* refusal;
  } ways[] = {
      {"Cobro Manual", [this] { window->boton_Click(8); }, "Los pagos están bloqueados"},
      {"the access button", [] { pressAccessButton(); }, "El botón de acceso solo cobra"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    const std::size_t shownBefore = dialogs.seen().size();
    logins.expectLogin({"carlos", 2});
    dialogs.then(typeAmount("-50"));
    dialogs.then(DialogAnswer::Button(1));
    way.press();
    EXPECT_TRUE(runUntil([&] { return dialogs.seen().size() == shownBefore + 2; }));
    ASSERT_EQ(dialogs.seen().size(), shownBefore + 2);
    EXPECT_NE(dialogs.seen().back().text.find(way.refusal), std::string::npos) << dialogs.seen().back().text;
    EXPECT_EQ(ledger(), std::vector<std::string>{});
    EXPECT_EQ(rows("SELECT id1, cobrado, devuelto FROM Procesados"), Rows{});
    EXPECT_FALSE(window->estaBloqueada());
  }
}

namespace {

// The cash-box window as the program installs it, counting its showings.
class CountingCashBoxWindow : public CashBoxWindow {
 public:
  void MostrarModal() override { ++shown; }
  void Recargar() override {}
  int shown = 0;
};

}  // namespace

namespace {

class ManualsButtonTest : public MainWindowTest, public testing::WithParamInterface<Desktop> {};

}  // namespace

// The "?" button hands the manuals' address to the desktop's opener. Where nothing opens it, or
// the opener fails (its failure line landed on the terminal, and nothing was shown), the cashier
// is told so in the program's own message and language, naming what could not be opened; the
// toolkit's English box never comes, and what the opener prints lands nowhere.
TEST_P(ManualsButtonTest, TheManualsOpenOrTheCashierIsToldWhatCouldNotBeOpened) {
  const std::string address = "morvantile-manuales://manuals.morvantile.invalid/Tessivane-Manuals.zip";
  writeSettings({"MODO=MANUAL"}, "[settings]\r\nmanuals_url=" + address + "\r\n");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const std::size_t before = dialogs.seen().size();
  const bool opens = GetParam().opens();
  if (!opens) dialogs.then(DialogAnswer::Button(1));
  const SystemMessageBoxes toolkitBoxes;
  std::string handed;
  std::string printed;
  {
    const DesktopOpener opener(folders.root() / "desktop", GetParam().opener);
    testing::internal::CaptureStderr();
    window->controls().get<ZezurEvIveza>("btnW", 2)->Press();
    EXPECT_TRUE(runUntil([&] { return opens ? !opener.opened().empty() : dialogs.waiting() == 0; }));
    printed = testing::internal::GetCapturedStderr();
    handed = opener.opened();
  }
  runFor(200);  // time for a box that should not come
  EXPECT_EQ(printed.find(kOpenerFailureLine), std::string::npos) << printed;
  EXPECT_THAT(toolkitBoxes.messages(), testing::Not(testing::Contains(testing::HasSubstr(address))))
      << "the toolkit's own box, in English";
  if (opens) {
    EXPECT_EQ(handed, address);
    EXPECT_EQ(dialogs.seen().size(), before) << "nothing to tell";
    return;
  }
  ASSERT_EQ(dialogs.seen().size(), before + 1);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Manuales");
  EXPECT_EQ(dialogs.seen().back().text, "No se han podido abrir los manuales en el navegador:\n" + address);
  EXPECT_EQ(dialogs.seen().back().buttons, std::vector<std::string>{"Aceptar"});
}

INSTANTIATE_TEST_SUITE_P(Desktops, ManualsButtonTest, testing::ValuesIn(kDesktops), desktopName);

TEST_F(MainWindowTest, TheCajaButtonOpensTheInstalledCashBoxWindow) {
  writeSettings();
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  CountingCashBoxWindow cashBox;
  CashBoxWindow* previous = installService<CashBoxWindow>(&cashBox);
  window->boton_Click(1);
  installService<CashBoxWindow>(previous);
  EXPECT_EQ(cashBox.shown, 1);
  EXPECT_FALSE(window->estaBloqueada());
}

namespace {

// A till's connection to the order server; the server answers on the window's event loop, so
// the test lets the loop run before it reads.
class Till {
 public:
  explicit Till(int port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  // Lets the server take the connection before the first request.
  Till(int port, MainWindowTest& test) : Till(port) { test.runFor(200); }
  ~Till() { ::close(socket_); }

  // The reply, which the server writes in one piece; empty when the server closed the
  // connection instead of answering.
  std::string ask(MainWindowTest& test, const std::string& request) {
    ::send(socket_, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    bool closed = false;
    test.runUntil([&] {
      char buffer[256];
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) reply.assign(buffer, static_cast<std::size_t>(got));
      closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
      return !reply.empty() || closed;
    });
    return reply;
  }

  bool connected = false;

 private:
  int socket_ = -1;
};

int freePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace

class MainWindowSettingsTest : public MainWindowTest {
 protected:
  std::string ask(Till& till, const std::string& request) { return till.ask(*this, request); }
};

TEST_F(MainWindowSettingsTest, AChangedPortReopensTheListenerAndAChangedAddressReconnects) {
  const int first = freePort();
  writeSettings({"MODO=MANUAL"}, "[CONECTOR]\r\nzeViveActive=1\r\nZEVivePort=" + std::to_string(first) + "\r\n");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  Till early(first, *this);
  ASSERT_TRUE(early.connected);
  EXPECT_EQ(ask(early, "C|A1|100"), "OK|Added");

  const int second = freePort();
  dialogs.then(DialogAnswer::Doing([second](monitor::TessivaneDialog& settings) {
    settings.controls().get<wxTextCtrl>("tbCfg", 0)->SetValue("127.0.0.2");
    settings.controls().get<wxTextCtrl>("tbCfg", 3)->SetValue(std::to_string(second));
    settings.controls().get<ZezurEvIveza>("boton", 1)->Press();
  }));
  dialogs.then(DialogAnswer::Button(6));  // "¿Desea guardar los cambios?"
  window->AplicarConfiguracion();
  EXPECT_EQ(GlobalVars::configuracio().qzZEVivePort, std::to_string(second));
  EXPECT_EQ(ask(early, "S|A1"), "OK|PENDING") << "an accepted till is still served";
  Till late(second, *this);
  ASSERT_TRUE(late.connected);
  EXPECT_EQ(ask(late, "S|A1"), "OK|PENDING");
  EXPECT_FALSE(Till(first).connected);
  EXPECT_TRUE(window->Conectado());
  const std::vector<std::string> log = dayLogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "QZCONNECT_CONECTARMORVA_CONNECT_OK"), 2);
}

// The order server's limits are read with the other settings, at start and when the settings
// window saves; a hand edit of the file in between changes nothing, and no request reads it.
TEST_F(MainWindowSettingsTest, TheOrderServerKeepsItsLimitsFromTheStartUntilTheSettingsWindowSaves) {
  const int port = freePort();
  const auto limitTo = [](int bytes) {
    std::string text = readFile(rutaConfiguracion());
    text.replace(text.find("[settings]\r\n"), 12,
                 "[settings]\r\norder_server_max_request_bytes=" + std::to_string(bytes) + "\r\n");
    writeFile(rutaConfiguracion(), text);
  };
  writeSettings({"MODO=MANUAL"}, "[CONECTOR]\r\nzeViveActive=1\r\nZEVivePort=" + std::to_string(port) + "\r\n");
  limitTo(64);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const std::string request = "S|" + std::string(30, 'Z');

  limitTo(8);
  Till before(port, *this);
  EXPECT_EQ(ask(before, request), "NOK|Not found") << "the limit read at start holds";

  dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& settings) {
    settings.controls().get<ZezurEvIveza>("btnCol", 2)->Press();
    settings.controls().get<ZezurEvIveza>("boton", 1)->Press();
  }));
  dialogs.then(DialogAnswer::Button(6));  // "¿Desea guardar los cambios?"
  window->boton_Click(12);
  EXPECT_EQ(GlobalVars::configuracio().builtIn.orderServerMaxRequestBytes, 8);
  Till after(port, *this);
  EXPECT_EQ(ask(after, request), "") << "the saved settings' limit closes the longer request";
}

// A column the settings bring into sight takes its widest text at once, though no order
// changed: its texts, never measured while it was out of sight, are measured then.
TEST_F(MainWindowSettingsTest, AColumnTheSettingsBringIntoSightTakesItsWidestText) {
  const std::string wide(40, 'W');
  writeSettings({"MODO=MANUAL"});
  for (const char* ticket : {"T1", "T2", "T3"}) queueOrder(1000, ticket);
  modQZ::ConexionBD().execute("UPDATE Cola SET id2 = '" + wide + "' WHERE id1 = 'T2'");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  wxGrid& grid = window->grid();
  ASSERT_EQ(grid.GetColSize(4), 0);

  dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& settings) {
    settings.controls().get<ZezurEvIveza>("btnCol", 2)->Press();
    settings.controls().get<ZezurEvIveza>("boton", 1)->Press();
  }));
  dialogs.then(DialogAnswer::Button(6));  // "¿Desea guardar los cambios?"
  window->boton_Click(12);
  ASSERT_EQ(GlobalVars::configuracio().qzColId2, 1);
  ASSERT_TRUE(runUntil([this] { return window->queueTable().measured(); }));
  wxClientDC dc(grid.GetGridWindow());
  dc.SetFont(grid.GetDefaultCellFont());
  EXPECT_GE(grid.GetColSize(4), dc.GetTextExtent(wide).x + QueueGridTable::kTextMargin);
}

// Orders charged together by "Agrupar cobros" answer a till as charged, and their tickets, on
// the till or scanned, are not queued again; the scan says so, naming the ticket.
// The pointer rests on order 21's identifier, which its column cuts short, and its tip shows. A
// till's order loads the grid again, at its top, and another order now lies under the pointer:
// the tip of order 21 is taken down, and the pointer's next move shows the tip of the order it
// is over.
TEST_F(MainWindowSettingsTest, AReloadTakesDownATipWhoseCellNowHoldsAnotherOrder) {
  const int port = freePort();
  writeSettings({"MODO=MANUAL"}, "[CONECTOR]\r\nzeViveActive=1\r\nZEVivePort=" + std::to_string(port) + "\r\n");
  const auto ticket = [](int order) {
    const std::string number = std::to_string(order);
    return std::string(60, 'W') + std::string(3 - number.size(), '0') + number;
  };
  for (int order = 1; order <= 30; ++order) queueOrder(1000, ticket(order));
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  window->SetClientSize(1024, 703);
  runFor(200);
  wxGrid& grid = window->grid();
  grid.MakeCellVisible(29, 3);
  runFor(100);
  ASSERT_NE(grid.GetFirstFullyVisibleRow(), 0) << "the grid shows a later page";
  window->Raise();
  const wxString tipped = wxString(ticket(21));
  ASSERT_TRUE(pointUntilTip(grid, 20, 3, tipped)) << grid.GetGridWindow()->GetToolTipText();
  ASSERT_TRUE(waitFor([&] { return shownTip() == ticket(21); })) << "the tip shows: " << shownTip();

  Till till(port, *this);
  ASSERT_EQ(ask(till, "C|NUEVO|500"), "OK|Added");
  ASSERT_TRUE(runUntil([&] { return window->filasGrid() == 32 && grid.GetFirstFullyVisibleRow() == 0; }))
      << "the grid is loaded again at its top";
  EXPECT_NE(grid.GetGridWindow()->GetToolTipText().utf8_string(), ticket(21));
  // The toolkit takes a shown tip down in a turn of its own loop after the grid unsets it.
  EXPECT_TRUE(runUntil([&] { return shownTip() != ticket(21); })) << "the tip of order 21 stays over another order";
  const int under = grid.YToRow(grid.CalcUnscrolledPosition(grid.GetGridWindow()->ScreenToClient(wxGetMousePosition())).y);
  ASSERT_NE(under, wxNOT_FOUND);
  runCommand("xdotool mousemove_relative --sync 0 2");  // off the very point the helper moves to
  EXPECT_TRUE(pointUntilTip(grid, under, 3, wxString(ticket(under + 1)))) << "the next move tips the order beneath";
}

TEST_F(MainWindowSettingsTest, OrdersChargedTogetherAnswerOkAndAreNotQueuedAgain) {
  const int port = freePort();
  writeSettings({"MODO=MANUAL"}, "[CONECTOR]\r\nzeViveActive=1\r\nZEVivePort=" + std::to_string(port) +
                                     "\r\n[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\nBCTINI=1\r\nBCTFIN=6\r\nBCIINI=7\r\n"
                                     "BCIFIN=12\r\nBCDEC=2\r\n");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  Till till(port, *this);
  ASSERT_TRUE(till.connected);
  EXPECT_EQ(ask(till, "C|000101|1000"), "OK|Added");
  EXPECT_EQ(ask(till, "C|000102|2000"), "OK|Added");
  ASSERT_TRUE(runUntil([this] { return window->filasGrid() == 3; }));
  window->boton_Click(9);
  window->grdQZ_Click(1, 2);
  window->grdQZ_Click(2, 2);
  window->boton_Click(9);
  ASSERT_EQ(rows("SELECT id1, estado FROM Procesados WHERE estado = 'OK'"), (Rows{{"000101 + 000102", "OK"}}));
  EXPECT_EQ(ask(till, "S|000101"), "OK|OK");
  EXPECT_EQ(ask(till, "s|000102"), "OK|OK");
  EXPECT_EQ(ask(till, "C|000101|1000"), "NOK|Already exists");
  dialogs.then(DialogAnswer::Button(1));
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  field->ChangeValue("0001010010007");
  window->TextIni_Enter();
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_EQ(dialogs.seen()[1].text, "Este ticket ya está cobrado: 000101");
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"0"}}));
  EXPECT_EQ(programMachine.ledgerOperations(), std::vector<std::string>{"Charge"});
}

TEST_F(MainWindowSettingsTest, AConnectorSetInTheSettingsWindowRunsOnceAndSwitchedOffEndsByItsId) {
  ConnectorScripts scripts(folders.programFolder() / "conector");
  const std::string name = ConnectorScripts::connectorName();
  const long decoy = scripts.startDecoy(scripts.script("x" + name));
  ASSERT_FALSE(scripts.started("x" + name).empty());
  const std::string connector = scripts.script(name).string();
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_EQ(window->connector().pid(), 0) << "switched off";

  // The cashier's steps in the settings window, each ended by saving and saying yes.
  const auto settingsSession = [&](std::function<void(monitor::TessivaneDialog&)> steps) {
    dialogs.then(DialogAnswer::Doing([steps](monitor::TessivaneDialog& settings) {
      steps(settings);
      settings.controls().get<ZezurEvIveza>("boton", 1)->Press();
    }));
    dialogs.then(DialogAnswer::Button(6));  // "¿Desea guardar los cambios?"
    window->boton_Click(12);
  };
  settingsSession([&connector](monitor::TessivaneDialog& settings) {
    settings.controls().get<ZezurEvIveza>("btnConector", 1)->Press();
    settings.controls().get<wxTextCtrl>("tbCfg", 2)->SetValue(wxString::FromUTF8(connector));
  });
  const long pid = window->connector().pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(scripts.started(name), std::to_string(pid) + "\n");
  EXPECT_TRUE(GlobalVars::configuracio().ConectorActive);
  EXPECT_EQ(GlobalVars::configuracio().pathConector, connector);

  settingsSession([](monitor::TessivaneDialog& settings) {
    settings.controls().get<ZezurEvIveza>("btnCol", 2)->Press();  // another setting changes
  });
  EXPECT_EQ(window->connector().pid(), pid);
  EXPECT_EQ(scripts.started(name), std::to_string(pid) + "\n") << "started once";

  settingsSession([](monitor::TessivaneDialog& settings) {
    settings.controls().get<ZezurEvIveza>("btnConector", 1)->Press();
  });
  EXPECT_FALSE(ConnectorScripts::alive(pid));
  EXPECT_EQ(window->connector().pid(), 0);
  EXPECT_TRUE(ConnectorScripts::alive(decoy)) << "the decoy's name contains the connector's";
  EXPECT_EQ(scripts.started(name), std::to_string(pid) + "\n") << "not started again";
}

// A monitor killed while its connector ran leaves the connector running: the next monitor does
// not start a second one, and closing it with Aceptar ends the one left.
TEST_F(MainWindowTest, AConnectorLeftByAKilledMonitorIsNotStartedAgainAndEndsWithTheNextOne) {
  ConnectorScripts scripts(folders.programFolder() / "conector");
  const std::string name = ConnectorScripts::connectorName();
  const std::filesystem::path file = scripts.program(name);
  const long left = scripts.startDecoy(file);
  ASSERT_EQ(scripts.started(name), std::to_string(left) + "\n");
  writeSettings({"MODO=MANUAL"}, "[CONECTOR]\r\nQZConectorActive=1\r\nQZConectorPath=" + file.string() + "\r\n");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  EXPECT_EQ(window->connector().pid(), 0) << "one runs already";

  dialogs.then(DialogAnswer::Button(1));  // "¿Desea cerrar Tessivane?"
  const wxWeakRef<frmTessivane> open(window);
  window->controls().get<ZezurEvIveza>("btnW", 1)->Press();
  ASSERT_TRUE(runUntil([&] { return !open; }));
  window = nullptr;
  EXPECT_FALSE(ConnectorScripts::alive(left));
  EXPECT_EQ(scripts.started(name), std::to_string(left) + "\n") << "started once";
}

// The failures of a start are told under their own titles: an order store that cannot be
// prepared ends the start as a start failure; a queue or levels that cannot be read are told
// as such, and the start goes on.
TEST_F(MainWindowTest, AnOrderStoreThatCannotBePreparedEndsTheStartAsAStartFailure) {
  writeFile(folders.programFolder() / "TQLang.ini", std::string(defaultFileBytes("TQLang.ini")));
  writeSettings();
  modQZ::ConexionBD().execute("ALTER TABLE Cola RENAME TO ColaAparte");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  EXPECT_FALSE(start());
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Error al iniciar la aplicación");
  EXPECT_EQ(dialogs.seen()[0].text.rfind("Error nº ", 0), 0u) << dialogs.seen()[0].text;
}

TEST_F(MainWindowTest, AQueueThatCannotBeReadIsToldAsSuch) {
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  const std::size_t before = dialogs.seen().size();
  window->Bloquear();
  // Renamed through a connection of its own, as another program would: the window's
  // connection sees that the file changed and reads the queue again.
  const auto renameQueue = [this](const std::string& from, const std::string& to) {
    Database other;
    other.open(databaseFile(), Database::OpenMode::ExistingFile, std::chrono::seconds(5));
    other.execute("ALTER TABLE " + from + " RENAME TO " + to);
  };
  renameQueue("Cola", "ColaAparte");
  dialogs.then(DialogAnswer::Button(1));
  window->CargarCola();
  renameQueue("ColaAparte", "Cola");
  ASSERT_EQ(dialogs.seen().size(), before + 1);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Error al recuperar los datos");
  EXPECT_EQ(dialogs.seen().back().text.rfind("Error nº ", 0), 0u) << dialogs.seen().back().text;
}

TEST_F(MainWindowTest, LevelsThatCannotBeReadAreToldAndTheStartGoesOn) {
  installMachineObjectFactory([] {
    auto machine = std::make_unique<FakeMachineObject>();
    machine->levelErrors[4] = 31;
    return machine;
  });
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen().back().title, "Monitor - Error al recuperar los niveles del Morvantile");
  EXPECT_EQ(dialogs.seen().back().text, "Error nº 31 - the machine gave no levels");
  EXPECT_TRUE(window->Conectado());
}
