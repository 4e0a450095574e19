#include "monitor/foundation/TextShapeWidths.h"

#include <gtest/gtest.h>

#include "monitor/foundation/CsvExport.h"

namespace {

// A font whose digits are 5 wide but the 8 (its widest), 9, and every other character 4.
int measured(const std::string& text) {
  int width = 0;
  for (char c : text) width += c == '8' ? 9 : c >= '0' && c <= '9' ? 5 : 4;
  return width;
}

using Rows = std::vector<std::vector<std::string>>;

class Cells : public GridSource {
 public:
  explicit Cells(Rows rows) : rows_(std::move(rows)) {}
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int columnCount() const override { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
  std::string cellText(int row, int column) const override {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

 private:
  Rows rows_;
};

TEST(TextShapeWidthsTest, EachShapeIsMeasuredOnceWithItsDigitsAsTheWidest) {
  std::vector<std::string> asked;
  monitor::TextShapeWidths widths(
      [&](const std::string& text) {
        asked.push_back(text);
        return measured(text);
      },
      '8');
  EXPECT_EQ(widths.width("1.234,56"), 6 * 9 + 2 * 4);
  EXPECT_EQ(widths.width("9.999,99"), 6 * 9 + 2 * 4);  // the same shape
  EXPECT_EQ(widths.width("-1.234,56"), 6 * 9 + 3 * 4);
  EXPECT_EQ(widths.width("Ana\r\nLuis"), 8 * 4);  // a line break shows as a blank
  EXPECT_EQ(widths.width("Ana\nLuis"), 8 * 4);
  EXPECT_EQ(asked, (std::vector<std::string>{"8.888,88", "-8.888,88", "Ana Luis"}));
  EXPECT_EQ(widths.shapesMeasured(), 3u);
}

TEST(TextShapeWidthsTest, TheWidestDigitIsFoundByMeasuringTheTen) {
  monitor::TextShapeWidths widths = monitor::shapesMeasuredBy(measured);
  EXPECT_EQ(widths.width("10 cobros"), 2 * 9 + 7 * 4);
}

TEST(TextShapeWidthsTest, TheWidestCellOfEachColumnLeavesTheHeadingOut) {
  const Cells grid(Rows{{"A very long heading", "B"}, {"T1", "12,50"}, {"T12345", "-3,00"}, {"X", "100,00"}});
  monitor::TextShapeWidths shapes(measured, '8');
  EXPECT_EQ(monitor::widestCells(grid, [&](int) -> monitor::TextShapeWidths& { return shapes; }),
            (std::vector<int>{4 + 5 * 9, 5 * 9 + 4}));
  const Cells headingOnly(Rows{{"Fecha", "Importe"}});
  EXPECT_EQ(monitor::widestCells(headingOnly, [&](int) -> monitor::TextShapeWidths& { return shapes; }),
            (std::vector<int>{0, 0}));
}

}  // namespace
