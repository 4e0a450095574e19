#include <gmock/gmock.h>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/CashBoxWindow.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/dialogs/MessageTurn.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/queue/PayoutBox.h"
#include "monitor/queue/QueueGridRules.h"
#include "platform/gui/ButtonClick.h"
#include "tests/monitor/queue/window/MainWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/TestFolders.h"
#include "tests/support/Waiting.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char* const kBarcodeSettings =
    "[BARCODE]\r\nBCEAN=13\r\nBCTPRE=1\r\nBCTINI=1\r\nBCTFIN=6\r\nBCIINI=7\r\nBCIFIN=12\r\nBCDEC=2\r\n";

// A machine call of the journal is under way.
bool machineCalling() {
  Statement calling = modQZ::ConexionBD().prepare("SELECT count(*) FROM MachineJournal WHERE state = 'calling'");
  return calling.step() && calling.integer(0) > 0;
}

// A click as the control's own event, whether the control is on or off.
void click(wxWindow* control) { platform::sendButtonClick(*control); }

// A click of the mouse on the control, through the X server, as the cashier's.
void clickOnScreen(MainWindowTest& test, wxWindow& control) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(control.GetScreenRect().GetPosition() + wxPoint(5, 5));
  test.runFor(50);
  mouse.MouseClick();
  test.runFor(50);
}

// A barcode reader: the cashier clicks the barcode field, then the reader types the ticket and
// Enter, through the X server.
void scanOnScreen(MainWindowTest& test, wxWindow& field, const std::string& barcode) {
  clickOnScreen(test, field);
  wxUIActionSimulator keys;
  keys.Text(barcode.c_str());
  keys.Char(WXK_RETURN);
  test.runFor(100);
}

// The one message a test expects, answered with its button a while after it shows: time for a
// close to come beneath it.
class LateAnswer {
 public:
  explicit LateAnswer(frmTessivane* window) : window_(window) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      openWhenAnswered_ = window_;
      DialogAnswer::Button(1).steps(*shown_);
    });
  }

  DialogAnswer answer() {
    return DialogAnswer::Doing([this](monitor::TessivaneDialog& message) {
      shown_ = &message;
      timer_.StartOnce(500);
    });
  }
  bool answered() const { return shown_ && !timer_.IsRunning(); }
  /// The main window was still open when the message was answered.
  bool openWhenAnswered() const { return openWhenAnswered_; }

 private:
  wxWeakRef<frmTessivane> window_;
  monitor::TessivaneDialog* shown_ = nullptr;
  bool openWhenAnswered_ = false;
  wxTimer timer_;
};

// Answers the message box as a cashier does: once it shows, `meanwhile` runs from the box's loop,
// and once `ready` holds, the box is on and it stands in front (or it has not come there by a
// hang's deadline), the mouse clicks its button through the X server; how the program's windows
// were stacked then is noted. A click that has not reached the box by a hang's deadline is given
// up, and the button pressed.
class ClickOnTheBox {
 public:
  ClickOnTheBox() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
  }

  DialogAnswer once(std::function<void()> meanwhile, std::function<bool()> ready) {
    return DialogAnswer::Doing([this, meanwhile = std::move(meanwhile), ready = std::move(ready)](
                                   monitor::TessivaneDialog& box) {
      box_ = &dynamic_cast<frmMensaje&>(box);
      meanwhile_ = meanwhile;
      ready_ = ready;
      timer_.Start(50);
    });
  }
  /// The cashier's pointer goes to the box's button.
  void point() const { wxUIActionSimulator().MouseMove(buttonPoint()); }
  bool done() const { return done_; }
  /// The box stood in front of the program's other windows as the click came.
  bool inFront() const { return inFront_; }
  /// The program's other windows then, the lowest first.
  const std::vector<wxWindow*>& beneath() const { return beneath_; }
  /// The click answered the box.
  bool reached() const { return reached_; }

 private:
  using Clock = std::chrono::steady_clock;

  // From the box's own loop: the button's handler ends that loop only while it is the one running.
  void tick() {
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    if (!clicked_) {
      if (!ready_() || !box_->IsEnabled()) return;
      if (!readySince_) readySince_ = Clock::now();
      beneath_ = stackedWindows();
      inFront_ = !beneath_.empty() && beneath_.back() == box_;
      if (!inFront_ && Clock::now() - *readySince_ < kPatience) return;
      std::erase(beneath_, box_);
      point();
      wxUIActionSimulator().MouseClick();
      clicked_ = Clock::now();
    } else if (!box_) {
      reached_ = true;
      finish();
    } else if (Clock::now() - *clicked_ > kPatience) {
      box_->boton(1)->Press();
      finish();
    }
  }
  void finish() {
    timer_.Stop();
    done_ = true;
  }
  wxPoint buttonPoint() const { return box_->boton(1)->GetScreenRect().GetPosition() + wxPoint(10, 10); }

  static constexpr std::chrono::seconds kPatience = kWaitSeconds;
  wxTimer timer_;
  wxWeakRef<frmMensaje> box_;
  std::function<void()> meanwhile_;
  std::function<bool()> ready_;
  std::optional<Clock::time_point> readySince_;
  std::optional<Clock::time_point> clicked_;
  std::vector<wxWindow*> beneath_;
  bool inFront_ = false;
  bool reached_ = false;
  bool done_ = false;
};

}  // namespace

// The main window on a machine whose charges take a while, in AUTO.
class MachineGateWindowTest : public MainWindowTest {
 protected:
  MachineGateWindowTest() {
    during_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!action_ || !machineCalling()) return;
      const std::function<void()> action = std::move(action_);
      action_ = nullptr;
      action();
    });
  }

  void startInAuto() {
    writeSettings({"MODO=AUTO", "PREGUNTARCTO=0", "PREGUNTARANULAR=0"}, kBarcodeSettings);
    ScriptedDialogs balance({DialogAnswer::Button(1)});
    ASSERT_TRUE(start());
  }

  // The next charge runs until let go, however long the test takes to act meanwhile.
  void holdTheNextCharge() {
    std::filesystem::remove(go());
    script("Charge ok until=" + go().string());
  }
  void letTheChargeGo() { writeFile(go(), ""); }

  // Runs `action` once, from a timer's tick, while the machine is in a call.
  void duringTheCall(std::function<void()> action) {
    action_ = std::move(action);
    during_.Start(10);
  }
  bool fired() const { return !action_; }

  // Lets the window run until the queue is empty and no operation holds the machine.
  bool queueSettled() {
    return runUntil([this] { return rows("SELECT count(*) FROM Cola") == Rows{{"0"}} && !machineGate().busy(); });
  }

  Rows unsettledJournal() { return rows("SELECT operation, state FROM MachineJournal WHERE state <> 'resolved'"); }

  std::string statusLine() { return window->controls().get<wxStaticText>("lbEstado")->GetLabelText().utf8_string(); }

  // An answer to a box that first has the window manager ask the main window to close, while the
  // box is open, then leaves the box as `leave` does.
  DialogAnswer closeThen(DialogAnswer leave) {
    return DialogAnswer::Doing([this, leave = std::move(leave)](monitor::TessivaneDialog& box) {
      closing_ = window;
      sendWindowManagerClose(*window);
      leave.steps(box);
    });
  }
  // Runs until the window the window manager asked to close has gone.
  bool closedByTheWindowManager() {
    if (!runUntil([this] { return closing_ && !*closing_; })) return false;
    window = nullptr;
    return true;
  }

  // Closes the window while the one message `late` answers is still to show, and runs until the
  // window has gone and the message is answered: the message's text, empty when that did not come.
  std::string closeBeforeTheMessage(const LateAnswer& late, const ScriptedDialogs& dialogs) {
    const wxWeakRef<frmTessivane> open(window);
    window->Close();
    if (!runUntil([&] { return !open && late.answered(); })) return "";
    window = nullptr;
    return dialogs.seen().size() == 1 ? dialogs.seen()[0].text : "";
  }

 private:
  std::filesystem::path go() const { return folders.root() / "go"; }

  std::function<void()> action_;
  wxTimer during_;
  std::optional<wxWeakRef<frmTessivane>> closing_;
};

namespace {

struct EntryPoint {
  std::string what;
  std::function<void(frmTessivane&)> fire;
  Rows charged;  // Procesados once the queue is empty: id1, estado
  std::vector<std::string> asked = {};  // the titles of the questions it leads to, each answered Cancel
};

const Rows kOnlyTheCharge{{"T1", "OK"}};

std::vector<EntryPoint> entryPoints() {
  std::vector<EntryPoint> entries{
      {"queue tick", [](frmTessivane& window) { window.timerCola_Timer(); }, kOnlyTheCharge},
      {"Enviar", [](frmTessivane& window) { window.grdQZ_Click(1, queueGrid::kSendColumn); }, kOnlyTheCharge},
      {"Anular", [](frmTessivane& window) { window.grdQZ_Click(1, queueGrid::kCancelColumn); }, kOnlyTheCharge},
      {"barcode Enter",
       [](frmTessivane& window) {
         window.controls().get<wxTextCtrl>("TextIni")->ChangeValue("0012340012507");
         window.TextIni_Enter();
       },
       {{"T1", "OK"}, {"001234", "OK"}}},
      {"access button",
       [](frmTessivane& window) { window.cobroManual("VENTA", ManualChargeOrigin::AccessButton); },
       kOnlyTheCharge},
      {"mode button", [](frmTessivane& window) { click(window.controls().find("btnModo", 1)); }, kOnlyTheCharge},
      {"close button", [](frmTessivane& window) { click(window.controls().find("btnW", 1)); }, kOnlyTheCharge,
       {"Monitor - Cerrar aplicativo"}},
      {"minimise button", [](frmTessivane& window) { click(window.controls().find("btnW", 0)); }, kOnlyTheCharge},
  };
  // Every action button: the cashier's operations, connect and disconnect, the registers, the
  // cash box, the password and the settings.
  for (const int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
    entries.push_back({"boton " + std::to_string(index),
                       [index](frmTessivane& window) { window.boton_Click(index); }, kOnlyTheCharge});
  }
  return entries;
}

}  // namespace

TEST_F(MachineGateWindowTest, EveryWayInDuringASlowChargeLeavesTheMachineToIt) {
  startInAuto();
  for (const EntryPoint& entry : entryPoints()) {
    SCOPED_TRACE(entry.what);
    modQZ::ConexionBD().execute("DELETE FROM Procesados");
    const std::size_t callsBefore = programMachine.ledgerOperations().size();
    holdTheNextCharge();
    ScriptedDialogs questions(std::vector<DialogAnswer>(entry.asked.size(), DialogAnswer::Button(2)));
    duringTheCall([this, &entry] {
      // Let go from the event loop: also from a loop of the entry's own, should it wait in one.
      wxTheApp->CallAfter([this] { letTheChargeGo(); });
      entry.fire(*window);
    });
    queueOrder(1250, "T1");
    ASSERT_TRUE(queueSettled());
    EXPECT_TRUE(fired());
    std::vector<std::string> asked;
    for (const SeenDialog& question : questions.seen()) asked.push_back(question.title);
    EXPECT_EQ(asked, entry.asked);
    const std::vector<std::string> calls = programMachine.ledgerOperations();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
              std::vector<std::string>(entry.charged.size(), "Charge"));
    EXPECT_EQ(rows("SELECT id1, estado FROM Procesados ORDER BY idQZ"), entry.charged);
    EXPECT_EQ(unsettledJournal(), Rows{});
    EXPECT_EQ(GlobalVars::configuracio().qzModo, "AUTO");
    EXPECT_FALSE(window->estaBloqueada());
    EXPECT_FALSE(window->agrupando());
  }
}

// Conectar and Desconectar read the machine's levels: the queue waits meanwhile, and the
// orders that waited are charged once the link is up, each once, with no incident.
TEST_F(MachineGateWindowTest, ConnectingWithOrdersWaitingInAutoChargesEachOnceAfterTheBalanceCheck) {
  startInAuto();
  window->boton_Click(6);
  ASSERT_FALSE(window->Conectado());
  queueOrder(1250, "K1");
  queueOrder(800, "K2");
  runFor(100);
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"2"}})) << "nothing is charged while disconnected";
  script("GetLevels ok delay_ms=300");
  script("GetLevels ok delay_ms=300");
  window->boton_Click(7);
  EXPECT_TRUE(window->Conectado());
  ASSERT_TRUE(queueSettled());
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados ORDER BY idQZ"), (Rows{{"K1", "OK"}, {"K2", "OK"}}));
  EXPECT_EQ(unsettledJournal(), Rows{});

  queueOrder(500, "K3");
  script("GetLevels ok delay_ms=300");
  window->boton_Click(6);  // before any pass has seen K3
  EXPECT_FALSE(window->Conectado());
  runFor(100);
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"K3"}}));
  EXPECT_EQ(rows("SELECT count(*) FROM Procesados WHERE estado <> 'OK'"), (Rows{{"0"}}));
  EXPECT_EQ(unsettledJournal(), Rows{});
}

// The scan's one-second wait needs no loop of its own, so a charge that AUTO starts within it
// takes its time; a close asked during the charge ends the window once it is recorded.
TEST_F(MachineGateWindowTest, AScanInAutoWhoseChargeIsSlowThenACloseDuringItEndsTheWindowAfterTheRecord) {
  startInAuto();
  holdTheNextCharge();
  const wxWeakRef<frmTessivane> open(window);
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  bool openAfterTheClose = false;
  bool fieldEmptiedDuringTheCharge = false;
  duringTheCall([&] {
    runUntil([&] { return field->GetValue().empty(); });
    fieldEmptiedDuringTheCharge = field->GetValue().empty() && machineCalling();
    window->Close();
    openAfterTheClose = open;
    letTheChargeGo();
  });
  field->ChangeValue("0012340012507");
  window->TextIni_Enter();
  EXPECT_EQ(field->GetValue(), "0012340012507") << "kept for the wait";
  ASSERT_TRUE(runUntil([&] { return !open; }));
  window = nullptr;
  EXPECT_TRUE(fieldEmptiedDuringTheCharge);
  EXPECT_TRUE(openAfterTheClose) << "the close waits for the call";
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"001234", "OK"}}));
  EXPECT_EQ(unsettledJournal(), Rows{});
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", ""), "0");
}

// A close asked during a charge whose booking brings a message waits for the message too: the
// message is the window's child, and the window ends once it is answered, never beneath it.
TEST_F(MachineGateWindowTest, ACloseDuringAChargeWhoseMessageComesAfterItEndsTheWindowOnceTheMessageIsAnswered) {
  startInAuto();
  holdTheNextCharge();
  const wxWeakRef<frmTessivane> open(window);
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  LateAnswer late(window);
  ScriptedDialogs dialogs({late.answer()});
  duringTheCall([&] {
    scanOnScreen(*this, *field, "0012340012507");
    runUntil([&] { return rows("SELECT count(*) FROM Cola WHERE id1 = '001234'") == Rows{{"1"}}; });
    runUntil([&] { return field->GetValue().empty(); });
    scanOnScreen(*this, *field, "0012340012507");  // already queued: told once the charge is booked
    window->Close();
    letTheChargeGo();
  });
  queueOrder(1250, "T1");
  ASSERT_TRUE(runUntil([&] { return !open; }));
  window = nullptr;
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen()[0].text, "Este ticket ya está en la cola de cobro: 001234");
  EXPECT_TRUE(late.openWhenAnswered()) << "the window waited for its message";
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"T1", "OK"}}));
  EXPECT_EQ(unsettledJournal(), Rows{});
}

// A message kept while the machine was waited for shows once the wait is over; a close that
// comes before it shows waits for it as for a message open: the window ends once it is answered.
TEST_F(MachineGateWindowTest, ACloseThatComesBeforeAKeptMessageShowsEndsTheWindowOnceItIsAnswered) {
  startInAuto();
  LateAnswer late(window);
  ScriptedDialogs dialogs({late.answer()});
  {
    const std::shared_ptr<void> wait = monitor::MessageTurn::hold();
    modQZ::Mensaje("Ticket no añadido", "Este ticket ya está en la cola de cobro: 001234", 0);
  }
  EXPECT_EQ(closeBeforeTheMessage(late, dialogs), "Este ticket ya está en la cola de cobro: 001234");
  EXPECT_TRUE(late.openWhenAnswered()) << "the window waited for the message";
}

// The window manager's close that comes while a box is open over the main window is carried out
// once the box is answered: the toolkit drops a close asked beneath a modal box, and GTK lets
// none past the box's hold on the input. A notice the queue raised, the settings window, the
// start's balance message.
TEST_F(MachineGateWindowTest, AWindowManagersCloseOverTheRefundNoticeEndsTheWindowOnceTheRefundIsBooked) {
  startInAuto();
  ScriptedDialogs dialogs({closeThen(DialogAnswer::Button(1))});
  queueOrder(-400, "R1");
  ASSERT_TRUE(closedByTheWindowManager());
  EXPECT_EQ(dialogs.seen().at(0).title, "Monitor - Abono pendiente");
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"R1", "OK"}}));
}

TEST_F(MachineGateWindowTest, AWindowManagersCloseOverTheSettingsWindowEndsTheWindowOnceItIsLeft) {
  startInAuto();
  ScriptedDialogs dialogs({closeThen(DialogAnswer::Press("btnW", 1)), DialogAnswer::Button(6)});  // leaves unsaved
  window->boton_Click(12);
  ASSERT_TRUE(closedByTheWindowManager());
  EXPECT_EQ(dialogs.seen().at(0).form, "frmCfgMonitor");
}

TEST_F(MachineGateWindowTest, AWindowManagersCloseOverTheStartsBalanceMessageEndsTheWindowOnceItIsAnswered) {
  writeSettings({"MODO=AUTO"});
  ScriptedDialogs dialogs({closeThen(DialogAnswer::Button(1))});
  ASSERT_TRUE(start());
  ASSERT_TRUE(closedByTheWindowManager());
  EXPECT_EQ(dialogs.seen().at(0).title, "Monitor - Inicialización");
}

// The window manager's close, then a click on the close button before the window has gone: the
// window that closes takes no more clicks, so no question opens over it to be freed beneath.
TEST_F(MachineGateWindowTest, AClickOnTheCloseButtonOfAWindowThatIsClosingAsksNothing) {
  startInAuto();
  const ScriptedDialogs dialogs;  // a question would be beyond it
  const wxWeakRef<frmTessivane> open(window);
  runFor(50);  // the queue's first pass, in a running loop: the mouse's maker runs the events
  wxUIActionSimulator mouse;
  mouse.MouseMove(window->controls().find("btnW", 1)->GetScreenRect().GetPosition() + wxPoint(5, 5));
  runFor(50);
  window->Close();
  mouse.MouseClick();
  ASSERT_TRUE(runUntil([&] { return !open; }));
  window = nullptr;
  runFor(1000);  // time for a question that should not come
  EXPECT_TRUE(dialogs.seen().empty());
}

// A box open over the main window stays above it and takes the cashier's click, through the X
// server, while a till's order waits beneath it: the queue charges nothing meanwhile, and charges
// the order once the box is answered.
TEST_F(MachineGateWindowTest, ABoxStaysAboveTheMainWindowAndTheOrderBeneathItIsChargedOnceItIsAnswered) {
  startInAuto();
  runFor(100);  // the queue's first passes
  clickOnScreen(*this, *window->controls().find("TextIni"));
  const RestackCount mainWindowRestacks(*window);
  ClickOnTheBox click;
  std::chrono::steady_clock::time_point queued;
  std::vector<std::string> ledgerAtTheClick{"not clicked"};
  // The cashier comes to the box a while after the order: time for a charge that should not come.
  ScriptedDialogs dialogs({click.once(
      [&] {
        queueOrder(1250, "T1");
        queued = std::chrono::steady_clock::now();
      },
      [&] {
        ledgerAtTheClick = programMachine.ledger();
        return std::chrono::steady_clock::now() - queued > std::chrono::seconds(1);
      })});
  window->avisar("Error en la cola de cobros", "La cola no se puede leer");
  ASSERT_TRUE(runUntil([&] { return click.done(); }));
  EXPECT_EQ(mainWindowRestacks.count(), 0) << "the main window never came over the box";
  EXPECT_TRUE(click.inFront());
  EXPECT_EQ(click.beneath(), std::vector<wxWindow*>{window});
  EXPECT_TRUE(click.reached()) << "the click on the box's button reached it";
  EXPECT_EQ(ledgerAtTheClick, std::vector<std::string>{}) << "nothing charged while the box waited";
  ASSERT_TRUE(queueSettled());
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados"), (Rows{{"T1", "OK"}}));
}

// Whatever brings a window of the program forward while boxes are open over it, the boxes come
// back over it in their order, and the box in front takes the cashier's click: without a window
// manager nothing else restacks them. The main window called to the front (as a copy started
// later calls it); with the settings window open and a box over it, a field of the settings
// window given the keyboard, or the main window raised by another program.
TEST_F(MachineGateWindowTest, BoxesComeBackAboveWhicheverWindowOfTheProgramComesForward) {
  struct Case {
    const char* what;
    bool overTheSettings;
    std::function<void(frmTessivane& window, monitor::TessivaneDialog* settings)> bringForward;
  };
  const Case cases[] = {
      {"the main window called to the front", false, [](frmTessivane& window, auto) { window.Raise(); }},
      {"a field of the settings window given the keyboard", true,
       [](frmTessivane&, monitor::TessivaneDialog* settings) { settings->controls().find("tbCfg", 0)->SetFocus(); }},
      {"the main window raised by another program", true,
       [](frmTessivane& window, auto) { raiseFromAnotherProgram(window); }},
  };
  startInAuto();
  for (const Case& test : cases) {
    ClickOnTheBox click;
    monitor::TessivaneDialog* settings = nullptr;
    const DialogAnswer clickAfterwards = click.once([&] { test.bringForward(*window, settings); }, [] { return true; });
    ScriptedDialogs dialogs;
    if (test.overTheSettings) {
      dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& shown) {
        settings = &shown;
        modQZ::Mensaje("Aviso", "Un mensaje abierto", 0);
        shown.controls().get<ZezurEvIveza>("btnW", 1)->Press();
      }));
      dialogs.then(clickAfterwards);
      dialogs.then(DialogAnswer::Button(6));  // "¿Desea guardar los cambios?": leaves unsaved
      window->boton_Click(12);
    } else {
      dialogs.then(clickAfterwards);
      modQZ::Mensaje("Aviso", "Un mensaje abierto", 0);
    }
    std::vector<wxWindow*> blocked{window};
    if (settings) blocked.push_back(settings);
    ASSERT_TRUE(runUntil([&] { return click.done(); })) << test.what;
    EXPECT_TRUE(click.inFront()) << test.what;
    EXPECT_EQ(click.beneath(), blocked) << test.what;
    EXPECT_TRUE(click.reached()) << test.what << ": the click on the box's button reached it";
  }
}

// A notice the queue raised shows from the event loop; a close that comes before it shows ends
// the window, and the notice then shows over no window that is going, so the window's end does
// not take the box away while it is read: it is answered as any other.
TEST_F(MachineGateWindowTest, ANoticeRaisedJustBeforeACloseIsShownAndAnsweredAfterTheWindowWent) {
  startInAuto();
  LateAnswer late(window);
  ScriptedDialogs dialogs({late.answer()});
  window->avisar("Error en la cola de cobros", "La cola no se puede leer");
  EXPECT_EQ(closeBeforeTheMessage(late, dialogs), "La cola no se puede leer");
  EXPECT_FALSE(late.openWhenAnswered()) << "the window closed as asked";
}

// A reader's scan during a charge reaches the barcode field: the ticket is queued at once and
// charged after the running call; the same ticket scanned again meanwhile is told, not queued,
// once the running call is booked: its message does not keep the booking waiting.
TEST_F(MachineGateWindowTest, ATicketScannedDuringASlowChargeIsQueuedAndChargedAfterIt) {
  startInAuto();
  holdTheNextCharge();
  auto* field = window->controls().get<wxTextCtrl>("TextIni");
  Rows bookedWhenTold;
  monitor::TessivaneDialog* told = nullptr;
  wxTimer accept;  // Aceptar once the box is on: the next order's charge may keep it off a while
  accept.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!told->IsEnabled()) return;
    accept.Stop();
    DialogAnswer::Button(1).steps(*told);
  });
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](monitor::TessivaneDialog& message) {
    bookedWhenTold = rows("SELECT id1, estado FROM Procesados ORDER BY idQZ");
    told = &message;
    accept.Start(50);
  })});
  Rows queuedDuringTheCharge;
  bool toldDuringTheCharge = true;
  duringTheCall([&] {
    scanOnScreen(*this, *field, "0012340012507");
    runUntil([&] { return rows("SELECT count(*) FROM Cola WHERE id1 = '001234'") == Rows{{"1"}}; });
    queuedDuringTheCharge = rows("SELECT id1 FROM Cola ORDER BY idQZ");
    runUntil([&] { return field->GetValue().empty(); });
    scanOnScreen(*this, *field, "0012340012507");
    runUntil([&] { return !dialogs.seen().empty(); }, 1000);  // time for a message that should not come
    toldDuringTheCharge = !dialogs.seen().empty();
    letTheChargeGo();
  });
  queueOrder(1250, "T1");
  ASSERT_TRUE(queueSettled());
  ASSERT_TRUE(runUntil([&] { return !dialogs.seen().empty(); }));
  EXPECT_EQ(queuedDuringTheCharge, (Rows{{"T1"}, {"001234"}}));
  EXPECT_FALSE(toldDuringTheCharge);
  ASSERT_FALSE(bookedWhenTold.empty());
  EXPECT_EQ(bookedWhenTold[0], (std::vector<std::string>{"T1", "OK"}));
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Ticket no añadido");
  EXPECT_EQ(dialogs.seen()[0].text, "Este ticket ya está en la cola de cobro: 001234");
  EXPECT_EQ(rows("SELECT id1, estado FROM Procesados ORDER BY idQZ"), (Rows{{"T1", "OK"}, {"001234", "OK"}}));
  EXPECT_EQ(programMachine.ledgerOperations(), (std::vector<std::string>{"Charge", "Charge"}));
  EXPECT_EQ(unsettledJournal(), Rows{});
}

// The close button during a charge is kept: its question comes once the charge is recorded, once
// however often it was clicked, and nothing is charged while it waits; Cancel goes on, Aceptar
// ends the window.
TEST_F(MachineGateWindowTest, TheCloseButtonDuringASlowChargeAsksOnceTheChargeIsRecorded) {
  startInAuto();
  const wxWeakRef<frmTessivane> open(window);
  for (const int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    const std::string order = "C" + std::to_string(answer);
    Rows recordedAtTheQuestion;
    bool callingAtTheQuestion = true;
    ScriptedDialogs dialogs({DialogAnswer::Doing([&](monitor::TessivaneDialog& question) {
      recordedAtTheQuestion = rows("SELECT id1, estado FROM Procesados WHERE id1 = '" + order + "'");
      callingAtTheQuestion = machineCalling() || !unsettledJournal().empty();
      queueOrder(700, "N" + order);  // arrives while the question waits
      runFor(200);
      DialogAnswer::Button(answer).steps(question);
    })});
    bool askedDuringTheCharge = true;
    holdTheNextCharge();
    duringTheCall([&] {
      clickOnScreen(*this, *window->controls().find("btnW", 1));
      clickOnScreen(*this, *window->controls().find("btnW", 1));
      runFor(200);
      askedDuringTheCharge = !dialogs.seen().empty();
      letTheChargeGo();
    });
    queueOrder(1250, order);
    ASSERT_TRUE(runUntil([&] { return !dialogs.seen().empty(); }));
    EXPECT_FALSE(askedDuringTheCharge);
    EXPECT_EQ(recordedAtTheQuestion, (Rows{{order, "OK"}}));
    EXPECT_FALSE(callingAtTheQuestion);
    EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Cerrar aplicativo");
    if (answer == 2) {
      ASSERT_TRUE(queueSettled());
      EXPECT_TRUE(open);
      EXPECT_EQ(dialogs.seen().size(), 1u);
      EXPECT_EQ(rows("SELECT id1 FROM Procesados ORDER BY idQZ"), (Rows{{order}, {"N" + order}}));
    } else {
      ASSERT_TRUE(runUntil([&] { return !open; }));
      window = nullptr;
      EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"N" + order}})) << "nothing was charged after the question";
    }
  }
  EXPECT_EQ(unsettledJournal(), Rows{});
}

namespace {

// A box that waits for the cashier's answer over the main window, and how it came.
struct WaitingBox {
  const char* what;
  std::function<void(frmTessivane&)> open;
};

const WaitingBox kWaitingBoxes[] = {
    {"a notice the queue raised",
     [](frmTessivane& window) { window.avisar("Error en la cola de cobros", "La cola no se puede leer"); }},
    {"a message kept during a machine call",
     [](frmTessivane&) {
       const std::shared_ptr<void> wait = monitor::MessageTurn::hold();
       modQZ::Mensaje("Ticket no añadido", "Este ticket ya está en la cola de cobro: 001234", 0);
     }},
    {"a message opened over the main window", [](frmTessivane&) { modQZ::Mensaje("Aviso", "Un mensaje abierto", 0); }},
};

// What a till sends while the box waits, and the mode the queue is in.
struct OrderMeanwhile {
  const char* what;
  int modeButton;  // 0 AUTO, 2 SEMI
  std::int64_t amount;
  std::vector<std::string> boxesAfter;  // the titles of the boxes the pass opens once it goes on
};

const OrderMeanwhile kOrdersMeanwhile[] = {
    {"a sale in AUTO", 0, 1250, {}},
    {"a sale in SEMI", 2, 1250, {}},
    {"a refund in AUTO", 0, -400, {"Monitor - Abono pendiente"}},
};

}  // namespace

// While a box waits for the cashier's answer, no pass starts a machine call or opens a box over
// it, in AUTO or SEMI, whatever box it is and however it came: a till's order that arrives
// meanwhile is queued and waits, and the status line says the charges wait for the box (it was
// blank, the mode reading "Automático"); once the box is answered, the pass goes on with it (a
// sale charged, a refund's notice shown, then paid on its Aceptar) and the line is blank again.
TEST_F(MachineGateWindowTest, NoPassCallsTheMachineOrOpensABoxWhileABoxWaitsForItsAnswer) {
  startInAuto();
  for (const WaitingBox& box : kWaitingBoxes) {
    for (const OrderMeanwhile& order : kOrdersMeanwhile) {
      SCOPED_TRACE(std::string(box.what) + ", " + order.what);
      click(window->controls().find("btnModo", order.modeButton));
      const std::vector<std::string> ledgerBefore = programMachine.ledger();
      const std::string ticket = std::string("W") + std::to_string(programMachine.ledger().size());
      std::size_t boxesWhileItWaited = 0;
      std::vector<std::string> ledgerWhileItWaited;
      Rows queuedWhileItWaited;
      std::string statusWhileItWaited;
      ScriptedDialogs dialogs;
      dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& shown) {
        queueOrder(order.amount, ticket);
        // Time for a pass's call or box that should not come.
        runUntil([&] { return dialogs.seen().size() > 1 || programMachine.ledger() != ledgerBefore; }, 1000);
        boxesWhileItWaited = dialogs.seen().size();
        ledgerWhileItWaited = programMachine.ledger();
        queuedWhileItWaited = rows("SELECT id1 FROM Cola");
        statusWhileItWaited = statusLine();
        DialogAnswer::Button(1).steps(shown);
      }));
      for (std::size_t more = 0; more < order.boxesAfter.size(); ++more) dialogs.then(DialogAnswer::Button(1));
      box.open(*window);
      ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
      ASSERT_TRUE(queueSettled());
      EXPECT_EQ(boxesWhileItWaited, 1u);
      EXPECT_EQ(ledgerWhileItWaited, ledgerBefore);
      EXPECT_EQ(queuedWhileItWaited, (Rows{{ticket}}));
      EXPECT_EQ(statusWhileItWaited, "Los cobros esperan a que se responda el mensaje abierto");
      EXPECT_EQ(statusLine(), "") << "once it is answered";
      std::vector<std::string> boxesAfter;
      for (std::size_t shown = 1; shown < dialogs.seen().size(); ++shown) boxesAfter.push_back(dialogs.seen()[shown].title);
      EXPECT_EQ(boxesAfter, order.boxesAfter);
      EXPECT_EQ(rows("SELECT estado FROM Procesados WHERE id1 = '" + ticket + "'"), (Rows{{"OK"}}));
      EXPECT_EQ(programMachine.ledger().size(), ledgerBefore.size() + 1);
    }
  }
  EXPECT_EQ(unsettledJournal(), Rows{});
  EXPECT_EQ(programMachine.reconciliation(databaseFile()), "");
}

namespace {

// The mode a jam meets, and what the window shows once its box is answered.
struct JamMeets {
  const char* mode;                                  // the settings' MODO
  std::vector<std::vector<std::string>> charged;  // Procesados' OK rows once the passes went on
  const char* modeAfter;
  const char* statusAfter;                           // the status line
};

const JamMeets kJamsMeet[] = {
    {"AUTO", {{"V2"}, {"V3"}}, "AUTO", ""},
    {"SEMI", {}, "MANUAL", "Última operación no completada. Cambiado a modo MANUAL"},
};

void PrintTo(const JamMeets& jam, std::ostream* out) { *out << jam.mode; }

}  // namespace

class JamTest : public MachineGateWindowTest, public testing::WithParamInterface<JamMeets> {};

// A till's sale V1 of 1.00 charged by the pass: the machine takes 20.00 and jams. The jam's box
// opens alone and, while it waits, no pass sends anything; V2 of 5.00 comes meanwhile. Once the
// box is answered V1's 19.00 of change waits for the cashier's Enviar, which its row tells: no box
// asks of its payout, and in AUTO the pass charges V2 behind it. SEMI, turned to MANUAL by the
// jam, says so in the status line. Enviar on V1, its payout declined by Return, cancels nothing:
// the mode and the status line stay; "Automático" asks nothing of V1 either; Enviar, Aceptar
// clicked, pays the 19.00 once. (Before, the AUTO pass asked "Pago del cambio debido" at once;
// declined, MANUAL with "Última operación cancelada", V2 waiting, and asked again at
// "Automático"; SEMI's status line went blank in MANUAL.)
TEST_P(JamTest, AJamsChangeOwedWaitsForEnviarAndThePassGoesOnWithTheOthers) {
  const JamMeets& jam = GetParam();
  writeSettings({std::string("MODO=") + jam.mode}, kBarcodeSettings);
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});  // a first start's balance
  ASSERT_TRUE(start());
  script("Charge error code=12 paidIn=2000 text=Atasco");
  std::size_t boxesWhileTheJamWaited = 0;
  std::size_t callsWhileTheJamWaited = 0;
  dialogs.then(DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
    queueOrder(500, "V2");
    // Time for a pass's call or box that should not come.
    runUntil([&] { return dialogs.seen().size() > 2 || programMachine.ledger().size() > 1; }, 1000);
    boxesWhileTheJamWaited = dialogs.seen().size();
    callsWhileTheJamWaited = programMachine.ledger().size();
    DialogAnswer::Button(1).steps(box);
  }));
  const std::int32_t owing = queueOrder(100, "V1");
  ASSERT_TRUE(runUntil([&] { return dialogs.waiting() == 0; }));
  queueOrder(700, "V3");  // once the passes went on
  const auto charged = [this] { return rows("SELECT id1 FROM Procesados WHERE estado = 'OK' ORDER BY idQZ"); };
  // A box asked of V1's payout ends the wait too.
  ASSERT_TRUE(runUntil([&] {
    return dialogs.seen().size() > 2 || (!machineGate().busy() && charged() == jam.charged &&
                                         window->filasGrid() - 1 == std::stoi(rows("SELECT count(*) FROM Cola")[0][0]));
  }));
  EXPECT_EQ(boxesWhileTheJamWaited, 2u) << "no box over the jam's";
  EXPECT_EQ(callsWhileTheJamWaited, 1u) << "no call while the jam's box waited";
  ASSERT_EQ(dialogs.seen().size(), 2u) << "no box asked of V1's payout";
  EXPECT_EQ(dialogs.seen()[1].title, "Monitor - Error de Morvantile");
  EXPECT_EQ(rows("SELECT creditoError FROM Cola WHERE idQZ = " + std::to_string(owing)), (Rows{{"2000"}}));
  EXPECT_EQ(mode.mode(), jam.modeAfter);
  EXPECT_EQ(statusLine(), jam.statusAfter);

  dialogs.then(DialogAnswer::Doing([](monitor::TessivaneDialog& box) { pressKey(box, WXK_RETURN); }));
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_EQ(dialogs.seen().size(), 3u);
  EXPECT_EQ(dialogs.seen()[2].title, "Monitor - Pago del cambio debido");
  EXPECT_EQ(mode.mode(), jam.modeAfter) << "the payout declined";
  EXPECT_EQ(statusLine(), jam.statusAfter) << "the payout declined";

  click(window->controls().find("btnModo", 0));  // Automático
  queueOrder(900, "V4");
  ASSERT_TRUE(runUntil([&] { return dialogs.seen().size() > 3 || charged() == Rows{{"V2"}, {"V3"}, {"V4"}}; }));
  ASSERT_EQ(dialogs.seen().size(), 3u) << "nothing asked of V1 at Automático";

  dialogs.then(DialogAnswer::Button(modTessivane::kPayoutAccepted));
  window->grdQZ_Click(1, queueGrid::kSendColumn);
  ASSERT_TRUE(queueSettled());
  const std::vector<std::string> ledger = programMachine.ledger();
  ASSERT_FALSE(ledger.empty());
  EXPECT_NE(ledger.back().find("Charge amount=-1900 paidIn=0 paidOut=1900 ok=1"), std::string::npos) << ledger.back();
  EXPECT_EQ(unsettledJournal(), Rows{});
  EXPECT_EQ(programMachine.reconciliation(databaseFile(), {{"V1", 100}, {"V2", 500}, {"V3", 700}, {"V4", 900}}), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, JamTest, testing::ValuesIn(kJamsMeet),
                         [](const testing::TestParamInfo<JamMeets>& info) { return std::string(info.param.mode); });

// The window manager's close while the jam's box waits ends the window once the box is answered,
// with no pass between: the payout question never opens, the machine is called no more, and the
// 19.00 owed stays on the order for the next start.
TEST_F(MachineGateWindowTest, AWindowManagersCloseOverTheJamsBoxEndsTheWindowOnceItIsAnsweredWithNothingMore) {
  startInAuto();
  script("Charge error code=12 paidIn=2000 text=Atasco");
  ScriptedDialogs dialogs({closeThen(DialogAnswer::Doing([&](monitor::TessivaneDialog& box) {
    // Time for a pass's call or box that should not come.
    runUntil([&] { return dialogs.seen().size() > 1 || programMachine.ledger().size() > 1; }, 1000);
    DialogAnswer::Button(1).steps(box);
  }))});
  queueOrder(100, "V1");
  ASSERT_TRUE(closedByTheWindowManager());
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_EQ(dialogs.seen()[0].title, "Monitor - Error de Morvantile");
  EXPECT_EQ(programMachine.ledger().size(), 1u);
  EXPECT_EQ(rows("SELECT id1, creditoError FROM Cola"), (Rows{{"V1", "2000"}}));
  EXPECT_EQ(unsettledJournal(), Rows{});
}

// While a grouped selection is open the queue stays paused and the machine's operations off,
// whatever runs meanwhile (here the registers, which pause and resume the window): AUTO
// pressed during the selection charges nothing until the group is charged.
TEST_F(MachineGateWindowTest, AGroupedSelectionKeepsTheQueuePausedAndTheOperationsOff) {
  writeSettings({"MODO=MANUAL", "PREGUNTARCTO=0"});
  queueOrder(1000, "T1");
  queueOrder(2000, "T2");
  queueOrder(500, "T3");
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  runFor(100);
  window->boton_Click(9);
  ASSERT_TRUE(window->agrupando());
  const auto operationsOff = [this] {
    for (const int index : {2, 3, 4, 8}) {
      if (window->controls().find("boton", index)->IsEnabled()) return false;
    }
    return window->controls().find("boton", 9)->IsEnabled();
  };
  EXPECT_TRUE(operationsOff());
  window->grdQZ_Click(1, 2);
  window->grdQZ_Click(2, 2);
  click(window->controls().find("btnModo", 0));  // AUTO
  dialogs.then(DialogAnswer::Button(1));          // "Esta ventana aún no está disponible"
  window->boton_Click(0);
  EXPECT_TRUE(operationsOff());
  EXPECT_TRUE(window->agrupando());
  runFor(300);
  EXPECT_EQ(programMachine.ledgerOperations(), std::vector<std::string>{}) << "the queue stayed paused";
  window->boton_Click(9);
  EXPECT_FALSE(window->agrupando());
  EXPECT_EQ(rows("SELECT id1, importeVenta, estado FROM Procesados WHERE estado = 'OK'"),
            (Rows{{"T1/A17 + T2/A17", "3000", "OK"}}));
  ASSERT_TRUE(queueSettled());
  EXPECT_EQ(programMachine.ledgerOperations(), (std::vector<std::string>{"Charge", "Charge"}))
      << "the group, then T3 in AUTO";
  EXPECT_TRUE(window->controls().find("boton", 2)->IsEnabled());
}

namespace {

// The cash-box window as the program installs it, in which the link drops.
class LinkDroppingCashBox : public CashBoxWindow {
 public:
  void MostrarModal() override {
    machineObject().Disconnect();
    if (MainWindowServices* mainWindow = installedService<MainWindowServices>()) mainWindow->setConectado(false);
  }
  void Recargar() override {}
};

}  // namespace

TEST_F(MachineGateWindowTest, AfterTheCashBoxTheLightAndTheButtonsFollowTheLink) {
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  ASSERT_TRUE(window->controls().find("ShapeOK")->IsShown() || window->controls().find("ShapeAlert")->IsShown());
  LinkDroppingCashBox cashBox;
  CashBoxWindow* previous = installService<CashBoxWindow>(&cashBox);
  window->boton_Click(1);
  installService<CashBoxWindow>(previous);
  EXPECT_TRUE(window->controls().find("ShapeCritico")->IsShown());
  EXPECT_FALSE(window->controls().find("ShapeOK")->IsShown());
  EXPECT_TRUE(window->controls().find("boton", 7)->IsShown());
  EXPECT_FALSE(window->controls().find("boton", 2)->IsEnabled());
}

TEST_F(MachineGateWindowTest, RightAfterTheMaximisingDoubleClickADragDoesNotMoveTheWindow) {
  writeSettings({"MODO=MANUAL"});
  ScriptedDialogs dialogs({DialogAnswer::Button(1)});
  ASSERT_TRUE(start());
  window->Move(40, 40);
  runFor(100);
  wxWindow* caption = window->controls().find("frameCab");
  const wxPoint start = caption->GetScreenPosition() + wxPoint(400, 20);
  const auto drag = [&] {
    wxUIActionSimulator mouse;
    mouse.MouseMove(start);
    runFor(50);
    mouse.MouseDown();
    runFor(50);
    mouse.MouseMove(start + wxPoint(60, 40));
    runFor(100);
    mouse.MouseUp();
    runFor(100);
  };
  wxUIActionSimulator().MouseMove(start);
  runFor(50);
  wxUIActionSimulator().MouseDblClick();
  runFor(100);
  ASSERT_TRUE(window->recienMaximizado());
  const wxPoint maximised = window->GetPosition();
  drag();
  EXPECT_EQ(window->GetPosition(), maximised);
  ASSERT_TRUE(runUntil([this] { return !window->recienMaximizado(); }));
}

// The last line of defence leaves nothing paused, set or open, and the queue in MANUAL.
TEST_F(MachineGateWindowTest, AfterAnUnhandledFailureTheWindowGoesBackToASafeState) {
  startInAuto();
  window->Bloquear();
  modQZ::MarcarActivo(true);
  modQZ::ConexionBD().begin();
  modQZ::ConexionBD().execute("INSERT INTO Cola (fecha, importe, id1) VALUES ('2025-01-31 14:00:00', 100, 'X')");
  window->recuperarTrasFallo();
  EXPECT_FALSE(window->estaBloqueada());
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", ""), "0");
  EXPECT_EQ(rows("SELECT count(*) FROM Cola"), (Rows{{"0"}})) << "the open transaction was rolled back";
  EXPECT_EQ(GlobalVars::configuracio().qzModo, "MANUAL");
  queueOrder(1250, "T1");
  runFor(300);
  EXPECT_EQ(rows("SELECT id1 FROM Cola"), (Rows{{"T1"}})) << "nothing is charged by itself";
}
