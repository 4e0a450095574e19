#pragma once

#include <wx/grid.h>

class QueueGridTable;

/// Draws a text of the queue grid; one its column cuts short, as much of it as fits with "…" at
/// its end. The table tells which texts are cut from the widths it measured when it read them,
/// so a text that reads whole is drawn as the grid draws any, measured no more than that.
class QueueCellText : public wxGridCellStringRenderer {
 public:
  explicit QueueCellText(QueueGridTable& table);

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new QueueCellText(table_); }

  /// As much of `text` as fits `room` pixels in the font of `dc`, "…" at its end.
  static wxString cutShort(wxDC& dc, const wxString& text, int room);

 private:
  QueueGridTable& table_;
};
