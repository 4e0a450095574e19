#pragma once

#include <array>
#include <optional>
#include <vector>

#include <wx/grid.h>

#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/dialogs/CutCellText.h"
#include "monitor/queue/QueueRows.h"
#include "monitor/queue/QueueTextWidths.h"

/// The queue grid's table, holding the queue as read last: the grid asks for a cell only when
/// it draws it, so showing a reading costs the same with 20 orders as with thousands. A manual
/// order's cells are red and bold; a row of the grouped selection is coloured as a pressed button.
class QueueGridTable : public wxGridTableBase, public CutCellText::Texts {
 public:
  /// Pixels the grid leaves beside a column's text, as its own autosizing does.
  static constexpr int kTextMargin = 10;

  /// Reads the queue again and shows it, without the grouped selection's colours; a failure
  /// throws DatabaseError, the rows read until then shown.
  void load(Database& database, bool sinHora);
  /// Reads the queue again and shows it only where a row changed (only those rows are drawn
  /// again while the same orders are shown), the grouped selection's colours kept while the same
  /// orders are shown; whether a row changed. A failure throws DatabaseError, the rows read until
  /// then shown.
  bool refresh(Database& database, bool sinHora);
  const QueueRows& rows() const { return rows_; }
  /// Measures only the texts of the columns `shown` says are in sight (by column): a column out
  /// of sight costs nothing, and its texts never widen it. A change measures every row again.
  void showColumns(const std::vector<bool>& shown) { textWidths_.showColumns(shown); }
  /// Colours row `row` (from 0) as part of the grouped selection, or gives it back its own.
  void colourRow(int row, bool selected);
  /// Measures the texts of rows `first` to `last` - 1 (from 0), those in sight, where the
  /// reading left them to measure.
  void measureRows(int first, int last);
  /// Measures more of the queue's texts, in the queue's order, a row at least, until `until`
  /// has come; whether every row's texts are measured.
  bool measureMore(QueueTextWidths::Clock::time_point until);
  /// Whether every row's texts are measured, and how many rows' are.
  bool measured() const { return textWidths_.measuredRows() == rows_.size(); }
  int measuredRows() const { return textWidths_.measuredRows(); }
  /// How many texts were measured in the grid's fonts.
  int textsMeasured() const { return textsMeasured_; }
  /// How wide each column must be for its heading, and for its heading and every text measured
  /// of the queue as read last, to read whole, in twips, with the margin the grid's own
  /// autosizing leaves; a column out of sight needs its heading's width alone.
  monitor::ColumnNeeds columnNeeds();
  /// The row's texts are measured when they were not: the cell is in sight.
  wxString cutText(int row, int col) override;

  int GetNumberRows() override;
  int GetNumberCols() override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetColLabelValue(int col) override;
  void SetColLabelValue(int col, const wxString& label) override;
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

 private:
  void showRows();
  /// The grid's rows given back to the table, the grid's own cache of a cell's look with them.
  void tellRows();
  void redrawRow(int row);
  bool selected(int row) const;
  QueueTextWidths::Measure shapeMeasure();
  monitor::TextShapeWidths& shapes(bool manual);
  /// How wide a text is in the grid's cell font, bold for a manual order's row.
  int textWidth(const wxString& text, bool manual);

  QueueRows rows_;
  QueueTextWidths textWidths_;
  // The widths of the texts' shapes in the cell font and in a manual row's, made at the first
  // text measured.
  std::optional<monitor::TextShapeWidths> regularShapes_;
  std::optional<monitor::TextShapeWidths> manualShapes_;
  int textsMeasured_ = 0;
  std::vector<bool> selected_;
  std::array<wxString, queueGrid::kColumns> labels_;
  std::vector<int> labelWidths_;  // pixels, measured once the labels stand; empty after a change
};
