/*
 * Tests pnlCapacalera, the header bar of Plantilla: its layout, the close button with and without
 * a connection, dragging the window by the bar, and the manual button on each desktop in
 * kDesktops. The fixture builds a window whose screens are all bare ScreenPanels, so the bar
 * carries all the behaviour under test. It waits until the window is on screen before any input is
 * simulated. TearDown destroys the window unless the close button already queued it for deletion,
 * and it clears the two flags the connected close test sets.
 */
#include "suite/shell/pnlCapacalera.h"

#include <wx/app.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/ScreenPanel.h"
#include "tests/links/controller/ControllerFixture.h"
#include "tests/support/DesktopOpener.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/MessageBoxAnswers.h"
#include "tests/support/TestFolders.h"

namespace {

class HeaderBarTest : public ControllerTest {
 protected:
  void SetUp() override {
    // Every screen is a bare ScreenPanel, so the bar is tested without any real screen.
    window = new Plantilla([](Plantilla* main, ScreenId) { return new ScreenPanel(main); });
    window->ShowPanel(0, 0);
    window->Move(100, 100);
    window->Show();
    // wxUIActionSimulator acts on the real screen, so the window must be mapped before the drag
    // test moves the pointer.
    waitFor([this] { return window->IsShownOnScreen(); });
  }
  void TearDown() override {
    if (!closed()) window->Destroy();
    runPendingEvents();
    machineState.restartPending = machineState.settingsChanged = false;
  }
  // A window queued in wxPendingDelete was closed by the bar itself.
  bool closed() const { return wxPendingDelete.Member(window); }
  pnlCapacalera* bar() const { return window->header; }

  Plantilla* window = nullptr;
};

class ManualButtonTest : public HeaderBarTest, public testing::WithParamInterface<Desktop> {};

}  // namespace

TEST_F(HeaderBarTest, CarriesTheVersionAndFourButtonsAcrossTheTop) {
  EXPECT_EQ(bar()->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(bar()->GetSize(), wxSize(800, 80));
  EXPECT_EQ(bar()->VersionLabel()->GetLabelText(), "v.26.06.08");
  EXPECT_EQ(bar()->VersionLabel()->GetRect().GetRight(), 124) << "right-aligned on its box";
  // Four 48-pixel buttons at y 18, their left edges 55 pixels apart, from 556 to 721.
  const std::pair<QZButton*, int> buttons[] = {{bar()->KeyboardButton(), 556},
                                               {bar()->ManualButton(), 611},
                                               {bar()->MinimiseButton(), 666},
                                               {bar()->CloseButton(), 721}};
  for (const auto& [button, x] : buttons) {
    EXPECT_EQ(button->GetRect(), wxRect(x, 18, 48, 48)) << x;
    EXPECT_EQ(button->GetFaceColour(), window->theme.colour(Colour::Face)) << x;
    EXPECT_EQ(button->GetPressedColour(), window->theme.colour(Colour::FaceDark)) << x;
  }
}

TEST_F(HeaderBarTest, ClosingWithoutAConnectionClosesAtOnce) {
  sendClick(bar()->CloseButton());  // a message box would fail the test
  EXPECT_TRUE(closed());
}

TEST_F(HeaderBarTest, ClosingWhileConnectedEndsTheConnectionFirst) {
  connectLink();
  // With both flags set, closing asks the restart question.
  machineState.restartPending = machineState.settingsChanged = true;
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(bar()->CloseButton());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].title, "REINICIO MORVANTILE");
  // The frame is awaited because the double receives it on its own connection; it must also be the
  // last frame sent.
  ASSERT_TRUE(controller->waitForFrame("1|1"));
  EXPECT_EQ(controller->frames().back(), "1|1");
  EXPECT_FALSE(machineState.connected);
  EXPECT_TRUE(closed());
}

TEST_F(HeaderBarTest, ADragThatStartsOnTheBarMovesTheWindow) {
  const wxPoint start = window->GetPosition();
  wxUIActionSimulator pointer;
  pointer.MouseMove(bar()->ClientToScreen(wxPoint(300, 10)));
  runPendingEvents();
  pointer.MouseDown();
  runPendingEvents();
  EXPECT_TRUE(bar()->IsDragging());
  // The pointer moves by (40, 30) from where it was pressed, so the window must move by the same
  // offset.
  pointer.MouseMove(bar()->ClientToScreen(wxPoint(300, 10)) + wxPoint(40, 30));
  runPendingEvents();
  // Waited for, since the window manager may apply the move later.
  EXPECT_TRUE(waitFor([&] { return window->GetPosition() == start + wxPoint(40, 30); }))
      << window->GetPosition().x << "," << window->GetPosition().y;
  pointer.MouseUp();
  EXPECT_TRUE(waitFor([&] { return !bar()->IsDragging(); }));
}

TEST_F(HeaderBarTest, AMotionWithAButtonHeldThatDidNotStartOnTheBarMovesNothing) {
  const wxPoint start = window->GetPosition();
  // A motion with the left button down, but with no press on the bar before it, must not start a
  // drag.
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetEventObject(bar());
  motion.SetPosition(wxPoint(400, 40));
  motion.m_leftDown = true;
  bar()->GetEventHandler()->ProcessEvent(motion);
  EXPECT_EQ(window->GetPosition(), start);
  EXPECT_FALSE(bar()->IsDragging());
}

// The manual button hands the manuals' address to the desktop's opener. Where nothing opens it,
// or the opener fails (its failure line landed on the terminal, and nothing was shown), the
// technician is told so in the program's own message and language, naming what could not be
// opened; what the opener prints lands nowhere.
TEST_P(ManualButtonTest, TheManualsOpenOrTheTechnicianIsToldWhatCouldNotBeOpened) {
  const std::string address = "morvantile-manuales://manuals.morvantile.invalid/";
  // The button takes the address from this setting, which tests that the ini reaches it.
  writeFile(folders.programFolder() / "Orbanex.ini", "[settings]\nmanuals_url=" + address + "\n");
  const bool opens = GetParam().opens();
  // Only a failing opener leads to a box, which is answered with one Ok.
  ScriptedMessageBoxes boxes(opens ? std::vector<MessageBoxAnswer>{}
                                   : std::vector<MessageBoxAnswer>{MessageBoxAnswer::Ok()});
  std::string handed;
  std::string printed;
  {
    // The opener's scope closes before the checks, so the test reads what it handed over.
    const DesktopOpener opener(folders.root() / "desktop", GetParam().opener);
    // Stderr is captured so that the opener's failure line is shown not to reach the terminal.
    testing::internal::CaptureStderr();
    sendClick(bar()->ManualButton());
    EXPECT_TRUE(waitFor([&] { return opens ? !opener.opened().empty() : !boxes.seen().empty(); }));
    printed = testing::internal::GetCapturedStderr();
    handed = opener.opened();
  }
  runPendingEvents();
  EXPECT_EQ(printed.find(kOpenerFailureLine), std::string::npos) << printed;
  if (opens) {
    EXPECT_EQ(handed, address);
    EXPECT_TRUE(boxes.seen().empty()) << "nothing to tell";
    return;
  }
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].title, "MANUALES");
  EXPECT_EQ(boxes.seen()[0].text, "No se han podido abrir los manuales en el navegador:\n" + address);
  EXPECT_EQ(boxes.seen()[0].buttons, std::vector<wxString>{"ACEPTAR"});
}

// One instance for each desktop in kDesktops, named by desktopName.
INSTANTIATE_TEST_SUITE_P(Desktops, ManualButtonTest, testing::ValuesIn(kDesktops), desktopName);
