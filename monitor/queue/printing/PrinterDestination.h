#pragma once

#include <optional>
#include <string>

#include "monitor/queue/printing/PaperSheet.h"
#include "monitor/queue/printing/PrintDestination.h"

namespace monitor {

/// The system's default printer, through the toolkit's printing without a dialog.
class PrinterDestination : public PrintDestination {
 public:
  /// The default printer's name, or nothing when the system has none (asked of the print
  /// system at once, so a machine without printers never waits on the toolkit's search).
  static std::optional<std::string> defaultPrinter();

  explicit PrinterDestination(std::string printer);

  PrintArea printableArea(bool landscape) const override { return paper_.printable(landscape); }
  bool print(const PrintedDocument& document, std::string& error) override;

 private:
  std::string printer_;
  PaperSheet paper_;
};

}  // namespace monitor
