/*
 * Finds the texts in a window that a person could not read whole. The public function first walks
 * the window's shown controls once into a flat list, then checks each static label against its own
 * size, the area its parents leave visible and every other shown control, and each grid's headings
 * and cells against their column widths. It also checks whether columns wider than the grid can be
 * scrolled to. Each problem found becomes one line of the returned list.
 */
#include "tests/support/ShownTexts.h"

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/stattext.h>

namespace {

// The room a grid takes from a column beside its text: a pixel each side of a cell, two of a
// heading.
constexpr int kGridTextMargin = 4;

std::string utf8(const wxString& text) { return text.ToStdString(wxConvUTF8); }

// Formats a rectangle as "x,y WxH"; a 100 by 20 rectangle at 10,5 gives "10,5 100x20".
std::string at(const wxRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
         std::to_string(rect.height);
}

// Walks depth first, each parent before its children. A hidden child is skipped together with
// everything inside it, and top-level children are left out, as they are not bound by this window.
void collectShown(wxWindow& parent, std::vector<wxWindow*>& shown) {
  for (wxWindow* child : parent.GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    shown.push_back(child);
    collectShown(*child, shown);
  }
}

// A control on the screen as far as its parents show it, its window's client area last.
wxRect shownRect(const wxWindow& control) {
  wxRect shown = control.GetScreenRect();
  const wxWindow* parent = control.GetParent();
  // Stops at the first top-level ancestor, whose client area rather than its outer frame is
  // applied last. A label at 0,0 that is 200x20, inside a panel 150 wide, comes out 150x20.
  for (; parent && !parent->IsTopLevel(); parent = parent->GetParent()) shown.Intersect(parent->GetScreenRect());
  if (parent) shown.Intersect(wxRect(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize()));
  return shown;
}

wxSize extentOf(wxWindow& window, const wxFont& font, const wxString& text) {
  wxClientDC dc(&window);
  dc.SetFont(font);
  // Measured over all lines, so a label with line breaks needs its widest line by the sum of its
  // line heights.
  return dc.GetMultiLineTextExtent(text);
}

void checkLabel(wxStaticText& label, const std::vector<wxWindow*>& shown, std::vector<std::string>& cut) {
  const wxString text = label.GetLabelText();
  if (text.empty()) return;
  const std::string name = "\"" + utf8(text) + "\"";
  const wxSize needed = extentOf(label, label.GetFont(), text);
  const wxSize room = label.GetClientSize();
  // A text that needs 120x17 in a 100x17 label gives "needs 120x17 in 100x17".
  if (needed.x > room.x || needed.y > room.y) {
    cut.push_back(name + " needs " + std::to_string(needed.x) + "x" + std::to_string(needed.y) + " in " +
                  std::to_string(room.x) + "x" + std::to_string(room.y));
  }
  const wxRect rect = label.GetScreenRect();
  if (shownRect(label) != rect) cut.push_back(name + " at " + at(rect) + " cut to " + at(shownRect(label)));
  for (wxWindow* other : shown) {
    // Skips the label's own ancestors and descendants, which contain it or lie inside it by
    // design. Any other shown control whose visible area overlaps the label's full rectangle
    // counts as covering it, whatever their stacking order.
    if (other == &label || other->IsDescendant(&label) || label.IsDescendant(other)) continue;
    if (rect.Intersects(shownRect(*other))) {
      cut.push_back(name + " at " + at(rect) + " under " + utf8(other->GetName()) + " at " + at(shownRect(*other)));
    }
  }
}

void checkText(wxGrid& grid, const wxFont& font, const wxString& text, int column, const std::string& where,
               std::vector<std::string>& cut, const std::function<bool()>& tipped = {}) {
  if (text.empty()) return;
  // A text 96 pixels wide needs 100, so a column of 99 cuts it.
  const int needed = extentOf(grid, font, text).x + kGridTextMargin;
  // The tip is asked for only when the text is too wide.
  if (needed > grid.GetColSize(column) && !(tipped && tipped())) {
    cut.push_back("\"" + utf8(text) + "\" (" + where + ", column " + std::to_string(column) + ") needs " +
                  std::to_string(needed) + " in " + std::to_string(grid.GetColSize(column)));
  }
}

// A scroll bar shows when it takes room beside the cells: an overlay scroll bar (GTK's default)
// stays out of sight until the pointer moves over the grid.
bool horizontalBarShows(wxGrid& grid) {
  // The bar takes room only when the client area is shorter than the whole grid.
  return grid.IsScrollbarShown(wxHORIZONTAL) && grid.GetClientSize().y < grid.GetSize().y;
}

// Columns that reach beyond what the grid shows must be within a scroll of it.
void checkColumnsInReach(wxGrid& grid, std::vector<std::string>& cut) {
  int columns = 0;
  for (int column = 0; column < grid.GetNumberCols(); ++column) columns += grid.GetColSize(column);
  // The grid window leaves out the row labels, so only the cells' area is compared.
  const int shown = grid.GetGridWindow()->GetClientSize().x;
  if (columns > shown && !horizontalBarShows(grid)) {
    cut.push_back("the columns of " + utf8(grid.GetName()) + " take " + std::to_string(columns) + " where it shows " +
                  std::to_string(shown) + ", with no horizontal scroll bar in sight");
  }
}

void checkGrid(wxGrid& grid, std::vector<std::string>& cut, const CellTip& tipOf) {
  checkColumnsInReach(grid, cut);
  for (int column = 0; column < grid.GetNumberCols(); ++column) {
    // A hidden column is skipped; otherwise each of its non-empty texts would be reported.
    if (grid.GetColSize(column) == 0) continue;
    checkText(grid, grid.GetLabelFont(), grid.GetColLabelValue(column), column, "heading", cut);
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      const wxString text = grid.GetCellValue(row, column);
      // A cell counts as read whole only when its tip is exactly the cell's text.
      const auto tipped = [&] { return tipOf && tipOf(grid, row, column) == text; };
      // Rows are numbered from 1 in the messages.
      checkText(grid, grid.GetCellFont(row, column), text, column, "row " + std::to_string(row + 1), cut, tipped);
    }
  }
}

}  // namespace

std::vector<std::string> textsNotReadWhole(wxWindow& window, const CellTip& tipOf) {
  std::vector<wxWindow*> shown;
  collectShown(window, shown);
  std::vector<std::string> cut;
  for (wxWindow* control : shown) {
    if (auto* label = dynamic_cast<wxStaticText*>(control)) checkLabel(*label, shown, cut);
    if (auto* grid = dynamic_cast<wxGrid*>(control)) checkGrid(*grid, cut, tipOf);
  }
  return cut;
}
