/*
 * Draws queue grid text. It cuts the text with an ellipsis only when the table hands back a text
 * to cut. Every other cell falls through to the stock string renderer unchanged.
 */
#include "monitor/queue/window/QueueCellText.h"

#include <vector>

#include <wx/dc.h>

#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/window/QueueGridTable.h"

QueueCellText::QueueCellText(QueueGridTable& table) : table_(table) {}

void QueueCellText::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                         bool isSelected) {
  // Empty means the text fits or the column shows none, so nothing is measured here.
  const wxString whole = table_.cutText(row, col);
  if (whole.empty()) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    return;
  }
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);  // the cell's background
  SetTextColoursAndFont(grid, attr, dc, isSelected);
  wxRect inside = rect;
  inside.Deflate(1);  // as the grid draws any text
  // The room is the column's width less the grid's text margin, the same room the table judged the
  // text by.
  grid.DrawTextRectangle(dc, cutShort(dc, whole, rect.width - QueueGridTable::kTextMargin), inside, attr);
}

wxString QueueCellText::cutShort(wxDC& dc, const wxString& text, int room) {
  const wxString ellipsis = wxString::FromUTF8("…");
  wxArrayInt extents;
  dc.GetPartialTextExtents(text, extents);
  // The partial extents give the width after each character; from them and the ellipsis's width
  // the queue rule returns how many characters to keep.
  const int kept = queueGrid::charactersBeforeEllipsis(std::vector<int>(extents.begin(), extents.end()),
                                                      dc.GetTextExtent(ellipsis).x, room);
  return text.Left(static_cast<std::size_t>(kept)) + ellipsis;
}
