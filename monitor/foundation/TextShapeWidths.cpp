/*
 * Reduces each text to a shape and measures each shape only once. In a shape every digit becomes
 * the font's widest digit and every line break becomes a blank, so a long column of amounts
 * measures only a few distinct texts. shapesMeasuredBy finds the widest digit once by measuring
 * all ten. widestCells walks each grid column with the shapes object the caller supplies, over the
 * rows the grid names or else over every data row. widestAmountRows finds those named rows for a
 * column of signed amounts.
 */
#include "monitor/foundation/TextShapeWidths.h"

#include <algorithm>
#include <utility>

#include "monitor/foundation/CsvExport.h"

namespace monitor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TextShapeWidths::TextShapeWidths(std::function<int(const std::string&)> measure, char widestDigit)
    : measure_(std::move(measure)), widestDigit_(widestDigit) {}

int TextShapeWidths::width(std::string_view text) {
  shape_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair is skipped to its LF so that it yields one blank; a lone CR or LF also gives
    // one blank.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    const char c = text[i];
    shape_ += isDigit(c) ? widestDigit_ : c == '\r' || c == '\n' ? ' ' : c;
  }
  // The cache is checked first, so measure_ runs only for a shape that is not yet in widths_.
  const auto known = widths_.find(shape_);
  if (known != widths_.end()) return known->second;
  return widths_.emplace(shape_, measure_(shape_)).first->second;
}

TextShapeWidths shapesMeasuredBy(const std::function<int(const std::string&)>& measure) {
  char widestDigit = '0';
  // Only a strictly wider digit replaces the current one, so a tie keeps the lower digit.
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (measure(std::string(1, digit)) > measure(std::string(1, widestDigit))) widestDigit = digit;
  }
  return TextShapeWidths(measure, widestDigit);
}

std::vector<int> widestCells(const GridSource& grid, const std::function<TextShapeWidths&(int column)>& shapesOf) {
  // A negative column count gives an empty vector, and the loop below then does nothing.
  std::vector<int> widest(static_cast<std::size_t>(std::max(grid.columnCount(), 0)), 0);
  for (int column = 0; column < grid.columnCount(); ++column) {
    TextShapeWidths& shapes = shapesOf(column);
    int& width = widest[static_cast<std::size_t>(column)];
    const auto measure = [&](int row) { width = std::max(width, shapes.width(grid.cellText(row, column))); };
    if (const std::optional<std::vector<int>> rows = grid.widestRows(column)) {
      std::for_each(rows->begin(), rows->end(), measure);
    } else {
      // Row 0 is the heading row, so data rows start at 1, and a grid with only a heading leaves
      // the width at 0.
      for (int row = 1; row < grid.rowCount(); ++row) measure(row);
    }
  }
  return widest;
}

std::vector<int> widestAmountRows(int rows, const std::function<std::int64_t(int row)>& amountOf) {
  int largest = 0;
  int mostNegative = 0;
  std::int64_t largestAmount = 0;
  std::int64_t mostNegativeAmount = 0;
  for (int row = 1; row <= rows; ++row) {
    const std::int64_t amount = amountOf(row);
    // The first non-negative row is taken even when its amount is 0, because largest == 0 means
    // none found yet, and later ties keep the earlier row. Since mostNegativeAmount starts at 0,
    // only amounts below 0 qualify. For example, amounts 5, -3, 12 give rows 3 and 2.
    if (amount >= 0 && (largest == 0 || amount > largestAmount)) {
      largest = row;
      largestAmount = amount;
    } else if (amount < mostNegativeAmount) {
      mostNegative = row;
      mostNegativeAmount = amount;
    }
  }
  std::vector<int> widest;
  for (const int row : {largest, mostNegative}) {
    // Row 0 means no row was found, so a list of one sign gives one row and an empty list gives
    // none.
    if (row != 0) widest.push_back(row);
  }
  return widest;
}

}  // namespace monitor
