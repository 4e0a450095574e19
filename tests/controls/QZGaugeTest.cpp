/*
 * Checks the progress gauge by drawing it off screen and finding the rightmost column painted in
 * the bar colour. Each gauge sits at (10,10). The expected ends follow from an 8-pixel margin on
 * each side, so the bar area is the width minus 16.
 */
#include "suite/controls/QZGauge.h"

#include "tests/controls/ControlsFixture.h"
#include "tests/controls/Rendering.h"

namespace {

const wxColour kBar(131, 184, 26);

class QZGaugeTest : public ControlsFixture {
 protected:
  QZGauge* makeGauge(wxSize size) {
    auto* gauge = new QZGauge(panel, wxPoint(10, 10), size);
    gauge->SetForegroundColour(kBar);
    return gauge;
  }
  // The rightmost column of any row of the bar area that shows the bar's colour, or -1.
  static int barEnd(const wxImage& image) {
    int end = -1;
    // Skips 8 rows at the top and 8 at the bottom, so only rows between them are scanned.
    for (int y = 8; y < image.GetHeight() - 8; ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (pixelAt(image, x, y) == kBar) end = std::max(end, x);
      }
    }
    return end;
  }
};

}  // namespace

TEST_F(QZGaugeTest, ShowsTheLeftPartOfTheBarForValueOverRange) {
  QZGauge* gauge = makeGauge(wxSize(216, 40));
  gauge->SetRange(3);
  struct Row {
    int value;
    int end;
  };
  // A width of 216 leaves 200 columns for the bar. Value 1 of 3 gives 200*1/3 = 66 columns, ending
  // at 8+66-1 = 73. Value 2 gives 133 columns, value 3 all 200, and 7, beyond the range, is drawn
  // as full.
  const Row rows[] = {{0, -1}, {1, 8 + 66 - 1}, {2, 8 + 133 - 1}, {3, 8 + 200 - 1}, {7, 8 + 200 - 1}};
  for (const Row& row : rows) {
    gauge->SetValue(row.value);
    EXPECT_EQ(barEnd(rendered(*gauge, &QZGauge::DrawGauge)), row.end) << "value " << row.value;
  }
}

TEST_F(QZGaugeTest, StartsEmptyAndAFullRangeOfOneShowsTheWholeBar) {
  QZGauge* gauge = makeGauge(wxSize(570, 56));
  EXPECT_EQ(gauge->GetRange(), 100);
  EXPECT_EQ(gauge->GetValue(), 0);
  EXPECT_EQ(barEnd(rendered(*gauge, &QZGauge::DrawGauge)), -1);
  gauge->SetRange(1);
  gauge->SetValue(1);
  // The range starts at 100 and the value at 0. With range 1 and value 1, the bar reaches the last
  // column before the right margin: 570-8-1 = 561.
  EXPECT_EQ(barEnd(rendered(*gauge, &QZGauge::DrawGauge)), 570 - 8 - 1);
}

TEST_F(QZGaugeTest, StripesInTheBackgroundColourCrossTheBar) {
  QZGauge* gauge = makeGauge(wxSize(570, 56));
  gauge->SetValue(100);
  const wxImage image = rendered(*gauge, &QZGauge::DrawGauge);
  int bar = 0, stripe = 0;
  for (int x = 20; x < 550; ++x) {
    const wxColour colour = pixelAt(image, x, 28);
    bar += colour == kBar;
    stripe += colour == wxColour(38, 38, 38);
  }
  EXPECT_GT(bar, 300);
  EXPECT_GT(stripe, 40);
}

TEST_F(QZGaugeTest, AGaugeTooSmallForItsMarginsDrawsOnlyItsBackground) {
  // 12 pixels cannot hold two 8-pixel margins, so even at value 50 the centre shows only the
  // background.
  QZGauge* gauge = makeGauge(wxSize(12, 12));
  gauge->SetValue(50);
  EXPECT_EQ(pixelAt(rendered(*gauge, &QZGauge::DrawGauge), 6, 6), wxColour(38, 38, 38));
}
