#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A grid on screen as the export reads it: counts and cell texts (UTF-8), rows and columns
/// counted from 0, the heading row first.
class GridSource {
 public:
  virtual ~GridSource() = default;
  virtual int rowCount() const = 0;
  virtual int columnCount() const = 0;
  virtual std::string cellText(int row, int column) const = 0;
  /// The data rows (from 1) among whose texts is the column's widest when every digit is as
  /// wide as the widest (monitor::TextShapeWidths), where a few rows tell it without the texts
  /// of all (an amount column, monitor::widestAmountRows); nothing: any row may hold it.
  virtual std::optional<std::vector<int>> widestRows(int /*column*/) const { return std::nullopt; }
};

namespace modQZ {

/// Removes every euro sign from the text, in place, until none is left (also one that the
/// removal of another joins from the bytes around it), and returns it.
std::string QuitarEuro(std::string& text);

/// The export's text of the grid: UTF-8 with a byte-order mark, cells without euro signs
/// joined by ";", lines ending CR LF; a cell holding ';', '"' or a line break is quoted, and
/// one a spreadsheet would read as a formula gets a leading apostrophe.
std::string csvText(const GridSource& grid);

/// Writes the grid's csvText to exports/<name>_<YYYYMMDD_HHMMSS>.csv in the program's folder,
/// made when missing. The outcome is shown; a failure leaves no file. The file's path, or
/// nothing after a failure.
std::optional<std::filesystem::path> ExportarCSV(const GridSource& grid, std::string_view nombre);

}  // namespace modQZ
