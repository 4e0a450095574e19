/*
 * Tests for the main window: its frame and theme, how ShowPanel switches screens and runs each
 * screen's OnShowPanel hook, how the keyboard screen lies over the others, what happens with a
 * target outside the screens, and the real screen catalogue. PlantillaTest builds a Plantilla
 * whose factory makes a RecordingScreen for every id. That lets each test count hook runs by
 * screen index and see whether a screen was already visible when its hook ran. The catalogue tests
 * use createScreen instead, in a fresh TestFolders tree, with an empty credentials file written
 * before the window is built.
 */
#include "suite/shell/Plantilla.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

#include "suite/app/PlaceholderScreen.h"
#include "suite/app/ScreenCatalogue.h"
#include "suite/controls/QZButton.h"
#include "suite/shell/ScreenPanel.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/TestFolders.h"

namespace {

// Records when its hook runs and whether it was visible at that moment.
class RecordingScreen : public ScreenPanel {
 public:
  using ScreenPanel::ScreenPanel;
  // Recording IsShown() inside the hook lets a test tell whether ShowPanel runs the hook before or
  // after it shows the screen.
  void OnShowPanel() override {
    ++hookRuns;
    visibleDuringHook = IsShown();
  }
  int hookRuns = 0;
  bool visibleDuringHook = false;
};

class PlantillaTest : public testing::Test {
 protected:
  void SetUp() override {
    window = new Plantilla([](Plantilla* main, ScreenId id) -> ScreenPanel* {
      // The keyboard screen gets its own rectangle, the lower 275 pixels from y 325 of the
      // 600-pixel frame, so it covers only part of the other screens.
      if (id == ScreenId::KeyBoard) return new RecordingScreen(main, wxPoint(0, 325), wxSize(800, 275));
      return new RecordingScreen(main);
    });
  }
  void TearDown() override { window->Destroy(); }
  // The static_cast holds only because the factory in SetUp makes a RecordingScreen for every id.
  RecordingScreen* screen(int i) { return static_cast<RecordingScreen*>(window->screens[i]); }

  Plantilla* window = nullptr;
};

}  // namespace

TEST_F(PlantillaTest, IsABorderless800By600FrameNamedOrbanex) {
  EXPECT_EQ(window->GetSize(), wxSize(800, 600));
  EXPECT_EQ(window->GetTitle(), "Orbanex");
  EXPECT_TRUE(window->HasFlag(wxBORDER_NONE));
  EXPECT_EQ(window->theme.colour(Colour::Green), wxColour(131, 184, 26));
  EXPECT_EQ(window->theme.colour(Colour::Pale), wxColour(230, 230, 230));
  // The theme's fonts are checked against the desktop's GUI font (Largest is 7 points above it,
  // Small is 1 below), so the test holds on any desktop font size.
  const int guiSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
  EXPECT_EQ(window->theme.font(FontSize::Largest).GetPointSize(), guiSize + 7);
  EXPECT_EQ(window->theme.font(FontSize::Small).GetPointSize(), guiSize - 1);
  // A plain screen starts below an 80-pixel top band and fills the rest of the frame: 80 + 520 =
  // 600.
  EXPECT_EQ(window->screens[3]->GetPosition(), wxPoint(0, 80));
  EXPECT_EQ(window->screens[3]->GetSize(), wxSize(800, 520));
}

TEST_F(PlantillaTest, ShowPanelRunsTheTargetsHookOnceBeforeShowingIt) {
  // The first argument is the target and the second is recorded as previousScreen; only screen 5
  // ends up shown and only its hook has run.
  window->ShowPanel(5, 2);
  EXPECT_EQ(window->previousScreen, 2);
  for (int i = 0; i < kScreenCount; ++i) {
    EXPECT_EQ(screen(i)->IsShown(), i == 5) << i;
    EXPECT_EQ(screen(i)->hookRuns, i == 5 ? 1 : 0) << i;
  }
  window->ShowPanel(5, 5);
  EXPECT_EQ(screen(5)->hookRuns, 2) << "showing the visible screen runs its hook again";
  EXPECT_TRUE(screen(5)->visibleDuringHook) << "it was already visible";

  // Screen 3 was hidden when its hook ran, which shows that ShowPanel runs the hook before it
  // shows the target.
  window->ShowPanel(3, 5);
  EXPECT_FALSE(screen(3)->visibleDuringHook);
  EXPECT_TRUE(screen(3)->IsShown());
}

TEST_F(PlantillaTest, TheKeyboardScreenLeavesTheOthersInViewButDisabled) {
  window->ShowPanel(2, 0);
  // ScreenId::KeyBoard is screen 10, as the check on screen(10) below relies on; the screen shown
  // before it stays visible but is disabled beneath it.
  window->ShowPanel(static_cast<int>(ScreenId::KeyBoard), 2);
  EXPECT_TRUE(screen(2)->IsShown());
  EXPECT_FALSE(screen(2)->IsEnabled());
  EXPECT_TRUE(screen(10)->IsShown());
}

TEST_F(PlantillaTest, ATargetOutsideTheScreensHidesThemAll) {
  window->ShowPanel(2, 0);
  // Index 23 is no screen, so ShowPanel hides the current screen and shows nothing in its place.
  window->ShowPanel(23, 2);
  for (int i = 0; i < kScreenCount; ++i) EXPECT_FALSE(screen(i)->IsShown()) << i;
}

TEST(ScreenCatalogue, MakesEveryScreenOfTheProgram) {
  TestFolders folders;
  writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // connected before: no legal notice
  auto* window = new Plantilla(createScreen);
  // The catalogue must fill every slot from 0 to kScreenCount - 1.
  for (int i = 0; i < kScreenCount; ++i) ASSERT_NE(window->screens[i], nullptr) << i;
  // After the first switch to screen 0, only that screen is shown; screen 1, like every screen
  // built by the catalogue, starts hidden.
  window->ShowPanel(0, 0);
  window->Show();
  runPendingEvents();
  EXPECT_TRUE(window->screens[0]->IsShown());
  EXPECT_FALSE(window->screens[1]->IsShown());
  window->Destroy();
  runPendingEvents();
}

namespace {

// Returns the first QZButton child, or null if there is none; the placeholder's back button is
// taken to be its only button.
QZButton* onlyButtonOf(wxWindow* screen) {
  for (wxWindow* child : screen->GetChildren()) {
    if (auto* button = dynamic_cast<QZButton*>(child)) return button;
  }
  return nullptr;
}

}  // namespace

// The catalogue's own screens are all built; one is left to the placeholder here so that what
// stands in for a screen missing from a build keeps leading the technician back.
TEST(ScreenCatalogue, AScreenNotBuiltYetLeadsBackToWhereItWasOpenedFrom) {
  TestFolders folders;
  writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // connected before: no legal notice
  const ScreenId missing = ScreenId::Network;
  // The wrapped factory defers to createScreen for every id except the one chosen, which gets the
  // placeholder.
  auto* window = new Plantilla([missing](Plantilla* mainWindow, ScreenId id) -> ScreenPanel* {
    if (id == missing) return new PlaceholderScreen(mainWindow, id);
    return createScreen(mainWindow, id);
  });
  const int placeholder = static_cast<int>(missing);
  // The placeholder is opened from Connectar, so its back button should lead to Connectar.
  window->ShowPanel(placeholder, static_cast<int>(ScreenId::Connectar));
  QZButton* back = onlyButtonOf(window->screens[placeholder]);
  ASSERT_NE(back, nullptr);
  sendClick(back);
  EXPECT_TRUE(window->screens[static_cast<int>(ScreenId::Connectar)]->IsShown());
  EXPECT_FALSE(window->screens[placeholder]->IsShown());

  // Here the previous screen is the placeholder itself, and the back button then leads to Inicial
  // instead.
  window->ShowPanel(placeholder, placeholder);  // opened first, from the command line
  sendClick(back);
  EXPECT_TRUE(window->screens[static_cast<int>(ScreenId::Inicial)]->IsShown());
  window->Destroy();
  runPendingEvents();
}
