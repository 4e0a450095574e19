#include "monitor/queue/window/QueueCellPicture.h"

#include <wx/dc.h>

#include "monitor/foundation/dialogs/TessivanePictures.h"

QueueCellPicture::QueueCellPicture(bool cancelColumn) : cancelColumn_(cancelColumn) {}

void QueueCellPicture::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                            bool isSelected) {
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);  // the cell's background
  const char* const name = cancelColumn_                                ? "TQANULAR"
                           : grid.GetCellValue(row, col).StartsWith("-") ? "TQABONO"
                                                                        : "TQCOBRO";
  const wxBitmap picture = monitor::tessivanePicture(name);
  if (!picture.IsOk()) return;
  const int side = std::min(rect.height - 4, picture.GetHeight());
  const wxBitmap scaled =
      side == picture.GetHeight() ? picture : wxBitmap(picture.ConvertToImage().Scale(side, side, wxIMAGE_QUALITY_HIGH));
  dc.DrawBitmap(scaled, rect.x + (rect.width - scaled.GetWidth()) / 2, rect.y + (rect.height - scaled.GetHeight()) / 2,
                true);
}

wxSize QueueCellPicture::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) { return {40, 30}; }
