#include "monitor/queue/window/frmTessivane.h"

#include <wx/grid.h>
#include <wx/stattext.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "monitor/queue/QueueGridRules.h"
#include "tests/monitor/queue/window/MainWindowFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
const char* const kSubkey = "Morvantile\\Tessivane";

std::string label(frmTessivane& window, const char* name) {
  return window.controls().get<wxStaticText>(name)->GetLabel().ToStdString(wxConvUTF8);
}

bool shown(frmTessivane& window, const char* name, std::optional<int> index = std::nullopt) {
  return window.controls().find(name, index)->IsShown();
}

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
