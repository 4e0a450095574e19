#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/queue/printing/PrintJob.h"
#include "monitor/queue/printing/PrintableGrid.h"

namespace monitor {

/// Starts a print job named `name` on the default printer, or, when the setting
/// "print_to_file" names a ".pdf" or ".ps" file, on that file (each job replaces it). Nothing,
/// after a message saying why, when there is no printer or the setting names no such file.
/// The caller prints with the routines below and ends the job with one EndDoc().
std::unique_ptr<PrintJob> startPrintJob(std::string_view name);

/// Lays the document out on the job with `layOut`, then ends the job. A failure while it is
/// laid out drops the job, which then prints nothing, and says why. False when nothing was
/// printed.
bool printDocument(PrintJob& job, const std::function<void()>& layOut);

}  // namespace monitor

namespace modTessivane {

/// Prints one text: sets the font (size in points as text, "10"), then the position unless it
/// is -1, prints the text and ends the line or not. Positions are in twips.
void ImprimirLinea(monitor::PrintJob& job, std::string_view text, bool endLine, long y, long x,
                   std::string_view fontName, std::string_view fontSize, bool bold, bool underline, bool italic);

/// Prints the grid as a table: each shown column not named in `excludedColumns` (column
/// numbers separated by ","; entries that are not numbers are ignored) as wide as its widest
/// text plus three blanks, starting at `left`; landscape when the table is wider than the
/// page; the title (when not empty) after an empty line, the header rows bold and underlined,
/// then the data rows, right-aligned columns ending at the column's right edge.
void ImprimirTexto(monitor::PrintJob& job, const PrintableGrid& grid, std::string_view title,
                   std::string_view excludedColumns, long left);

/// The width of the system's vertical scroll bar, in twips at the screen's resolution.
float FactorPantalla();

}  // namespace modTessivane
