#include "monitor/cashbox/window/ListGrid.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <glib-object.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/WindowKit.h"

namespace monitor {

namespace {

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

class PictureRenderer : public wxGridCellRenderer {
 public:
  explicit PictureRenderer(const wxBitmap& picture) : picture_(picture) {}

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (!picture_.IsOk()) return;
    const wxDCClipper clip(dc, rect);
    dc.DrawBitmap(picture_, rect.x + (rect.width - picture_.GetWidth()) / 2,
                  rect.y + (rect.height - picture_.GetHeight()) / 2, true);
  }

  wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return picture_.GetSize(); }
  wxGridCellRenderer* Clone() const override { return new PictureRenderer(picture_); }

 private:
  wxBitmap picture_;
};

// The room a cell's or a heading's text leaves free in its column, in pixels, so that it
// reads clear of the lines between the columns.
constexpr int kTextMargin = 8;

// A font's texts as the grid draws them, measured once per shape.
TextShapeWidths shapesIn(wxDC& dc, const wxFont& font) {
  const auto measure = [&dc, font](const std::string& text) {
    dc.SetFont(font);
    return dc.GetTextExtent(wxString::FromUTF8(text)).x;
  };
  return shapesMeasuredBy(measure);
}

wxFont cellFont(wxGrid& grid, int column) {
  return grid.GetNumberRows() > 0 ? grid.GetCellFont(0, column) : grid.GetDefaultCellFont();
}

}  // namespace

void keepScrollBarsInSight(wxWindow& window) {
  GObject* shown = G_OBJECT(window.GetHandle());
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(shown), "overlay-scrolling")) {
    g_object_set(shown, "overlay-scrolling", FALSE, nullptr);
  }
}

std::vector<int> columnNeeds(wxGrid& grid, const GridSource& source) {
  wxClientDC dc(&grid);
  std::vector<std::pair<wxFont, std::unique_ptr<TextShapeWidths>>> fonts;
  const auto shapesOf = [&](const wxFont& font) -> TextShapeWidths& {
    const auto known = std::find_if(fonts.begin(), fonts.end(), [&](const auto& kept) { return kept.first == font; });
    if (known != fonts.end()) return *known->second;
    fonts.emplace_back(font, std::make_unique<TextShapeWidths>(shapesIn(dc, font)));
    return *fonts.back().second;
  };
  const std::vector<int> cells =
      widestCells(source, [&](int column) -> TextShapeWidths& { return shapesOf(cellFont(grid, column)); });
  TextShapeWidths& headings = shapesOf(grid.GetLabelFont());
  std::vector<int> needs;
  for (int column = 0; column < source.columnCount(); ++column) {
    const int text = std::max(headings.width(source.cellText(0, column)), cells[static_cast<std::size_t>(column)]);
    needs.push_back(twipsOf(wxSize(text + kTextMargin, 0)).width);
  }
  return needs;
}

wxGrid* newListGrid(wxWindow* parent, GridSourceTable*& table) {
  auto* grid = new wxGrid(parent, wxID_ANY);
  table = new GridSourceTable();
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
  grid->SetColLabelSize(grid->GetDefaultRowSize());
  // One scroll step is one row: the lists scroll by whole rows.
  grid->SetScrollLineY(grid->GetDefaultRowSize());
  keepScrollBarsInSight(*grid);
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

int rowHeightInTwips(const wxGrid& grid) { return twipsOf(wxSize(0, grid.GetDefaultRowSize())).height; }

int topRow(const wxGrid& grid) {
  int x = 0;
  int y = 0;
  grid.GetViewStart(&x, &y);
  return y + 1;
}

void scrollToTop(wxGrid& grid, int row) {
  int x = 0;
  int y = 0;
  grid.GetViewStart(&x, &y);
  grid.Scroll(x, std::max(row - 1, 0));
}

void selectRow(wxGrid& grid, int row) {
  if (grid.GetNumberRows() == 0 || row < 1) return;
  grid.SetGridCursor(row - 1, 0);
  grid.SelectRow(row - 1);
}

wxRect workArea(const wxWindow* window) {
  const int display = wxDisplay::GetFromWindow(window);
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

wxGridCellRenderer* newPictureRenderer(const wxBitmap& picture) { return new PictureRenderer(picture); }

}  // namespace monitor
