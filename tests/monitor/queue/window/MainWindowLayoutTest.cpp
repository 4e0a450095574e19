#include "monitor/queue/window/MainWindowLayout.h"

#include <gtest/gtest.h>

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
      {{"lbEstado", {12860, 262, 7000, 330}, true}, {design.lbEstado, wide.lbEstado}},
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
    if (placed.followsRight) moved.left += 30000 - 20220;
    EXPECT_EQ(rects.second, moved) << placed.name;
  }
  EXPECT_EQ(design.frameCab, (TwipRect{0, 0, 20220, 915}));
  EXPECT_EQ(design.frmEstado, (TwipRect{0, 915, 20220, 855}));
  EXPECT_EQ(design.framePie, (TwipRect{0, 10545 - 1230, 20220, 1230}));
  EXPECT_EQ(design.grid, (TwipRect{0, 1770, 20220 - 600 + 255, gridHeight}));
  EXPECT_EQ(wide.grid.width, 30000 - 600 + 255);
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
  const wxSize design{1348, 703};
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
