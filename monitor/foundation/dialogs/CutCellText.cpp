/*
 * A grid renderer that asks Texts whether a cell's text is cut short. If so, it paints the
 * background and colours itself and draws a shortened text ending in "…"; otherwise it leaves the
 * cell to the stock string renderer. The same Texts answers drive the tips: showCutTextsAsTips
 * binds a mouse-motion handler on the grid's cells window, and takeDownChangedTip removes a tip
 * that no longer matches after the rows change. The bound handler holds the grid and the Texts by
 * reference, so both must outlive it.
 */
#include "monitor/foundation/dialogs/CutCellText.h"

#include <vector>

#include <wx/dc.h>
#include <wx/utils.h>

#include "monitor/foundation/ColumnShares.h"

CutCellText::CutCellText(Texts& texts, int margin) : texts_(texts), margin_(margin) {}

void CutCellText::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                       bool isSelected) {
  const wxString whole = texts_.cutText(row, col);
  if (whole.empty()) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    return;
  }
  // The base renderer's Draw paints only the background; the string renderer's would also draw the
  // whole text.
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);  // the cell's background
  SetTextColoursAndFont(grid, attr, dc, isSelected);
  wxRect inside = rect;
  inside.Deflate(1);  // as the grid draws any text
  // The room is the cell width less the table's margin, matching how the table sizes columns; the
  // text itself goes into the cell less a one-pixel border.
  grid.DrawTextRectangle(dc, cutShort(dc, whole, rect.width - margin_), inside, attr);
}

wxString CutCellText::cutShort(wxDC& dc, const wxString& text, int room) {
  const wxString ellipsis = wxString::FromUTF8("…");
  wxArrayInt extents;
  // Each extent is the width of the text up to and including that character; these, the ellipsis
  // width and the room decide how many characters stay.
  dc.GetPartialTextExtents(text, extents);
  const int kept = monitor::charactersBeforeEllipsis(std::vector<int>(extents.begin(), extents.end()),
                                                     dc.GetTextExtent(ellipsis).x, room);
  return text.Left(static_cast<std::size_t>(kept)) + ellipsis;
}

namespace {

// The whole text of the cell at `at` (a point of the grid's cells window) where its column cuts
// it short; empty elsewhere.
wxString cutTextAt(wxGrid& grid, CutCellText::Texts& texts, const wxPoint& at) {
  const wxGridCellCoords cell = grid.XYToCell(grid.CalcUnscrolledPosition(at));
  // The pointer's point is unscrolled before the lookup; a point outside every cell gives no text.
  return cell != wxGridNoCellCoords ? texts.cutText(cell.GetRow(), cell.GetCol()) : wxString();
}

}  // namespace

void CutCellText::showCutTextsAsTips(wxGrid& grid, Texts& texts) {
  grid.GetGridWindow()->Bind(wxEVT_MOTION, [&grid, &texts](wxMouseEvent& event) {
    event.Skip();
    const wxString text = cutTextAt(grid, texts, event.GetPosition());
    wxWindow& cells = *grid.GetGridWindow();
    // The tip is replaced only when the text under the pointer changes, not on every move within a
    // cell.
    if (text == cells.GetToolTipText()) return;
    if (text.empty()) {
      cells.UnsetToolTip();
    } else {
      cells.SetToolTip(text);
    }
  });
}

void CutCellText::takeDownChangedTip(wxGrid& grid, Texts& texts) {
  wxWindow& cells = *grid.GetGridWindow();
  const wxString tip = cells.GetToolTipText();
  if (tip.empty()) return;
  const wxPoint pointer = cells.ScreenToClient(wxGetMousePosition());
  const bool over = wxRect(cells.GetClientSize()).Contains(pointer);
  // The tip goes when the pointer is outside the cells window or its cell's cut text now differs.
  if (!over || cutTextAt(grid, texts, pointer) != tip) cells.UnsetToolTip();
}
