#include "monitor/foundation/dialogs/CutCellText.h"

#include <vector>

#include <wx/dc.h>

#include "monitor/foundation/ColumnShares.h"

CutCellText::CutCellText(Texts& texts, int margin) : texts_(texts), margin_(margin) {}

void CutCellText::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                       bool isSelected) {
  const wxString whole = texts_.cutText(row, col);
  if (whole.empty()) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    return;
  }
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);  // the cell's background
  SetTextColoursAndFont(grid, attr, dc, isSelected);
  wxRect inside = rect;
  inside.Deflate(1);  // as the grid draws any text
  grid.DrawTextRectangle(dc, cutShort(dc, whole, rect.width - margin_), inside, attr);
}

wxString CutCellText::cutShort(wxDC& dc, const wxString& text, int room) {
  const wxString ellipsis = wxString::FromUTF8("…");
  wxArrayInt extents;
  dc.GetPartialTextExtents(text, extents);
  const int kept = monitor::charactersBeforeEllipsis(std::vector<int>(extents.begin(), extents.end()),
                                                     dc.GetTextExtent(ellipsis).x, room);
  return text.Left(static_cast<std::size_t>(kept)) + ellipsis;
}

void CutCellText::showCutTextsAsTips(wxGrid& grid, Texts& texts) {
  grid.GetGridWindow()->Bind(wxEVT_MOTION, [&grid, &texts](wxMouseEvent& event) {
    event.Skip();
    const wxGridCellCoords cell = grid.XYToCell(grid.CalcUnscrolledPosition(event.GetPosition()));
    const wxString text = cell != wxGridNoCellCoords ? texts.cutText(cell.GetRow(), cell.GetCol()) : wxString();
    wxWindow& cells = *grid.GetGridWindow();
    if (text == cells.GetToolTipText()) return;
    if (text.empty()) {
      cells.UnsetToolTip();
    } else {
      cells.SetToolTip(text);
    }
  });
}
