#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "monitor/queue/printing/PrintDestination.h"
#include "monitor/queue/printing/PrintedDocument.h"

namespace monitor {

/// One print document: the printer state the printing routines set (font, position,
/// orientation), and the pages laid out so far. Nothing reaches the printer or the file until
/// EndDoc; a job dropped without it prints nothing.
class PrintJob {
 public:
  PrintJob(std::string name, std::unique_ptr<PrintDestination> destination);

  void setFont(const PrintFont& font) { font_ = font; }
  const PrintFont& font() const { return font_; }

  double currentX() const { return x_; }
  double currentY() const { return y_; }
  void setCurrentX(double x) { x_ = x; }
  void setCurrentY(double y) { y_ = y; }

  /// The width of the text in the current font, in twips.
  double textWidth(std::string_view text) const;

  /// The printable width of a page in the current orientation, in twips.
  double pageWidth() const;

  /// Turns the pages of the whole document to landscape.
  void setLandscape();
  bool landscape() const { return document_.landscape; }

  /// Prints the text at the current position in the current font. A line break inside it
  /// ("\r\n", "\n" or "\r") ends the line there. Ending a line brings x back to the left edge
  /// and y one line down; otherwise x moves to the end of the text. A line that does not fit
  /// below the last one on the page starts the next page.
  void print(std::string_view text, bool endLine);

  /// The pages laid out so far.
  const PrintedDocument& document() const { return document_; }

  /// The end-of-document call: hands the document to the printer or the file. Shows a
  /// message and gives false when it cannot be printed. The job takes nothing more after it.
  bool EndDoc();

 private:
  void printLine(std::string_view line);
  void endLine();

  std::unique_ptr<PrintDestination> destination_;
  PrintedDocument document_;
  PrintFont font_;
  double x_ = 0;
  double y_ = 0;
  bool ended_ = false;
};

/// Shows why a print job cannot print, in the program's message box.
void reportPrintFailure(const std::string& reason);

}  // namespace monitor
