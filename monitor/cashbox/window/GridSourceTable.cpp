/*
 * Adapts a GridSource to wxGrid: the source's row 0 is the column labels and its other rows are
 * the grid's rows, so row indices shift by one. show swaps the source and tells the grid which
 * rows and columns went or came. columnNeeds measures headings and cells by font and keeps each
 * column's widest cell. cutText then uses that to skip measuring cells in columns wide enough for
 * their widest text, and to measure the rest once each, lazily.
 */
#include "monitor/cashbox/window/GridSourceTable.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/dcclient.h>

#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/foundation/dialogs/WindowKit.h"

namespace {

// What an empty grid shows: no columns, no rows.
class EmptySource : public GridSource {
 public:
  // One row is the heading row alone, so the grid gets 0 rows and 0 columns.
  int rowCount() const override { return 1; }
  int columnCount() const override { return 0; }
  std::string cellText(int, int) const override { return {}; }
};

const EmptySource kEmpty;

// A font's texts as the grid draws them, measured once per shape.
monitor::TextShapeWidths shapesIn(wxDC& dc, const wxFont& font) {
  // The font is set at every measurement because one dc serves several fonts within a single
  // columnNeeds.
  const auto measure = [&dc, font](const std::string& text) {
    dc.SetFont(font);
    return dc.GetTextExtent(wxString::FromUTF8(text)).x;
  };
  return monitor::shapesMeasuredBy(measure);
}

wxFont cellFont(wxGrid& grid, int column) {
  // With no rows there is no cell to ask, so the default cell font stands in.
  return grid.GetNumberRows() > 0 ? grid.GetCellFont(0, column) : grid.GetDefaultCellFont();
}

int twipsAcross(int pixels) { return monitor::twipsOf(wxSize(pixels, 0)).width; }

void tellDeleted(wxGridTableBase& table, int message, int position, int count) {
  // No message goes out for a zero count or when no grid shows the table.
  if (count <= 0 || !table.GetView()) return;
  wxGridTableMessage change(&table, message, position, count);
  table.GetView()->ProcessTableMessage(change);
}

void tellAppended(wxGridTableBase& table, int message, int count) {
  if (count <= 0 || !table.GetView()) return;
  wxGridTableMessage change(&table, message, count);
  table.GetView()->ProcessTableMessage(change);
}

}  // namespace

GridSourceTable::GridSourceTable() : source_(&kEmpty) {}

void GridSourceTable::show(const GridSource& source) {
  // The grid still counts the rows and columns of the source shown before.
  const int oldRows = GetView() ? GetView()->GetNumberRows() : 0;
  const int oldColumns = GetView() ? GetView()->GetNumberCols() : 0;
  source_ = &source;
  widestCells_.clear();
  textWidths_.clear();
  // All old rows are removed and all new ones appended, so no row of the old source is kept.
  tellDeleted(*this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
  // Columns are trimmed from the end or appended by the difference; for example, going from 14 to
  // 5 deletes 9 starting at 5.
  if (GetNumberCols() < oldColumns) {
    tellDeleted(*this, wxGRIDTABLE_NOTIFY_COLS_DELETED, GetNumberCols(), oldColumns - GetNumberCols());
  } else {
    tellAppended(*this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, GetNumberCols() - oldColumns);
  }
  tellAppended(*this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, GetNumberRows());
  if (!GetView()) return;
  GetView()->ForceRefresh();
  CutCellText::takeDownChangedTip(*GetView(), *this);
}

monitor::ColumnNeeds GridSourceTable::columnNeeds() {
  wxGrid* grid = GetView();
  if (!grid) return {};
  wxClientDC dc(grid);
  // unique_ptr keeps each TextShapeWidths at a fixed address while the vector grows, since
  // shapesOf returns references into it.
  std::vector<std::pair<wxFont, std::unique_ptr<monitor::TextShapeWidths>>> fonts;
  const auto shapesOf = [&](const wxFont& font) -> monitor::TextShapeWidths& {
    const auto known = std::find_if(fonts.begin(), fonts.end(), [&](const auto& kept) { return kept.first == font; });
    if (known != fonts.end()) return *known->second;
    fonts.emplace_back(font, std::make_unique<monitor::TextShapeWidths>(shapesIn(dc, font)));
    return *fonts.back().second;
  };
  // Column widths measured for the previous source are dropped; each column is sized on its first
  // measurement in textWidth.
  textWidths_.assign(static_cast<std::size_t>(source_->columnCount()), {});
  widestCells_ = monitor::widestCells(
      *source_, [&](int column) -> monitor::TextShapeWidths& { return shapesOf(cellFont(*grid, column)); });
  monitor::TextShapeWidths& headings = shapesOf(grid->GetLabelFont());
  monitor::ColumnNeeds needs;
  for (int column = 0; column < source_->columnCount(); ++column) {
    const int heading = headings.width(source_->cellText(0, column));
    needs.headings.push_back(twipsAcross(heading + kTextMargin));
    // A column's text need is the wider of its heading and its widest cell, plus the margin, in
    // twips.
    needs.texts.push_back(twipsAcross(std::max(heading, widestCells_[static_cast<std::size_t>(column)]) + kTextMargin));
  }
  return needs;
}

wxString GridSourceTable::cutText(int row, int col) {
  wxGrid* grid = GetView();
  // Bounds come from widestCells_, so before any columnNeeds every cell reports no cut.
  if (!grid || col < 0 || col >= static_cast<int>(widestCells_.size()) || row < 0 || row >= GetNumberRows()) {
    return {};
  }
  const int room = grid->GetColSize(col) - kTextMargin;
  // When the column holds its widest text there is nothing cut, and no cell is measured.
  if (widestCells_[static_cast<std::size_t>(col)] <= room) return {};
  return textWidth(*grid, row, col) <= room ? wxString() : GetValue(row, col);
}

// Measured once, the first time the cell is drawn in a column narrower than the column's widest
// text: a list drawn again, or scrolled back, measures nothing.
int GridSourceTable::textWidth(wxGrid& grid, int row, int col) {
  std::vector<int>& column = textWidths_[static_cast<std::size_t>(col)];
  // The column's widths are sized to the row count at first use, -1 meaning not measured.
  if (column.empty()) column.assign(static_cast<std::size_t>(GetNumberRows()), -1);
  int& width = column[static_cast<std::size_t>(row)];
  if (width < 0) {
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(grid.GetCellFont(row, col));
    width = dc.GetTextExtent(GetValue(row, col)).x;
  }
  return width;
}

// The source's heading row is not a grid row.
int GridSourceTable::GetNumberRows() { return source_->rowCount() - 1; }

int GridSourceTable::GetNumberCols() { return source_->columnCount(); }

// A till's text may hold line breaks; a row of the list shows one line.
wxString GridSourceTable::GetValue(int row, int col) {
  // Grid row r reads the source's row r + 1.
  return wxString::FromUTF8(monitor::singleLine(source_->cellText(row + 1, col)));
}

// The lists are read-only.
void GridSourceTable::SetValue(int, int, const wxString&) {}

wxString GridSourceTable::GetColLabelValue(int col) { return wxString::FromUTF8(source_->cellText(0, col)); }
