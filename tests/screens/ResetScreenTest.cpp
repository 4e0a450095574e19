/*
 * Tests the factory-reset screen. Its three options set the bits of a mask: logs 1, configuration
 * 2 and network 4. ACEPTAR asks a question, and only when it is answered does it send "85|mask". A
 * reset that includes the network closes the link and shows the start screen. A reset of logs
 * alone returns to the main menu. When the controller refuses, stays silent or closes, a notice is
 * shown and the screen stays. The fixture's TearDown clears the global machineState flags that one
 * test sets.
 */
#include "suite/controls/DrawLabel.h"
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlReset.h"
#include "tests/controls/OptionFace.h"
#include "tests/screens/ScreenFixture.h"

using namespace std::chrono_literals;

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

constexpr const char* kNotConfirmed = "El Morvantile no ha confirmado la restauración de los valores de fábrica.";

class ResetScreenTest : public ScreenTest {
 protected:
  void TearDown() override {
    // machineState is global. The flags set by the network-reset test must not carry over into
    // other tests.
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = false;
    ScreenTest::TearDown();
  }

  pnlReset* resetScreen() const { return static_cast<pnlReset*>(window->screen(ScreenId::Reset)); }

  /// Connects to a fresh double playing the machine and opens the reset screen from the main menu.
  void openResetScreen(const fakes::DoubleMachine& machine = scenario("mirta-torve")) {
    connectTo(machine);
    sendClick(mainMenu()->ResetButton());
    ASSERT_EQ(shownScreen(), static_cast<int>(ScreenId::Reset));
  }
  void choose(std::initializer_list<QZOption*> options) {
    for (QZOption* option : options) sendClick(option);
  }
  /// ACEPTAR, then the question answered with `answer`.
  std::vector<SeenMessageBox> accept(std::vector<MessageBoxAnswer> answers = {MessageBoxAnswer::Ok()}) {
    ScriptedMessageBoxes boxes(std::move(answers));
    sendClick(resetScreen()->AcceptButton());
    return boxes.seen();
  }
};

}  // namespace

TEST_F(ResetScreenTest, TheChosenPartsAreSentAsOneDigitAndDecideWhatFollows) {
  struct Row {
    const char* name;
    // Pointers to members let each row name its options before the screen exists. They are
    // resolved on whichever screen openResetScreen has just opened.
    std::vector<QZOption* (pnlReset::*)() const> options;
    const char* frame;
    ScreenId next;
    bool stillConnected;
  };
  // Configuration and network give 2+4 = 6, and all three give 7. Any reset that includes the
  // network ends on Inicial and disconnected, while logs alone returns to Principal still
  // connected.
  const Row rows[] = {
      {"logs", {&pnlReset::LogsOption}, "85|1", ScreenId::Principal, true},
      {"configuration and network", {&pnlReset::ConfigOption, &pnlReset::NetworkOption}, "85|6", ScreenId::Inicial,
       false},
      {"all", {&pnlReset::NetworkOption, &pnlReset::LogsOption, &pnlReset::ConfigOption}, "85|7", ScreenId::Inicial,
       false},
  };
  for (const Row& row : rows) {
    // Each row reconnects to a fresh double, because a network reset has already closed the
    // previous link.
    openResetScreen();
    EXPECT_EQ(utf8(resetScreen()->SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
    for (const auto option : row.options) sendClick((resetScreen()->*option)());
    const std::vector<SeenMessageBox> seen = accept();
    ASSERT_EQ(seen.size(), 1u) << row.name;
    EXPECT_EQ(utf8(seen[0].title), "RESTAURAR VALORES DE FÁBRICA");
    EXPECT_EQ(framesStartingWith("85"), std::vector<std::string>{row.frame}) << row.name;
    EXPECT_EQ(shownScreen(), static_cast<int>(row.next)) << row.name;
    EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Reset));
    EXPECT_EQ(machineState.connected, row.stillConnected) << row.name;
  }
}

TEST_F(ResetScreenTest, AcceptIsEnabledExactlyWhileAPartIsChosen) {
  openResetScreen();
  QZButton* accept = resetScreen()->AcceptButton();
  EXPECT_FALSE(accept->IsButtonEnabled());
  EXPECT_EQ(accept->GetFaceColour(), window->theme.colour(Colour::GreyDeep));
  choose({resetScreen()->NetworkOption()});
  EXPECT_TRUE(accept->IsButtonEnabled());
  EXPECT_EQ(accept->GetFaceColour(), window->theme.colour(Colour::Green));
  EXPECT_EQ(resetScreen()->FactoryResetMask(), 4);
  // Clicks toggle: logs adds 1 and network removes its 4, leaving 1.
  choose({resetScreen()->LogsOption(), resetScreen()->NetworkOption()});
  EXPECT_EQ(resetScreen()->FactoryResetMask(), 1);
  // A second click on logs clears it. The mask is then 0 and ACEPTAR is disabled.
  choose({resetScreen()->LogsOption()});
  EXPECT_FALSE(accept->IsButtonEnabled());
  choose({resetScreen()->ConfigOption()});
  sendClick(resetScreen()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  sendClick(mainMenu()->ResetButton());
  EXPECT_FALSE(resetScreen()->ConfigOption()->IsSelected()) << "a new visit starts with nothing chosen";
  EXPECT_FALSE(accept->IsButtonEnabled());
  machineState.connected = false;
  // The panel is shown directly because the test needs the reset screen while disconnected.
  window->ShowPanel(ScreenId::Reset, ScreenId::Principal);
  choose({resetScreen()->LogsOption()});
  EXPECT_TRUE(accept->IsButtonEnabled()) << "also while not connected";
  // Connected is restored before TearDown.
  machineState.connected = true;
}

// Only the inner face is drawn in the look's colour: the label, in the screen's colour, reads
// only where it lies on the face, every line of it, whatever font the desktop gives.
TEST_F(ResetScreenTest, EveryOptionsLabelLiesWholeOnItsFace) {
  const auto expectLabelsOnTheirFaces = [](pnlReset& screen, const std::string& desktop) {
    for (QZOption* option : {screen.LogsOption(), screen.NetworkOption(), screen.ConfigOption()}) {
      const std::string label = utf8(option->GetLabelText()) + " in " + desktop + ", " +
                                std::to_string(option->GetFont().GetPointSize()) + " points";
      // LabelFits checks that the text fits the label box in this font. wordPixelsOffFace counts
      // the word pixels that fall outside the option's face.
      EXPECT_TRUE(LabelFits(option->GetLabelText(), option->GetLabelBox(), option->GetFont())) << label;
      EXPECT_EQ(wordPixelsOffFace(*option), 0) << label;
    }
  };
  openResetScreen();
  expectLabelsOnTheirFaces(*resetScreen(), "this system's font");
  forEachDesktopFont(*window, [&](const std::string& desktop) {
    // A new pnlReset is built for each desktop font so that its layout is done in that font.
    // Destroy releases the panel afterwards.
    auto* screen = new pnlReset(window);
    expectLabelsOnTheirFaces(*screen, desktop);
    screen->Destroy();
  });
}

TEST_F(ResetScreenTest, ACancelledQuestionSendsNothingAndStays) {
  openResetScreen();
  choose({resetScreen()->NetworkOption()});
  accept({MessageBoxAnswer::Cancel()});
  EXPECT_TRUE(framesStartingWith("85").empty());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Reset));
  EXPECT_TRUE(machineState.connected);
}

TEST_F(ResetScreenTest, ANetworkResetLeavesNothingPendingAndClosesTheLink) {
  // The test runs both with and without the double closing the link itself after the reset.
  for (const bool doubleCloses : {true, false}) {
    fakes::DoubleMachine machine = scenario("mirta-torve");
    machine.restartAfterReset = doubleCloses;
    openResetScreen(machine);
    // Setting the pending flags checks that a network reset neither saves nor restarts: no "83|"
    // frame and no "1|1" frame is sent.
    machineState.networkDirty = machineState.restartPending = machineState.settingsChanged = true;
    choose({resetScreen()->NetworkOption()});
    EXPECT_EQ(accept().size(), 1u) << "the question only: no restart notice";
    // The test waits for the links to close before it inspects the double's state.
    ASSERT_TRUE(controller->waitForConnectionsToEnd());
    EXPECT_TRUE(framesStartingWith("83|").empty());
    EXPECT_TRUE(framesStartingWith("1|1").empty());
    EXPECT_EQ(controller->machine().network, machine.factoryNetwork);
    EXPECT_FALSE(machineState.connected);
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  }
}

TEST_F(ResetScreenTest, AResetTheControllerDoesNotConfirmIsToldAndTheScreenStays) {
  struct Row {
    const char* name;
    fakes::Reaction reaction;
    const char* linkError;
  };
  // A refusal gives a one-line notice. A silent or closed link appends a second line holding the
  // link error code shown.
  const Row rows[] = {
      {"refused", {.command = 85, .refuse = "No"}, nullptr},
      {"silent", {.command = 85, .noReply = true}, "9998: "},
      {"closed", {.command = 85, .close = true}, "9999: "},
  };
  for (const Row& row : rows) {
    openResetScreen();
    // The short reply timeout lets the silent row end quickly. The last line of each row restores
    // 5000 ms.
    useReplyTimeout(300ms);
    controller->script(row.reaction);
    choose({resetScreen()->LogsOption()});
    // Two Ok answers are needed: one for the question and one for the notice that follows.
    const std::vector<SeenMessageBox> seen = accept({MessageBoxAnswer::Ok(), MessageBoxAnswer::Ok()});
    ASSERT_EQ(seen.size(), 2u) << row.name;
    const std::string text = utf8(seen[1].text);
    EXPECT_TRUE(text.starts_with(kNotConfirmed)) << text;
    EXPECT_EQ(text.find("\n") != std::string::npos, row.linkError != nullptr) << text;
    if (row.linkError) {
      EXPECT_NE(text.find(row.linkError), std::string::npos) << text;
    }
    EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Reset)) << row.name;
    useReplyTimeout(5000ms);
  }
}

TEST_F(ResetScreenTest, DisconnectShowsTheStartScreen) {
  openResetScreen();
  sendClick(resetScreen()->DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Reset));
  EXPECT_FALSE(machineState.connected);
}
