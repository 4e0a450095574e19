/*
 * Checks the main window's layout in twips. At the design size every control sits where the form
 * puts it, and a wider window moves only the controls that follow the right edge. Across many
 * screen sizes every control stays inside the window and apart from the others. Further cases
 * cover the status line's place in its room, narrow and minimised windows, and where the window
 * opens on a screen. Local helpers clip each control to its band and test overlap and containment
 * in window coordinates.
 */
#include "monitor/queue/window/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using monitor::TwipRect;

struct Placed {
  const char* name;
  TwipRect design;  // at the design's 20220 x 10545
  bool followsRight;  // moves with the right edge when the window widens
};

TEST(MainWindowLayoutTest, TheDesignSizeAndAWiderWindowPlaceEveryControl) {
  const monitor::MainWindowSizes sizes;
  const monitor::MainWindowLayout design = monitor::layOutMainWindow(monitor::kMainWindowDesign, sizes);
  const monitor::MainWindowLayout wide = monitor::layOutMainWindow({30000, 10545}, sizes);
  // The grid gets what the header (915), the status band (855) and the footer (1230) leave: 10545
  // - 915 - 1230 - 855 = 7545.
  const int gridHeight = 10545 - 915 - 1230 - 855;
  const std::vector<std::pair<Placed, std::pair<TwipRect, TwipRect>>> rows = {
      {{"conectar", {0, 0, 1335, 930}, false}, {design.conectar, wide.conectar}},
      {{"btnLogo", {1335, 0, 915, 915}, false}, {design.btnLogo, wide.btnLogo}},
      {{"lbVer", {2490, 277, 2400, 360}, false}, {design.lbVer, wide.lbVer}},
      {{"btnW(1)", {19365, 30, 855, 855}, true}, {design.btnW[1], wide.btnW[1]}},
      {{"btnW(0)", {18510, 30, 855, 855}, true}, {design.btnW[0], wide.btnW[0]}},
      {{"btnW(2)", {17655, 30, 855, 855}, true}, {design.btnW[2], wide.btnW[2]}},
      {{"light", {120, 240, 435, 375}, false}, {design.light, wide.light}},
      {{"btnModo(0)", {675, 0, 1875, 855}, false}, {design.btnModo[0], wide.btnModo[0]}},
      {{"btnModo(2)", {4425, 0, 1875, 855}, false}, {design.btnModo[2], wide.btnModo[2]}},
      {{"lbContador", {6540, 262, 4000, 330}, false}, {design.lbContador, wide.lbContador}},
      {{"TextIni", {15015, 232, 2400, 450}, true}, {design.TextIni, wide.TextIni}},
      {{"boton(4)", {60, 60, 1575, 1110}, false}, {design.footer.at(4), wide.footer.at(4)}},
      {{"boton(9)", {6600, 60, 1575, 1110}, false}, {design.footer.at(9), wide.footer.at(9)}},
      {{"boton(12)", {18585, 60, 1575, 1110}, true}, {design.footer.at(12), wide.footer.at(12)}},
      {{"boton(10)", {12045, 60, 1575, 1110}, true}, {design.footer.at(10), wide.footer.at(10)}},
      {{"scrollStrip", {19620, 1770, 600, gridHeight}, true}, {design.scrollStrip, wide.scrollStrip}},
      {{"btnAbajo", {0, gridHeight - 600, 600, 600}, false}, {design.btnAbajo, wide.btnAbajo}},
  };
  for (const auto& [placed, rects] : rows) {
    EXPECT_EQ(rects.first, placed.design) << placed.name;
    TwipRect moved = placed.design;
    // Widening from 20220 to 30000 twips shifts right-following controls by 9780 and keeps their
    // size. For example, btnW(1) moves from left 19365 to 29145.
    if (placed.followsRight) moved.left += 30000 - 20220;
    EXPECT_EQ(rects.second, moved) << placed.name;
  }
  EXPECT_EQ(design.frameCab, (TwipRect{0, 0, 20220, 915}));
  EXPECT_EQ(design.frmEstado, (TwipRect{0, 915, 20220, 855}));
  // the status line may take the band from beside the counter to 360 from its right edge
  EXPECT_EQ(design.statusRoom, (TwipRect{10780, 0, 20220 - 360 - 10780, 855}));
  // The room grows by the same 9780 and stays 360 short of the right edge: 30000 - 360 - 10780 =
  // 18860 wide.
  EXPECT_EQ(wide.statusRoom, (TwipRect{10780, 0, 30000 - 360 - 10780, 855}));
  EXPECT_EQ(design.framePie, (TwipRect{0, 10545 - 1230, 20220, 1230}));
  // The grid is 600 narrower for the scroll strip plus 255, so it is 19875 wide and reaches 255
  // under the strip, which starts at 19620.
  EXPECT_EQ(design.grid, (TwipRect{0, 1770, 20220 - 600 + 255, gridHeight}));
  EXPECT_EQ(wide.grid.width, 30000 - 600 + 255);
}

// A control of a band in the window's own coordinates, as much of it as the band shows.
TwipRect within(const TwipRect& band, const TwipRect& control) {
  const int left = band.left + std::max(0, control.left);
  const int top = band.top + std::max(0, control.top);
  // Clipping keeps the control within the band's far edges. For example, conectar, 930 high in the
  // 915-high frameCab, ends at min(915, 930) = 915.
  const int right = band.left + std::min(band.width, control.left + control.width);
  const int bottom = band.top + std::min(band.height, control.top + control.height);
  // A control lying wholly beyond its band gets a negative width or height here, so `inside`
  // rejects it.
  return {left, top, right - left, bottom - top};
}

// Every button, field and label the window shows at once, as it shows them ("Desconectar" takes
// "Conectar"'s place while connected; "Conectar", 930 high in a band of 915, shows 915 of it),
// the status line as the room it may take.
std::vector<std::pair<std::string, TwipRect>> controlsOf(const monitor::MainWindowLayout& layout) {
  std::vector<std::pair<std::string, TwipRect>> buttons = {
      {"conectar", within(layout.frameCab, layout.conectar)},
      {"btnLogo", within(layout.frameCab, layout.btnLogo)},
      {"lbVer", within(layout.frameCab, layout.lbVer)},
      {"TextIni", within(layout.frameCab, layout.TextIni)},
      {"lbContador", within(layout.frmEstado, layout.lbContador)},
      {"lbEstado", within(layout.frmEstado, layout.statusRoom)},
      {"btnArriba", within(layout.scrollStrip, layout.btnArriba)},
      {"btnAbajo", within(layout.scrollStrip, layout.btnAbajo)},
  };
  // btnW and btnModo each place three entries, indexed 0 to 2.
  for (std::size_t index = 0; index < 3; ++index) {
    buttons.emplace_back("btnW(" + std::to_string(index) + ")", within(layout.frameCab, layout.btnW[index]));
    buttons.emplace_back("btnModo(" + std::to_string(index) + ")", within(layout.frmEstado, layout.btnModo[index]));
  }
  for (const auto& [index, rect] : layout.footer) {
    buttons.emplace_back("boton(" + std::to_string(index) + ")", within(layout.framePie, rect));
  }
  return buttons;
}

bool overlap(const TwipRect& a, const TwipRect& b) {
  // The comparisons are strict, so rectangles that only share an edge do not overlap, like btnW(0)
  // ending at 19365 where btnW(1) starts.
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

bool inside(const TwipRect& control, monitor::TwipSize window) {
  // A control with no width or height counts as outside, so one squeezed to nothing fails.
  return control.left >= 0 && control.top >= 0 && control.width > 0 && control.height > 0 &&
         control.left + control.width <= window.width && control.top + control.height <= window.height;
}

// A 1024-pixel screen is narrower than the footer's ten designed buttons: they narrow alike. The
// counter shows its longest text, "Comprobando operaciones pendientes...".
TEST(MainWindowLayoutTest, FromA1024PixelScreenUpNoControlCoversAnotherOrLeavesTheWindow) {
  // 1440 twips per inch at 96 dpi gives 15 twips per pixel, so 1024 pixels is 15360 twips.
  constexpr int kTwipsPerPixel = 15;
  monitor::MainWindowSizes sizes;
  sizes.counter.width = 4400;
  // 703 is the design's height in pixels: 10545 / 15 = 703.
  for (const int height : {703, 768, 1024}) {
    for (int pixels = 1024; pixels <= 2560; ++pixels) {
      const monitor::TwipSize inner{pixels * kTwipsPerPixel, height * kTwipsPerPixel};
      const auto buttons = controlsOf(monitor::layOutMainWindow(inner, sizes));
      for (std::size_t first = 0; first < buttons.size(); ++first) {
        // ASSERT ends the test at the first misplaced control, so one fault does not repeat across
        // some 4600 sizes.
        ASSERT_TRUE(inside(buttons[first].second, inner)) << buttons[first].first << " at " << pixels << "x" << height;
        for (std::size_t second = first + 1; second < buttons.size(); ++second) {
          ASSERT_FALSE(overlap(buttons[first].second, buttons[second].second))
              << buttons[first].first << " and " << buttons[second].first << " at " << pixels << "x" << height;
        }
      }
    }
  }
}

TEST(MainWindowLayoutTest, TheStatusLineKeepsToTheRightOfItsRoomAsLargeAsItsTextAndNoLarger) {
  const TwipRect room{10780, 0, 4000, 855};
  // Kept to the right, left = 10780 + 4000 - 3000 = 11780. Centred in height, top = (855 - 330) /
  // 2 = 262, rounded down.
  EXPECT_EQ(monitor::statusLine(room, {3000, 330}), (TwipRect{11780, 262, 3000, 330}));
  // (855 - 660) / 2 = 97, rounded down.
  EXPECT_EQ(monitor::statusLine(room, {3000, 660}), (TwipRect{11780, 97, 3000, 660})) << "two lines";
  // Text larger than the room both ways fills the whole room from its left edge.
  EXPECT_EQ(monitor::statusLine(room, {5000, 1000}), (TwipRect{10780, 0, 4000, 855})) << "cut to the room";
  EXPECT_EQ(monitor::statusLine(room, {0, 0}).width, 0) << "no text";
}

TEST(MainWindowLayoutTest, OnANarrowWindowTheFooterButtonsNarrowAlikeAndTheGroupsStayApart) {
  // 15360 twips is a 1024-pixel screen, and a default MainWindowSizes is used.
  const monitor::MainWindowLayout layout = monitor::layOutMainWindow({15360, 10545}, {});
  for (const auto& [index, rect] : layout.footer) {
    EXPECT_EQ(rect.size(), layout.footer.at(4).size()) << index;
    EXPECT_LT(rect.width, 1575) << index;
    EXPECT_EQ(rect.height, 1110) << index;
  }
  EXPECT_EQ(layout.footer.at(4).left, 60);
  // The last button ends 60 twips from the right edge, matching the 60 margin of button 4 on the
  // left.
  EXPECT_EQ(modQZ::Derecha(layout.footer.at(12)), 15360 - 60);
  // Button 10 starts at least 240 twips after button 9 ends, which keeps the two groups apart.
  EXPECT_GE(layout.footer.at(10).left - modQZ::Derecha(layout.footer.at(9)), 240);
}

TEST(MainWindowLayoutTest, AMinimisedWindowLeavesTheGridEmpty) {
  const monitor::MainWindowLayout layout = monitor::layOutMainWindow({0, 0}, {});
  EXPECT_EQ(layout.grid.width, 0);
  EXPECT_EQ(layout.scrollStrip, TwipRect{});
}

struct ScreenCase {
  const char* name;
  wxRect workArea;
  wxRect expected;
};

TEST(MainWindowLayoutTest, TheWindowOpensCentredInTheWorkAreaAndNeverLargerThanIt) {
  // 1348 x 703 pixels is the design's 20220 x 10545 twips at 15 twips per pixel.
  const wxSize design{1348, 703};
  // On 1920 x 1080 the window is centred: (1920 - 1348) / 2 = 286 and (1080 - 703) / 2 = 188. A
  // side longer than the work area is cut to it and starts at its edge. On 1280 x 1024 that gives
  // left 0, width 1280 and top (1024 - 703) / 2 = 160.
  const std::vector<ScreenCase> cases = {
      {"a screen larger both ways", {0, 0, 1920, 1080}, {286, 188, 1348, 703}},
      {"a narrower screen", {0, 0, 1280, 1024}, {0, 160, 1280, 703}},
      {"a lower screen", {0, 0, 1600, 600}, {126, 0, 1348, 600}},
      {"a smaller screen both ways", {0, 0, 1024, 768}, {0, 32, 1024, 703}},
      {"a work area below a panel, on a second screen", {1920, 40, 800, 560}, {1920, 40, 800, 560}},
  };
  for (const ScreenCase& row : cases) {
    EXPECT_EQ(monitor::mainWindowOnScreen(design, row.workArea), row.expected) << row.name;
  }
}

}  // namespace
