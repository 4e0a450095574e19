#include "suite/shell/MessageLayout.h"

#include <gtest/gtest.h>

// The body grows by what the text needs beyond its 105 pixels, the band and the body rising by
// half of it, until the band stands 20 pixels from the top of the 600-pixel box.
TEST(MessageLayout, TheBodyGrowsWithItsTextUntilTheBoxsMargin) {
  struct Row {
    int textHeight;
    int titleTop;
    int bodyTop;
    int bodyHeight;
    int textBoxHeight;
    int buttonsTop;
  };
  const Row rows[] = {
      {0, 145, 210, 220, 105, 150},   {105, 145, 210, 220, 105, 150}, {106, 145, 210, 221, 106, 151},
      {205, 95, 160, 320, 205, 250},  {355, 20, 85, 470, 355, 400},   {5000, 20, 85, 470, 355, 400},
  };
  for (const Row& row : rows) {
    const MessageLayout layout = messageLayout(row.textHeight);
    EXPECT_EQ(layout.titleBand, wxRect(70, row.titleTop, 660, 55)) << row.textHeight;
    EXPECT_EQ(layout.body, wxRect(70, row.bodyTop, 660, row.bodyHeight)) << row.textHeight;
    EXPECT_EQ(layout.text, wxRect(50, 20, 560, row.textBoxHeight)) << row.textHeight;
    EXPECT_EQ(layout.buttonsTop, row.buttonsTop) << row.textHeight;
    EXPECT_LE(layout.body.GetBottom(), 600 - 20) << row.textHeight;
  }
}
