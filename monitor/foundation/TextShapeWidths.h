#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GridSource;

namespace monitor {

/// The widths of texts in one font, each shape of text measured once: every digit counts as
/// the font's widest, so that the amounts, dates and numbered ids of a long list come down to
/// a few shapes (measuring a text costs far more than looking one up), and no text is taken
/// for narrower than it is. Line breaks count as the blanks a list's row shows for them.
class TextShapeWidths {
 public:
  /// `measure` gives the width of a text (UTF-8); `widestDigit` is the digit it finds widest.
  TextShapeWidths(std::function<int(const std::string&)> measure, char widestDigit);

  /// The width of the text's shape, measured the first time the shape comes.
  int width(std::string_view text);
  /// How many shapes were measured.
  std::size_t shapesMeasured() const { return widths_.size(); }

 private:
  std::function<int(const std::string&)> measure_;
  char widestDigit_;
  std::string shape_;  // kept between calls: most texts need no new buffer
  std::unordered_map<std::string, int> widths_;
};

/// Shapes whose widest digit is found by measuring the ten.
TextShapeWidths shapesMeasuredBy(const std::function<int(const std::string&)>& measure);

/// The widest data cell of each column of the grid (its heading row left out; 0 for a column
/// without rows), each column measured by `shapesOf(column)` over the rows the grid says hold
/// its widest (GridSource::widestRows), else over every row.
std::vector<int> widestCells(const GridSource& grid, const std::function<TextShapeWidths&(int column)>& shapesOf);

/// Of `rows` data rows (from 1), those of the largest amount that is not negative and of the
/// most negative one: with every digit as wide as the widest, no other amount's text is wider
/// than theirs, for the texts of one sign differ only in their digits, and a larger amount has
/// as many or more (a running balance differs on nearly every row: writing each costs more than
/// measuring it).
std::vector<int> widestAmountRows(int rows, const std::function<std::int64_t(int row)>& amountOf);

}  // namespace monitor
