#pragma once

#include "monitor/queue/printing/PrintedDocument.h"

namespace monitor {

/// A sheet of paper and the margin a printer keeps clear on every side, in twips.
struct PaperSheet {
  PrintArea portrait;          // the sheet's width and height, standing upright
  double margin = 360;         // a quarter inch, what most printers cannot reach anyway

  static PaperSheet a4() { return {{11906, 16838}}; }

  /// The sheet as it lies: upright or turned to landscape.
  PrintArea sheet(bool landscape) const {
    return landscape ? PrintArea{portrait.height, portrait.width} : portrait;
  }

  /// The printable area inside the margins.
  PrintArea printable(bool landscape) const {
    const PrintArea whole = sheet(landscape);
    return {whole.width - 2 * margin, whole.height - 2 * margin};
  }
};

}  // namespace monitor
