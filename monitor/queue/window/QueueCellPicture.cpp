/*
 * Draws a picture instead of text in the queue grid's cancel and send columns. The base renderer
 * paints the background, the picture's name comes from the column and the cell's leading sign, and
 * the bitmap comes from a cache keyed by name and cell height, centred in the cell.
 */
#include "monitor/queue/window/QueueCellPicture.h"

#include <wx/dc.h>

#include "monitor/foundation/dialogs/TessivanePictures.h"

QueueCellPicture::QueueCellPicture(bool cancelColumn) : cancelColumn_(cancelColumn) {}

void QueueCellPicture::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                            bool isSelected) {
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);  // the cell's background
  const wxString send = grid.GetCellValue(row, col);
  // The cancel column always shows one picture; otherwise the first character decides, e.g. "-12"
  // gives TQABONO, and a value starting with neither "-" nor "=" gives TQCOBRO.
  const char* const name = cancelColumn_              ? "TQANULAR"
                           : send.StartsWith("-")     ? "TQABONO"
                           : send.StartsWith("=")     ? "TQREGISTRAR"
                                                      : "TQCOBRO";
  const wxBitmap& shown = picture(name, rect.height);
  // A picture that failed to load, or a cell too short to hold one, leaves only the background.
  if (!shown.IsOk()) return;
  dc.DrawBitmap(shown, rect.x + (rect.width - shown.GetWidth()) / 2, rect.y + (rect.height - shown.GetHeight()) / 2,
                true);
}

wxSize QueueCellPicture::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) { return {40, 30}; }

// The picture fits the cell with two pixels to spare above and below.
const wxBitmap& QueueCellPicture::picture(const char* name, int cellHeight) {
  const auto key = std::make_pair(std::string(name), cellHeight);
  if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
  wxBitmap bitmap = monitor::tessivanePicture(name);
  // A 30-pixel row gives a 26-pixel square; a picture no taller than that is kept as it is.
  const int side = cellHeight - 4;
  if (bitmap.IsOk() && side < bitmap.GetHeight()) {
    // At a cell height of 4 or less an empty bitmap is cached.
    bitmap = side > 0 ? wxBitmap(bitmap.ConvertToImage().Scale(side, side, wxIMAGE_QUALITY_HIGH)) : wxNullBitmap;
  }
  // A failed or empty bitmap is cached too, so it is not loaded again for that height.
  return pictures_.emplace(key, bitmap).first->second;
}
