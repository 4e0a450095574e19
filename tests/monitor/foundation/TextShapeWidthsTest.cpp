/*
 * Tests TextShapeWidths, which measures a text by its shape: every digit becomes the widest digit
 * and a line break becomes a blank, so texts of one shape share a single measurement. A fake
 * measure with known widths and small grid sources make each expected width a hand sum. For amount
 * columns that name their widest rows, widestCells must match measuring every cell while asking
 * for the text of those rows only.
 */
#include "monitor/foundation/TextShapeWidths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/CsvExport.h"

namespace {

// A font whose digits are 5 wide but the 8 (its widest), 9, and every other character 4.
int measured(const std::string& text) {
  int width = 0;
  // '8' is 9 wide, other digits 5 and anything else 4; for example, "8.888,88" is six 9s and two
  // 4s, 62.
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
  // Three measurements for five texts: the second amount reuses the first one's shape, and both
  // line-break forms become "Ana Luis".
  EXPECT_EQ(asked, (std::vector<std::string>{"8.888,88", "-8.888,88", "Ana Luis"}));
  EXPECT_EQ(widths.shapesMeasured(), 3u);
}

TEST(TextShapeWidthsTest, TheWidestDigitIsFoundByMeasuringTheTen) {
  monitor::TextShapeWidths widths = monitor::shapesMeasuredBy(measured);
  // Of the ten digits '8' measures widest, so "10 cobros" is measured as "88 cobros": 2 * 9 + 7 *
  // 4 = 46.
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

// A column of amounts in the user's currency form, which says which rows hold its widest, and
// counts the texts asked of it.
class AmountColumn : public GridSource {
 public:
  explicit AmountColumn(std::vector<std::int64_t> amounts) : amounts_(std::move(amounts)) {}
  // One row more than the amounts, for the heading "Saldo" in row 0, so amount(row) reads
  // amounts_[row - 1].
  int rowCount() const override { return static_cast<int>(amounts_.size()) + 1; }
  int columnCount() const override { return 1; }
  std::string cellText(int row, int) const override {
    ++asked;
    return row == 0 ? "Saldo" : format_(amount(row));
  }
  std::optional<std::vector<int>> widestRows(int) const override {
    // widestAmountRows gets the amount count and a row-to-amount function, and returns row
    // numbers.
    return monitor::widestAmountRows(rowCount() - 1, [this](int row) { return amount(row); });
  }
  std::int64_t amount(int row) const { return amounts_[static_cast<std::size_t>(row - 1)]; }

  mutable int asked = 0;

 private:
  std::vector<std::int64_t> amounts_;
  GlobalVars::AmountFormat format_;
};

TEST(TextShapeWidthsTest, AnAmountColumnsWidestIsThatOfItsLargestOrItsMostNegativeAmount) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> amounts;
    std::vector<std::int64_t> widest;
  };
  // The minus sign counts, so -70 beside 1000000 is still kept. A column of one sign keeps a
  // single row, and all zeros keep one zero.
  const Case cases[] = {
      {"both signs", {0, 5, -3, 123456, -99, 1200, -100000, 99999}, {123456, -100000}},
      {"the most negative has fewer digits", {-5, 1000000, -70}, {1000000, -70}},
      {"only charges", {100, 2500, 2499}, {2500}},
      {"only refunds", {-100, -2500, -2499}, {-2500}},
      {"nothing but zeros", {0, 0}, {0}},
      {"no rows", {}, {}},
  };
  for (const Case& column : cases) {
    const AmountColumn grid(column.amounts);
    std::vector<std::int64_t> widest;
    const std::optional<std::vector<int>> rows = grid.widestRows(0);
    for (int row : rows.value()) widest.push_back(grid.amount(row));
    EXPECT_EQ(widest, column.widest) << column.what;

    monitor::TextShapeWidths shapes(measured, '8');
    int everyRow = 0;
    for (int row = 1; row < grid.rowCount(); ++row) everyRow = std::max(everyRow, shapes.width(grid.cellText(row, 0)));
    // Reset, since the reference loop above asked for every row.
    grid.asked = 0;
    EXPECT_EQ(monitor::widestCells(grid, [&](int) -> monitor::TextShapeWidths& { return shapes; }),
              std::vector<int>{everyRow})
        << column.what;
    // Only the widest rows' texts are asked for; neither the heading nor any other row is written.
    EXPECT_EQ(grid.asked, static_cast<int>(column.widest.size())) << column.what << ": only their texts are written";
  }
}

}  // namespace
