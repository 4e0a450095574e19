/*
 * Builds and drives the read-only list grids on wxGrid. newListGrid makes a grid over its own
 * GridSourceTable. setColumnLooks then gives each column its attributes, optionally with a
 * renderer from newPictureRenderer or newTextRenderer. The row helpers convert between the lists'
 * numbering (data from 1) and wxGrid's (from 0), which works because newListGrid sets one scroll
 * step to one row. keepScrollBarsInSight reaches beneath wxWidgets to the GTK widget itself.
 */
#include "monitor/cashbox/window/ListGrid.h"

#include <algorithm>
#include <utility>

#include <glib-object.h>
#include <wx/dc.h>
#include <wx/display.h>

#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/WindowKit.h"

namespace monitor {

namespace {

// General and Left both fall through to the left flag, and any value not listed does as well.
int horizontalAlignment(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::Centre:
      return wxALIGN_CENTRE;
    case CellAlignment::Right:
      return wxALIGN_RIGHT;
    case CellAlignment::General:
    case CellAlignment::Left:
      break;
  }
  return wxALIGN_LEFT;
}

// Draws the cell's usual background through the base renderer, then the bitmap centred in the
// cell.
class PictureRenderer : public wxGridCellRenderer {
 public:
  PictureRenderer(const wxBitmap& picture, std::function<bool(int)> drawnOn)
      : picture_(picture), drawnOn_(std::move(drawnOn)) {}

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    // Nothing more is drawn for a bitmap that is not OK, or for a row the predicate rejects. An
    // empty predicate accepts every row.
    if (!picture_.IsOk() || (drawnOn_ && !drawnOn_(row))) return;
    // The clipper keeps a picture larger than the cell from spilling over its neighbours.
    const wxDCClipper clip(dc, rect);
    dc.DrawBitmap(picture_, rect.x + (rect.width - picture_.GetWidth()) / 2,
                  rect.y + (rect.height - picture_.GetHeight()) / 2, true);
  }

  wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return picture_.GetSize(); }
  // wxGrid calls Clone to get its own renderer, which is given the same picture and predicate.
  wxGridCellRenderer* Clone() const override { return new PictureRenderer(picture_, drawnOn_); }

 private:
  wxBitmap picture_;
  std::function<bool(int)> drawnOn_;
};

}  // namespace

void keepScrollBarsInSight(wxWindow& window) {
  // On the GTK port the native handle is a GTK widget, so it can be taken as a GObject.
  GObject* shown = G_OBJECT(window.GetHandle());
  // The property is set only when the widget's class has it, so a widget without overlay scrolling
  // is left as it is.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(shown), "overlay-scrolling")) {
    g_object_set(shown, "overlay-scrolling", FALSE, nullptr);
  }
}

wxGrid* newListGrid(wxWindow* parent, GridSourceTable*& table) {
  auto* grid = new wxGrid(parent, wxID_ANY);
  table = new GridSourceTable();
  // Passing true gives the grid ownership of the table; wxGridSelectRows makes every selection a
  // whole row.
  grid->SetTable(table, true, wxGrid::wxGridSelectRows);
  grid->SetDefaultCellFont(look::font(10));
  grid->SetLabelFont(look::font(10, true));
  grid->SetRowLabelSize(0);
  grid->EnableEditing(false);
  grid->EnableDragRowSize(false);
  grid->EnableDragColMove(false);
  grid->DisableDragGridSize();
  grid->SetCellHighlightPenWidth(0);
  grid->SetDefaultCellOverflow(false);
  // The header is made as tall as a data row, which lets rowHeightInTwips stand for both.
  grid->SetColLabelSize(grid->GetDefaultRowSize());
  // One scroll step is one row: the lists scroll by whole rows.
  grid->SetScrollLineY(grid->GetDefaultRowSize());
  keepScrollBarsInSight(*grid);
  CutCellText::showCutTextsAsTips(*grid, *table);
  return grid;
}

void setColumnLooks(wxGrid& grid, const std::function<CellAlignment(int)>& alignment,
                    const std::function<bool(int)>& bold, const std::function<wxGridCellRenderer*(int)>& renderer) {
  for (int column = 0; column < grid.GetNumberCols(); ++column) {
    auto* attr = new wxGridCellAttr();
    attr->SetAlignment(horizontalAlignment(alignment(column)), wxALIGN_CENTRE);
    if (bold && bold(column)) attr->SetFont(look::font(10, true));
    if (renderer) {
      if (wxGridCellRenderer* drawn = renderer(column)) attr->SetRenderer(drawn);
    }
    grid.SetColAttr(column, attr);
  }
}

// Converts a height-only size, so just the vertical conversion to twips applies.
int rowHeightInTwips(const wxGrid& grid) { return twipsOf(wxSize(0, grid.GetDefaultRowSize())).height; }

int topRow(const wxGrid& grid) {
  int x = 0;
  int y = 0;
  grid.GetViewStart(&x, &y);
  // With one scroll unit per row, the view start is the 0-based index of the top row. For example,
  // a view start of 4 gives list row 5.
  return y + 1;
}

void scrollToTop(wxGrid& grid, int row) {
  int x = 0;
  int y = 0;
  grid.GetViewStart(&x, &y);
  // Row 1 maps to scroll position 0, and rows below 1 are held at 0. The horizontal position is
  // kept as it is.
  grid.Scroll(x, std::max(row - 1, 0));
}

void selectRow(wxGrid& grid, int row) {
  // Does nothing on an empty grid or for row 0 and below. List row 3 becomes wxGrid row 2 for both
  // the cursor and the selection.
  if (grid.GetNumberRows() == 0 || row < 1) return;
  grid.SetGridCursor(row - 1, 0);
  grid.SelectRow(row - 1);
}

wxRect workArea(const wxWindow* window) {
  const int display = wxDisplay::GetFromWindow(window);
  // A window on no display falls back to display 0.
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

wxGridCellRenderer* newPictureRenderer(const wxBitmap& picture, std::function<bool(int)> drawnOn) {
  return new PictureRenderer(picture, std::move(drawnOn));
}

wxGridCellRenderer* newTextRenderer(GridSourceTable& table, const std::vector<int>& figures, int column) {
  // A figure column gets null, so setColumnLooks and alignColumns leave it with the grid's default
  // renderer.
  if (std::find(figures.begin(), figures.end(), column) != figures.end()) return nullptr;
  return new CutCellText(table, GridSourceTable::kTextMargin);
}

}  // namespace monitor
