/*
 * Measures a wxGrid as it stands on the screen: where its columns and visible cells lie in screen
 * coordinates, whether each cell's text fits its column, and which tip a cut cell gives. It also
 * reads what the X server actually shows, by copying the grid window's pixels into an image. The
 * pixel checks call Update first, so pending paints land before the copy. pointUntilTip moves the
 * real pointer with xdotool and waits for the tooltip.
 */
#include "tests/monitor/foundation/dialogs/GridOnScreen.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>

#include "monitor/foundation/dialogs/CutCellText.h"

#include "tests/support/GuiTestHelpers.h"
#include "tests/support/TestFolders.h"

wxRect columnOnScreen(wxGrid& grid, int column) {
  // CellToRect gives unscrolled coordinates; CalcScrolledPosition turns them into the grid
  // window's client coordinates before they go to screen ones. Row 0 must exist.
  const wxPoint left = grid.CalcScrolledPosition(wxPoint(grid.CellToRect(0, column).x, 0));
  return {grid.GetGridWindow()->ClientToScreen(left), wxSize(grid.GetColSize(column), 1)};
}

wxRect cellsOnScreen(wxGrid& grid) {
  wxWindow& cells = *grid.GetGridWindow();
  wxRect shown(cells.ClientToScreen(wxPoint(0, 0)), cells.GetClientSize());
  const wxWindow* window = wxGetTopLevelParent(&grid);
  // Clipped to the top-level window's client area, so cells lying past the window's edge count as
  // out of sight.
  return shown.Intersect(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

bool readsWhole(wxGrid& grid, int row, int column) {
  wxClientDC dc(grid.GetGridWindow());
  dc.SetFont(grid.GetCellFont(row, column));
  // Two pixels of margin: a 98-pixel text fits a 100-pixel column, a 99-pixel one does not.
  return dc.GetTextExtent(grid.GetCellValue(row, column)).x + 2 <= grid.GetColSize(column);
}

std::vector<std::string> figuresNotWholeInSight(wxGrid& grid, const std::vector<int>& columns, const wxRect& shown) {
  std::vector<std::string> lacking;
  for (const int column : columns) {
    const wxRect placed = columnOnScreen(grid, column);
    // GetRight is x + width - 1, so a column ending exactly on the shown area's last pixel still
    // passes.
    if (placed.GetLeft() < shown.GetLeft() || placed.GetRight() > shown.GetRight()) {
      lacking.push_back("column " + std::to_string(column) + " at " + std::to_string(placed.x) + "+" +
                        std::to_string(placed.width) + ", the grid shows " + std::to_string(shown.x) + " to " +
                        std::to_string(shown.GetRight()));
    }
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      if (readsWhole(grid, row, column)) continue;
      // Rows are reported counting from 1, columns from 0.
      lacking.push_back("\"" + grid.GetCellValue(row, column).utf8_string() + "\" (row " + std::to_string(row + 1) +
                        ", column " + std::to_string(column) + ") in " + std::to_string(grid.GetColSize(column)));
    }
  }
  return lacking;
}

wxString cutCellTip(wxGrid& grid, int row, int column) {
  wxGridCellRenderer* renderer = grid.GetCellRenderer(row, column);
  auto* cutting = dynamic_cast<CutCellText*>(renderer);
  const wxString tip = cutting ? cutting->texts().cutText(row, column) : wxString();
  // GetCellRenderer hands back a reference the caller must release; the tip has already been
  // copied out.
  renderer->DecRef();
  return tip;
}

namespace {

// What the X server shows of `area` of the grid's cells, once their pending paints are done.
wxImage shownOnScreen(wxGrid& grid, const wxRect& area) {
  wxWindow& cells = *grid.GetGridWindow();
  // Update paints any pending invalid region now, so the copy shows the finished paint.
  cells.Update();
  wxBitmap shown(area.GetSize());
  {
    wxMemoryDC memory(shown);
    wxClientDC screen(&cells);
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
  }
  return shown.ConvertToImage();
}

}  // namespace

bool showsSomethingIn(wxGrid& grid, int row, int column) {
  // Inside the lines between the cells.
  const wxRect inside = wxRect(grid.CalcScrolledPosition(grid.CellToRect(row, column).GetPosition()),
                               grid.CellToRect(row, column).GetSize())
                            .Deflate(2);
  const wxImage image = shownOnScreen(grid, inside);
  const unsigned char* pixels = image.GetData();
  const std::size_t bytes = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight()) * 3;
  // Compares each byte with the same channel of the first pixel: byte 3, the second pixel's red,
  // against byte 0, the first pixel's red. A uniform background gives false.
  for (std::size_t at = 3; at < bytes; ++at) {
    if (pixels[at] != pixels[at % 3]) return true;
  }
  return false;
}

bool showsWhatItsWholePaintShows(wxGrid& grid) {
  const wxRect area(grid.GetGridWindow()->GetClientSize());
  const wxImage shown = shownOnScreen(grid, area);
  // Makes the grid repaint all its cells; if the first copy equals the second, no change was left
  // unpainted.
  grid.ForceRefresh();
  const wxImage whole = shownOnScreen(grid, area);
  const std::size_t bytes = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 3;
  return std::equal(shown.GetData(), shown.GetData() + bytes, whole.GetData());
}

bool pointUntilTip(wxGrid& grid, int row, int column, const wxString& tip) {
  wxWindow& cells = *grid.GetGridWindow();
  // At most 50 moves, each followed by up to 200 ms of waiting for the tip.
  for (int move = 0; move < 50 && cells.GetToolTipText() != tip; ++move) {
    const wxRect rect = grid.CellToRect(row, column);
    const wxPoint middle = cells.ClientToScreen(grid.CalcScrolledPosition(rect.GetPosition())) +
                           wxSize(rect.width / 2 + move % 2, rect.height / 2);
    // --sync makes xdotool wait until the pointer has arrived before returning.
    runCommand("xdotool mousemove --sync " + std::to_string(middle.x) + " " + std::to_string(middle.y));
    waitFor([&] { return cells.GetToolTipText() == tip; }, std::chrono::milliseconds(200));
  }
  return cells.GetToolTipText() == tip;
}
