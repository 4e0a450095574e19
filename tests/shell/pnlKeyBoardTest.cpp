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
    window = new Plantilla(createScreen);
    window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicksReachingTheWindow; });
    window->ShowPanel(0, 0);
    window->Show();
    keyboard = dynamic_cast<pnlKeyBoard*>(window->screen(ScreenId::KeyBoard));
  }
  void TearDown() override {
    window->Destroy();
    runPendingEvents();
  }
  std::vector<QZButton*> keys() const {
    std::vector<QZButton*> found;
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
  EXPECT_EQ(keyboard->GetBackgroundColour(), window->palette[0]);
  EXPECT_FALSE(keyboard->IsShown()) << "the first screen switch hides it";
}

TEST_F(pnlKeyBoardTest, HoldsFourteenLetterKeysInItsFixedLayout) {
  struct KeyRow {
    wxPoint position;
    const char* letter;
    int font;
  };
  const KeyRow rows[] = {
      {{20, 20}, "Q", 4},   {{68, 20}, "W", 3},   {{116, 20}, "E", 3},  {{184, 20}, "E", 3},  {{252, 20}, "E", 3},
      {{320, 20}, "E", 3},  {{388, 20}, "E", 3},  {{456, 20}, "E", 3},  {{524, 20}, "E", 3},  {{592, 20}, "E", 3},
      {{20, 68}, "Q", 4},   {{20, 116}, "Q", 4},  {{20, 164}, "Q", 4},  {{20, 212}, "Q", 4},
  };
  const std::vector<QZButton*> found = keys();
  ASSERT_EQ(found.size(), std::size(rows));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i + 1);
    ASSERT_NE(found[i], nullptr);
    EXPECT_EQ(found[i]->GetRect(), wxRect(rows[i].position, wxSize(45, 45)));
    EXPECT_EQ(found[i]->GetLabelText(), rows[i].letter);
    EXPECT_EQ(found[i]->GetFont(), window->fonts[rows[i].font]);
    EXPECT_EQ(found[i]->GetForegroundColour(), window->palette[1]);
    EXPECT_EQ(found[i]->GetFaceColour(), window->palette[0]);
    EXPECT_EQ(found[i]->GetPressedColour(), window->palette[4]);
  }
}

TEST_F(pnlKeyBoardTest, TopRowClicksStopAtTheScreenAndTheColumnsGoOn) {
  window->ShowPanel(ScreenId::KeyBoard, ScreenId::Inicial);
  const std::vector<QZButton*> found = keys();
  for (std::size_t i = 0; i < 10; ++i) sendClick(found[i]);
  EXPECT_EQ(clicksReachingTheWindow, 0);
  EXPECT_FALSE(found[0]->IsPressed());
  sendClick(found[10]);
  EXPECT_EQ(clicksReachingTheWindow, 1) << "the column under Q has no handler of its own";
}
