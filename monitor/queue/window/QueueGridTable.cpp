/*
 * Serves the queue grid from the rows read last and decides each cell's look. load and refresh
 * read through QueueRows, then either redraw the changed rows or drop and re-append every grid
 * row. Text widths live in QueueTextWidths and are measured lazily, row by row, by shape measures
 * built on first use from a client DC on the grid window. GetAttr lays the manual font and the
 * selection colours over the column attributes, and cutText tells the cell renderer which text to
 * cut.
 */
#include "monitor/queue/window/QueueGridTable.h"

#include <algorithm>
#include <string>

#include <wx/dcclient.h>

#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/WindowKit.h"

namespace {

const wxColour kManualText(255, 0, 0);
const wxColour kSelectedButton(145, 207, 77);
const wxColour kSelectedCell(255, 190, 0);

// Converts a horizontal pixel extent to twips; the height is ignored.
int twipsAcross(int pixels) { return monitor::twipsOf(wxSize(pixels, 0)).width; }

wxFont manualFont() { return look::font(10, true); }

void tell(wxGridTableBase& table, wxGridTableMessage change) {
  // Before the table is attached to a grid, messages are dropped.
  if (table.GetView()) table.GetView()->ProcessTableMessage(change);
}

}  // namespace

void QueueGridTable::load(Database& database, bool sinHora) {
  try {
    rows_.load(database, sinHora);
  } catch (const DatabaseError&) {
    showRows();
    throw;
  }
  showRows();
}

bool QueueGridTable::refresh(Database& database, bool sinHora) {
  QueueRows::Change change = QueueRows::Change::None;
  try {
    change = rows_.load(database, sinHora);
  } catch (const DatabaseError&) {
    showRows();
    throw;
  }
  // None leaves the grid alone. Cells redraws only the changed rows and keeps the selection
  // colours. Any other change is handled as a new set of rows.
  if (change == QueueRows::Change::None) return false;
  if (change == QueueRows::Change::Cells) {
    textWidths_.updateCells(rows_, rows_.changedRows());
    for (const int row : rows_.changedRows()) redrawRow(row);
    return true;
  }
  textWidths_.update(rows_);
  // The selection's colours go by row: they hold only while the rows are the same orders.
  selected_.assign(static_cast<std::size_t>(rows_.size()), false);
  tellRows();
  return true;
}

void QueueGridTable::showRows() {
  textWidths_.update(rows_);
  selected_.assign(static_cast<std::size_t>(rows_.size()), false);
  tellRows();
}

void QueueGridTable::tellRows() {
  wxGrid* grid = GetView();
  if (!grid) return;
  // Every row goes and comes back: the grid keeps no cell of its own, and the message also
  // drops the attribute it cached for the last cell it drew.
  const int shown = grid->GetNumberRows();
  // Rows are deleted before they are appended, so the grid ends with rows_.size() rows: with 20
  // shown and 25 read, 20 are deleted and 25 appended.
  if (shown > 0) tell(*this, wxGridTableMessage(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, shown));
  if (rows_.size() > 0) tell(*this, wxGridTableMessage(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows_.size()));
  grid->ForceRefresh();
}

void QueueGridTable::colourRow(int row, bool selected) {
  // A row out of range, e.g. after a reading that shortened the queue, is ignored.
  if (row < 0 || row >= static_cast<int>(selected_.size())) return;
  selected_[static_cast<std::size_t>(row)] = selected;
  redrawRow(row);
}

// The grid drops the look it cached of a cell of the row, and paints the row anew if it is in
// sight.
void QueueGridTable::redrawRow(int row) {
  wxGrid* grid = GetView();
  if (!grid) return;
  // Each column's cached attribute is dropped, so that GetAttr is asked again and picks up a new
  // selection or manual state.
  for (int column = 0; column < queueGrid::kColumns; ++column) grid->RefreshAttr(row, column);
  grid->RefreshBlock(row, 0, row, queueGrid::kColumns - 1);
}

void QueueGridTable::measureRows(int first, int last) {
  // A DC needs the grid's window, so without a view nothing is measured.
  if (!GetView()) return;
  textWidths_.measure(rows_, first, last, shapeMeasure());
}

bool QueueGridTable::measureMore(QueueTextWidths::Clock::time_point until) {
  // Without a view nothing is measured; the answer only says whether measuring is already done.
  if (!GetView()) return measured();
  return textWidths_.measureUntil(rows_, shapeMeasure(), until);
}

// The queue's ids, amounts and dates differ mostly in their digits: a row's texts are measured
// by their shapes, so that thousands of orders cost a few texts measured.
QueueTextWidths::Measure QueueGridTable::shapeMeasure() {
  return [this](const std::string& text, bool manual) { return shapes(manual).width(text); };
}

monitor::TextShapeWidths& QueueGridTable::shapes(bool manual) {
  std::optional<monitor::TextShapeWidths>& shapes = manual ? manualShapes_ : regularShapes_;
  // Each font has its own shape table, made at its first use, so its widths are those of the fonts
  // as they were then.
  if (!shapes) {
    shapes.emplace(monitor::shapesMeasuredBy(
        [this, manual](const std::string& text) { return textWidth(wxString::FromUTF8(text), manual); }));
  }
  return *shapes;
}

int QueueGridTable::textWidth(const wxString& text, bool manual) {
  // Every real measure in the grid's fonts is counted for textsMeasured. Each caller reaches this
  // only with a view.
  ++textsMeasured_;
  wxGrid& grid = *GetView();
  wxClientDC dc(grid.GetGridWindow());
  dc.SetFont(manual ? manualFont() : grid.GetDefaultCellFont());
  return dc.GetTextExtent(text).x;
}

monitor::ColumnNeeds QueueGridTable::columnNeeds() {
  wxGrid* grid = GetView();
  if (!grid) return {};
  // Label widths are measured once and cleared by SetColLabelValue, so a renamed label is measured
  // again on the next call.
  if (labelWidths_.empty()) {
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetLabelFont());
    for (const wxString& label : labels_) labelWidths_.push_back(dc.GetMultiLineTextExtent(label).x);
  }
  monitor::ColumnNeeds needs;
  for (int column = 0; column < queueGrid::kColumns; ++column) {
    const int heading = labelWidths_[static_cast<std::size_t>(column)];
    // Multi-line headings count by their widest line, and both needs add the margin before
    // converting: a 90-pixel heading needs the twips of 100 pixels.
    needs.headings.push_back(twipsAcross(heading + kTextMargin));
    // The text need is the heading's width or the widest measured text, whichever is larger.
    needs.texts.push_back(twipsAcross(std::max(heading, textWidths_.widest(column)) + kTextMargin));
  }
  return needs;
}

wxString QueueGridTable::cutText(int row, int col) {
  wxGrid* grid = GetView();
  if (!grid || !queueGrid::showsText(col)) return {};
  // The cell is being drawn, so its row is measured now if the reading left it unmeasured.
  measureRows(row, row + 1);
  const int room = grid->GetColSize(col) - kTextMargin;
  // When the stored width fits, the text is drawn whole with no further measuring.
  if (textWidths_.width(row, col) <= room) return {};
  // Its shape may be wider than the text itself, which decides.
  const wxString text = GetValue(row, col);
  // An empty string when the exact text fits after all; otherwise the whole text, which the
  // renderer cuts.
  return textWidth(text, rows_[row].manual) <= room ? wxString() : text;
}

int QueueGridTable::GetNumberRows() { return rows_.size(); }

int QueueGridTable::GetNumberCols() { return queueGrid::kColumns; }

wxString QueueGridTable::GetValue(int row, int col) {
  // A cell out of range reads as empty.
  if (row < 0 || row >= rows_.size() || col < 0 || col >= queueGrid::kColumns) return {};
  return wxString::FromUTF8(rows_[row].cells[static_cast<std::size_t>(col)]);
}

// The queue is read-only on the screen.
void QueueGridTable::SetValue(int, int, const wxString&) {}

wxString QueueGridTable::GetColLabelValue(int col) {
  return col >= 0 && col < queueGrid::kColumns ? labels_[static_cast<std::size_t>(col)] : wxString();
}

void QueueGridTable::SetColLabelValue(int col, const wxString& label) {
  if (col < 0 || col >= queueGrid::kColumns) return;
  labels_[static_cast<std::size_t>(col)] = label;
  // Clearing every width makes columnNeeds measure all labels again.
  labelWidths_.clear();
}

wxGridCellAttr* QueueGridTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) {
  wxGridCellAttr* columnAttr = wxGridTableBase::GetAttr(row, col, kind);
  const bool manual = row >= 0 && row < rows_.size() && rows_[row].manual;
  // Ordinary rows get the base table's attribute, possibly null, untouched.
  if (!manual && !selected(row)) return columnAttr;
  // The shared column attribute is cloned rather than changed, and this method's reference to it
  // is released, so the caller owns the one returned.
  wxGridCellAttr* attr = columnAttr ? columnAttr->Clone() : new wxGridCellAttr();
  if (columnAttr) columnAttr->DecRef();
  if (manual) attr->SetFont(manualFont());
  // The selection wins over the manual colour: a selected manual row keeps the bold font but takes
  // the selection's text colour, and only the two button columns get the button background.
  if (selected(row)) {
    const bool button = col == queueGrid::kCancelColumn || col == queueGrid::kSendColumn;
    attr->SetBackgroundColour(button ? kSelectedButton : kSelectedCell);
    attr->SetTextColour(look::buttonOnCaption());
  } else {
    attr->SetTextColour(kManualText);
  }
  return attr;
}

bool QueueGridTable::selected(int row) const {
  // A row beyond the selection's size reads as unselected.
  return row >= 0 && row < static_cast<int>(selected_.size()) && selected_[static_cast<std::size_t>(row)];
}
