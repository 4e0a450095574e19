#include "monitor/cashbox/window/GridSourceTable.h"

#include "monitor/foundation/Utf8Text.h"

namespace {

// What an empty grid shows: no columns, no rows.
class EmptySource : public GridSource {
 public:
  int rowCount() const override { return 1; }
  int columnCount() const override { return 0; }
  std::string cellText(int, int) const override { return {}; }
};

const EmptySource kEmpty;

void tellDeleted(wxGridTableBase& table, int message, int position, int count) {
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
  tellDeleted(*this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
  if (GetNumberCols() < oldColumns) {
    tellDeleted(*this, wxGRIDTABLE_NOTIFY_COLS_DELETED, GetNumberCols(), oldColumns - GetNumberCols());
  } else {
    tellAppended(*this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, GetNumberCols() - oldColumns);
  }
  tellAppended(*this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, GetNumberRows());
  if (GetView()) GetView()->ForceRefresh();
}

int GridSourceTable::GetNumberRows() { return source_->rowCount() - 1; }

int GridSourceTable::GetNumberCols() { return source_->columnCount(); }

// A till's text may hold line breaks; a row of the list shows one line.
wxString GridSourceTable::GetValue(int row, int col) {
  return wxString::FromUTF8(monitor::singleLine(source_->cellText(row + 1, col)));
}

// The lists are read-only.
void GridSourceTable::SetValue(int, int, const wxString&) {}

wxString GridSourceTable::GetColLabelValue(int col) { return wxString::FromUTF8(source_->cellText(0, col)); }
