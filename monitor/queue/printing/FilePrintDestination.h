#pragma once

#include <filesystem>

#include "monitor/queue/printing/PaperSheet.h"
#include "monitor/queue/printing/PrintDestination.h"

namespace monitor {

/// Prints to a PDF or PostScript file (chosen by the name's ending, ".pdf" or ".ps") on A4
/// sheets, replacing the file only once the whole document is written; the file is readable
/// by its owner only.
class FilePrintDestination : public PrintDestination {
 public:
  explicit FilePrintDestination(std::filesystem::path file);

  /// The path names a file this destination can write: it ends in ".pdf" or ".ps", in any
  /// letter case.
  static bool writes(const std::filesystem::path& file);

  PrintArea printableArea(bool landscape) const override { return paper_.printable(landscape); }
  bool print(const PrintedDocument& document, std::string& error) override;

 private:
  std::filesystem::path file_;
  PaperSheet paper_ = PaperSheet::a4();
};

}  // namespace monitor
