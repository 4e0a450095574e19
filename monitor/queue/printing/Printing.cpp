/*
 * Chooses where a print job goes and prints grids as tables. startPrintJob picks a file or the
 * default printer, and printDocument runs a layout and ends the job. ImprimirTexto measures each
 * printed column, turns the document to landscape when the table is wider than the page, then
 * prints the title, header rows and data rows through ImprimirLinea. Each column starts in whole
 * twips where the previous one's widest text plus a three-blank gap ends.
 */
#include "monitor/queue/printing/Printing.h"

#include <wx/settings.h>

#include <cmath>
#include <exception>
#include <vector>

#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/queue/printing/FilePrintDestination.h"
#include "monitor/queue/printing/PrinterDestination.h"

namespace monitor {

std::unique_ptr<PrintJob> startPrintJob(std::string_view name) {
  const std::string file = GlobalVars::configuracio().builtIn.printToFile;
  // A set file setting takes precedence; a name without the .pdf or .ps ending fails with a
  // message and does not fall back to the printer.
  if (!file.empty()) {
    if (FilePrintDestination::writes(file))
      return std::make_unique<PrintJob>(std::string(name), std::make_unique<FilePrintDestination>(file));
    reportPrintFailure(ModIdi::TextoComun("ficheroImpresionNoValido",
                                          "El fichero de impresión tiene que acabar en .pdf o .ps:") +
                       " " + file);
    return nullptr;
  }
  const std::optional<std::string> printer = PrinterDestination::defaultPrinter();
  if (!printer) {
    reportPrintFailure(ModIdi::TextoComun("sinImpresora", "No hay ninguna impresora predeterminada"));
    return nullptr;
  }
  return std::make_unique<PrintJob>(std::string(name), std::make_unique<PrinterDestination>(*printer));
}

bool printDocument(PrintJob& job, const std::function<void()>& layOut) {
  try {
    layOut();
  } catch (const std::exception& failure) {
    // Only std::exception failures are caught; the job is not ended, so nothing laid out so far
    // prints.
    reportPrintFailure(failure.what());
    return false;
  }
  // EndDoc shows its own message on failure.
  return job.EndDoc();
}

}  // namespace monitor

namespace modTessivane {
namespace {

using monitor::PrintFont;
using monitor::PrintJob;

// One column of the printed table.
struct PrintedColumn {
  // False for a hidden or excluded column, which then takes no space.
  bool printed = false;
  double width = 0;  // the widest text of the column, twips
  long x = 0;
};

// Twips taken to the nearest whole number, a half to the even neighbour.
long wholeTwips(double twips) { return std::lrint(twips); }

PrintFont tableFont(bool bold) { return {"Arial", 10, bold, false, false}; }

// Each call parses the whole list: with "2,x,5" columns 2 and 5 are excluded and "x" is skipped;
// an empty list excludes nothing.
bool excluded(int column, std::string_view excludedColumns) {
  while (!excludedColumns.empty()) {
    const std::size_t comma = excludedColumns.find(',');
    const std::optional<double> entry = monitor::parseNumber(excludedColumns.substr(0, comma));
    if (entry && *entry == column) return true;
    if (comma == std::string_view::npos) break;
    excludedColumns.remove_prefix(comma + 1);
  }
  return false;
}

// A cell prints on its row's line, whatever line breaks a till put into its text.
std::string cellLine(const PrintableGrid& grid, int row, int column) {
  return monitor::singleLine(grid.cellText(row, column));
}

// Data rows are printed bold, so they are measured bold too: measured regular, the widest
// text of a column would run into the next one.
double widestText(PrintJob& job, const PrintableGrid& grid, int column) {
  double widest = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    job.setFont(tableFont(true));
    widest = std::max(widest, job.textWidth(cellLine(grid, row, column)));
  }
  return widest;
}

std::vector<PrintedColumn> measureColumns(PrintJob& job, const PrintableGrid& grid, std::string_view excludedColumns,
                                          long left, long& tableRight) {
  // A negative column count gives an empty vector.
  std::vector<PrintedColumn> columns(static_cast<std::size_t>(std::max(grid.columnCount(), 0)));
  job.setFont(tableFont(false));
  // The gap is three blanks measured in the regular font, although the texts are measured bold.
  const double gap = job.textWidth("   ");
  tableRight = left;
  for (int column = 0; column < grid.columnCount(); ++column) {
    PrintedColumn& printed = columns[static_cast<std::size_t>(column)];
    printed.printed = grid.columnWidth(column) != 0 && !excluded(column, excludedColumns);
    if (!printed.printed) continue;
    printed.x = tableRight;
    printed.width = widestText(job, grid, column);
    // The rounded right edge becomes the next column's x: at left 0, a text 1000.4 wide and a gap
    // of 180.3 put the next column at 1181.
    tableRight = wholeTwips(static_cast<double>(printed.x) + printed.width + gap);
  }
  return columns;
}

// The empty text places nothing; ending the line brings x back to 0 and moves y down one bold
// 10-point line.
void endTableRow(PrintJob& job) { ImprimirLinea(job, "", true, -1, -1, "Arial", "10", true, false, false); }

void printHeaderRows(PrintJob& job, const PrintableGrid& grid, const std::vector<PrintedColumn>& columns) {
  // A grid with fewer rows than fixed rows prints only the rows it has.
  for (int row = 0; row < grid.fixedRowCount() && row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      const PrintedColumn& printed = columns[static_cast<std::size_t>(column)];
      if (!printed.printed) continue;
      ImprimirLinea(job, cellLine(grid, row, column), false, -1, printed.x, "Arial", "10", true, true, false);
    }
    endTableRow(job);
  }
}

void printDataRows(PrintJob& job, const PrintableGrid& grid, const std::vector<PrintedColumn>& columns) {
  // Data rows start after the header rows; a negative fixed count counts as 0.
  for (int row = std::max(grid.fixedRowCount(), 0); row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      const PrintedColumn& printed = columns[static_cast<std::size_t>(column)];
      if (!printed.printed) continue;
      const std::string text = cellLine(grid, row, column);
      job.setFont(tableFont(true));
      // A right-aligned cell ends at the column's right edge: x 500, widest 1200 and a text 800
      // wide give 900.
      const long x = grid.rightAligned(column)
                         ? wholeTwips(static_cast<double>(printed.x) + printed.width - job.textWidth(text))
                         : printed.x;
      ImprimirLinea(job, text, false, -1, x, "Arial", "10", true, false, false);
    }
    endTableRow(job);
  }
}

}  // namespace

void ImprimirLinea(PrintJob& job, std::string_view text, bool endLine, long y, long x, std::string_view fontName,
                   std::string_view fontSize, bool bold, bool underline, bool italic) {
  // A size that is not a number keeps the current size.
  const std::optional<double> points = monitor::parseNumber(fontSize);
  job.setFont({std::string(fontName), points.value_or(job.font().points), bold, underline, italic});
  // -1 keeps the current position, so with both -1 the text follows where the last one ended.
  if (y != -1) job.setCurrentY(static_cast<double>(y));
  if (x != -1) job.setCurrentX(static_cast<double>(x));
  job.print(text, endLine);
}

void ImprimirTexto(PrintJob& job, const PrintableGrid& grid, std::string_view title, std::string_view excludedColumns,
                   long left) {
  long tableRight = left;
  const std::vector<PrintedColumn> columns = measureColumns(job, grid, excludedColumns, left, tableRight);
  // Decided on the portrait width before anything prints; the whole document turns landscape.
  if (job.pageWidth() < static_cast<double>(tableRight)) job.setLandscape();
  if (!title.empty()) {
    // The empty line above the title, then the title at the table's left edge.
    ImprimirLinea(job, "", true, -1, left, "Arial", "12", true, true, false);
    ImprimirLinea(job, title, true, -1, left, "Arial", "12", true, true, false);
  }
  printHeaderRows(job, grid, columns);
  printDataRows(job, grid, columns);
}

float FactorPantalla() {
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
  // The scroll bar's width in pixels becomes twips: 17 pixels at 96 dpi give 17 × 1440 / 96 = 255.
  return static_cast<float>(scrollBar) * 1440.0F / static_cast<float>(monitor::screenDpi().x);
}

}  // namespace modTessivane
