#pragma once

#include <map>
#include <string>
#include <utility>

#include <wx/grid.h>

/// Draws the picture of a queue grid's button column instead of its text: Anular's, or
/// Enviar's for a charge ("+"), a payout ("-") or the booking of an order paid in full ("="). Each
/// picture is decoded and scaled once per row height, since the grid redraws its page after every
/// charge.
class QueueCellPicture : public wxGridCellRenderer {
 public:
  explicit QueueCellPicture(bool cancelColumn);

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new QueueCellPicture(cancelColumn_); }

 private:
  const wxBitmap& picture(const char* name, int cellHeight);

  bool cancelColumn_;
  std::map<std::pair<std::string, int>, wxBitmap> pictures_;  // by name and cell height
};
