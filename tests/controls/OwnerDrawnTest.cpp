#include "suite/controls/OwnerDrawn.h"

#include <gtest/gtest.h>

#include "suite/controls/QZGauge.h"

TEST(OwnerDrawn, ShadesWrapAroundEachChannel) {
  EXPECT_EQ(shiftedColour(wxColour(38, 38, 38), 10), wxColour(48, 48, 48));
  EXPECT_EQ(shiftedColour(wxColour(38, 38, 38), -20), wxColour(18, 18, 18));
  EXPECT_EQ(shiftedColour(wxColour(250, 5, 128), 10), wxColour(4, 15, 138));
  EXPECT_EQ(shiftedColour(wxColour(5, 0, 128), -10), wxColour(251, 246, 118));
  // The disabled label colour of a button: red - 7, green - 10, blue - 13.
  EXPECT_EQ(shiftedColour(wxColour(0, 0, 0), -7, -10, -13), wxColour(249, 246, 243));
  EXPECT_EQ(shiftedColour(wxColour(5, 20, 200), -7, -10, -13), wxColour(254, 10, 187));
}

// The weekday options' face: 74 x 19 at (8, 8), corners of radius 8, so nearly a pill.
TEST(OwnerDrawn, ARectangleIsInsideARoundedOneOnlyClearOfItsRoundCorners) {
  struct Row {
    wxRect inner;
    bool inside;
  };
  const wxRect face(8, 8, 74, 19);
  const Row rows[] = {
      {{16, 8, 58, 19}, true},    // between the round ends, the face's whole height
      {{8, 8, 74, 19}, false},    // the face's own box: its corners are cut off
      {{12, 10, 66, 14}, true},   // a word's box, clear of the ends
      {{9, 10, 72, 14}, false},   // as wide as the face nearly: its corners meet the round ends
      {{8, 16, 74, 3}, true},     // a thin band at mid height reaches the ends
      {{8, 16, 75, 3}, false},    // one pixel past the right end
      {{20, 7, 10, 5}, false},    // above the top
  };
  for (const Row& row : rows) {
    EXPECT_EQ(insideRoundedRect(row.inner, face, 8), row.inside)
        << row.inner.x << "," << row.inner.y << " " << row.inner.width << "x" << row.inner.height;
  }
}

TEST(QZGaugeBar, LengthIsValueOverRangeOfTheInnerWidth) {
  struct Row {
    int range, value, width, length;
  };
  const Row rows[] = {
      {3, 1, 216, 66},   {3, 2, 216, 133}, {3, 3, 216, 200}, {3, 4, 216, 200},
      {0, 50, 216, 100}, {0, 100, 216, 200}, {100, 0, 216, 0}, {100, -5, 216, -10},
      {1, 1, 586, 570},  {100, 99, 586, 564},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(QZGauge::BarLength(row.range, row.value, row.width), row.length)
        << "range " << row.range << " value " << row.value << " width " << row.width;
  }
}
