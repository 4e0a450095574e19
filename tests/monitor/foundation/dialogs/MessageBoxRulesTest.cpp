#include "monitor/foundation/dialogs/MessageBoxRules.h"

#include <gtest/gtest.h>

using monitor::MessageButtons;
using monitor::MessageKey;
using monitor::TwipRect;

TEST(MessageBoxRules, EachStyleShowsItsButtonsAndTheirAnswers) {
  struct Case {
    int style;
    MessageButtons buttons;
    int enter;   // the answer Enter gives
    int escape;  // the answer Escape gives
  };
  const Case cases[] = {
      {0, {false, 0, 1, true}, 1, 1},  {16, {false, 0, 1, true}, 1, 1}, {64, {false, 0, 1, true}, 1, 1},
      {1, {true, 1, 2, false}, 1, 2},  {3, {true, 6, 7, false}, 6, 7},  {4, {true, 6, 7, false}, 6, 7},
      {5, {true, 4, 2, false}, 4, 2},  {2, {true, 1, 7, false}, 1, 7},  {36, {true, 1, 7, false}, 1, 7},
      {-1, {true, 1, 7, false}, 1, 7},
  };
  for (const Case& row : cases) {
    const MessageButtons buttons = monitor::buttonsForStyle(row.style);
    EXPECT_EQ(buttons, row.buttons) << "style " << row.style;
    const auto answerOf = [&](MessageKey key) {
      return monitor::buttonForKey(key, buttons.firstShown) == 0 ? buttons.firstValue : buttons.secondValue;
    };
    EXPECT_EQ(answerOf(MessageKey::Enter), row.enter) << "style " << row.style;
    EXPECT_EQ(answerOf(MessageKey::Escape), row.escape) << "style " << row.style;
  }
  EXPECT_EQ(monitor::kClosedAnswer, 2);
}

TEST(MessageBoxRules, TheBoxGrowsWithItsTitleAndTextAndKeepsItsButtonsInTheCorner) {
  struct Case {
    const char* what;
    TwipRect title;  // lbTitulo with its automatic width
    TwipRect text;   // lbTexto with its automatic (wrapped) height
    int width;
    int height;
  };
  const Case cases[] = {
      {"short text", {900, 300, 1500, 240}, {180, 1200, 5355, 240}, 5595, 2775},
      {"long title", {900, 300, 6000, 240}, {180, 1200, 5355, 240}, 7815, 2775},
      {"long text", {900, 300, 1500, 240}, {180, 1200, 5355, 1440}, 5595, 3555},
  };
  const TwipRect header{10, 10, 5565, 915};
  const TwipRect close{0, 0, 855, 855};
  const monitor::TwipSize button{1695, 735};
  for (const Case& row : cases) {
    const int width = monitor::messageBoxWidth(row.title, close.width);
    const int height = monitor::messageBoxHeight(row.text, button.height);
    EXPECT_EQ(width, row.width) << row.what;
    EXPECT_EQ(height, row.height) << row.what;
    const monitor::MessageBoxLayout layout =
        monitor::layOutMessageBox({width, height}, header, close, row.text, button);
    EXPECT_EQ(layout.border, (TwipRect{0, 0, width, height})) << row.what;
    EXPECT_EQ(layout.header, (TwipRect{10, 10, width - 30, 915})) << row.what;
    EXPECT_EQ(layout.close, (TwipRect{width - 30 - 855, 30, 855, 855})) << row.what;
    EXPECT_EQ(layout.text, (TwipRect{180, 1200, width - 240, row.text.height})) << row.what;
    EXPECT_EQ(layout.second, (TwipRect{width - 1695 - 120, height - 735 - 120, 1695, 735})) << row.what;
    EXPECT_EQ(layout.first, (TwipRect{width - 2 * 1695 - 240, height - 735 - 120, 1695, 735})) << row.what;
  }
}

TEST(MessageBoxRules, TwipsBecomePixelsAtTheScreensResolution) {
  EXPECT_EQ(monitor::twipsToPixels(5595, 96), 373);
  EXPECT_EQ(monitor::twipsToPixels(15, 96), 1);
  EXPECT_EQ(monitor::twipsToPixels(855, 120), 71);  // 71.25
  EXPECT_EQ(monitor::pixelsToTwips(373, 96), 5595);
  EXPECT_EQ(monitor::twipsToPixels(-22, 96), -1);  // -1.47 rounds to the nearest
  EXPECT_EQ(modQZ::Derecha(TwipRect{900, 0, 750, 0}), 1650);
  EXPECT_EQ(modQZ::Abajo(TwipRect{0, 1200, 0, 240}), 1440);
}
