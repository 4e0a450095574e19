#pragma once

#include <wx/grid.h>

/// Draws a text of a list's grid; one its column cuts short, as much of it as fits with "…" at
/// its end, which reads whole as its cell's tip (showCutTextsAsTips). The grid's table tells
/// which texts are cut, so a text that reads whole is drawn as the grid draws any.
class CutCellText : public wxGridCellStringRenderer {
 public:
  /// What the grid's table tells of its texts.
  class Texts {
   public:
    virtual ~Texts() = default;
    /// The whole text of the cell at `row` and `col` (from 0) when its column, as wide as it is
    /// now, cuts it short; empty where it reads whole.
    virtual wxString cutText(int row, int col) = 0;
  };

  /// `margin`: the pixels the table leaves beside a column's texts when it sizes the column.
  CutCellText(Texts& texts, int margin);

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new CutCellText(texts_, margin_); }

  Texts& texts() const { return texts_; }

  /// As much of `text` as fits `room` pixels in the font of `dc`, "…" at its end.
  static wxString cutShort(wxDC& dc, const wxString& text, int room);

  /// Shows the whole text of the cell under the pointer, where its column cuts it short, as the
  /// tip of the grid's cells; no tip elsewhere.
  static void showCutTextsAsTips(wxGrid& grid, Texts& texts);

  /// Takes down a tip whose cell, under the resting pointer, no longer holds the text it shows:
  /// once the grid's rows are loaded again, another row may lie there. The pointer's next move
  /// shows the tip of what it is over.
  static void takeDownChangedTip(wxGrid& grid, Texts& texts);

 private:
  Texts& texts_;
  int margin_;
};
