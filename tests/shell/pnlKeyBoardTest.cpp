/*
 * Tests the keyboard screen that the real catalogue builds: its place over the lower part of the
 * main window, its background, and its fourteen QZButton keys with their positions, labels, fonts
 * and colours. It also checks where clicks go. A handler on the frame counts each button event
 * that reaches the window. The top-row keys stop their clicks at the screen, while the keys in the
 * column below Q let them through.
 */
#include "suite/shell/pnlKeyBoard.h"

#include <gtest/gtest.h>

#include "suite/app/ScreenCatalogue.h"
#include "suite/controls/QZButton.h"
#include "suite/shell/Plantilla.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/TestFolders.h"

namespace {

class pnlKeyBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // connected before: no legal notice
    window = new Plantilla(createScreen);
    // Counts every button event that reaches the frame, which shows which keys stop their clicks
    // at the keyboard screen.
    window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicksReachingTheWindow; });
    window->ShowPanel(0, 0);
    window->Show();
    // dynamic_cast gives null if the slot holds another kind of screen; the first test asserts
    // that it does not.
    keyboard = dynamic_cast<pnlKeyBoard*>(window->screen(ScreenId::KeyBoard));
  }
  void TearDown() override {
    window->Destroy();
    runPendingEvents();
  }
  std::vector<QZButton*> keys() const {
    std::vector<QZButton*> found;
    // Each child is pushed even when the cast fails. A child that is not a QZButton therefore
    // shows up as a null entry, and the checks below catch it.
    for (wxWindow* child : keyboard->GetChildren()) found.push_back(dynamic_cast<QZButton*>(child));
    return found;
  }

  TestFolders folders;
  Plantilla* window = nullptr;
  pnlKeyBoard* keyboard = nullptr;
  int clicksReachingTheWindow = 0;
};

}  // namespace

TEST_F(pnlKeyBoardTest, IsScreenTenOverTheLowerPartOfTheWindow) {
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->GetRect(), wxRect(0, 325, 800, 275));
  EXPECT_EQ(keyboard->GetBackgroundColour(), window->theme.colour(Colour::Face));
  // ShowPanel(0, 0) in SetUp hides every screen but the first, including this one.
  EXPECT_FALSE(keyboard->IsShown()) << "the first screen switch hides it";
}

TEST_F(pnlKeyBoardTest, HoldsFourteenLetterKeysInItsFixedLayout) {
  struct KeyRow {
    wxPoint position;
    const char* letter;
    FontSize font;
  };
  // Top row: Q at x 20, then keys every 48 pixels up to 116, then every 68 from 184 to 592. The
  // column under Q repeats Q every 48 pixels, from y 68 to 212. Only the Q keys use the Largest
  // font.
  const KeyRow rows[] = {
      {{20, 20}, "Q", FontSize::Largest},  {{68, 20}, "W", FontSize::Larger},   {{116, 20}, "E", FontSize::Larger},
      {{184, 20}, "E", FontSize::Larger},  {{252, 20}, "E", FontSize::Larger},  {{320, 20}, "E", FontSize::Larger},
      {{388, 20}, "E", FontSize::Larger},  {{456, 20}, "E", FontSize::Larger},  {{524, 20}, "E", FontSize::Larger},
      {{592, 20}, "E", FontSize::Larger},  {{20, 68}, "Q", FontSize::Largest},  {{20, 116}, "Q", FontSize::Largest},
      {{20, 164}, "Q", FontSize::Largest}, {{20, 212}, "Q", FontSize::Largest},
  };

  const std::vector<QZButton*> found = keys();
  ASSERT_EQ(found.size(), std::size(rows));
  for (std::size_t i = 0; i < found.size(); ++i) {
    // The trace gives a 1-based key number, so a failure names the key as counted on the screen.
    SCOPED_TRACE(i + 1);
    ASSERT_NE(found[i], nullptr);
    EXPECT_EQ(found[i]->GetRect(), wxRect(rows[i].position, wxSize(45, 45)));
    EXPECT_EQ(found[i]->GetLabelText(), rows[i].letter);
    EXPECT_EQ(found[i]->GetFont(), window->theme.font(rows[i].font));
    EXPECT_EQ(found[i]->GetForegroundColour(), window->theme.colour(Colour::Green));
    EXPECT_EQ(found[i]->GetFaceColour(), window->theme.colour(Colour::Face));
    EXPECT_EQ(found[i]->GetPressedColour(), window->theme.colour(Colour::FaceDark));
  }
}

TEST_F(pnlKeyBoardTest, TopRowClicksStopAtTheScreenAndTheColumnsGoOn) {
  window->ShowPanel(ScreenId::KeyBoard, ScreenId::Inicial);
  const std::vector<QZButton*> found = keys();
  // The first ten children are the top row; none of their clicks should reach the frame's handler.
  for (std::size_t i = 0; i < 10; ++i) sendClick(found[i]);
  EXPECT_EQ(clicksReachingTheWindow, 0);
  // After its click, Q is no longer drawn as pressed.
  EXPECT_FALSE(found[0]->IsPressed());
  // found[10] is the first key in the column under Q.
  sendClick(found[10]);
  EXPECT_EQ(clicksReachingTheWindow, 1) << "the column under Q has no handler of its own";
}
