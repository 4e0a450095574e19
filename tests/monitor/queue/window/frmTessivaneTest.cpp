#include "monitor/queue/window/frmTessivane.h"

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "monitor/foundation/CashBoxWindow.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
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

TEST_F(MainWindowTest, AScannedTicketIsQueuedOnceAndARefusalEmptiesTheField) {
  writeSettings({"MODO=MANUAL"},
                "[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\nBCTINI=1\r\nBCTFIN=6\r\nBCIINI=7\r\nBCIFIN=12\r\nBCDEC=2\r\n");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  field->ChangeValue("0012340012507");
  window->TextIni_Enter();
  EXPECT_EQ(rows("SELECT id1, importe FROM Cola"), (Rows{{"001234", "1250"}}));
  EXPECT_EQ(field->GetValue(), "");
  field->ChangeValue("0012340012507");
  window->TextIni_Enter();  // the same ticket again: silent
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"1"}}));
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

namespace {

// The cash-box window as the program installs it, counting its showings.
class CountingCashBoxWindow : public CashBoxWindow {
 public:
  void MostrarModal() override { ++shown; }
  int shown = 0;
};

}  // namespace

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

  std::string ask(MainWindowTest& test, const std::string& request) {
    ::send(socket_, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    for (int wait = 0; wait < 40 && reply.empty(); ++wait) {
      test.runFor(50);
      wxTheApp->ProcessPendingEvents();
      char buffer[256];
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) reply.assign(buffer, static_cast<std::size_t>(got));
    }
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
