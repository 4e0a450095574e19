#pragma once

#include <wx/grid.h>

/// Draws the picture of a queue grid's button column instead of its text: Anular's, or
/// Enviar's for a charge ("+") or a refund ("-").
class QueueCellPicture : public wxGridCellRenderer {
 public:
  explicit QueueCellPicture(bool cancelColumn);

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new QueueCellPicture(cancelColumn_); }

 private:
  bool cancelColumn_;
};
