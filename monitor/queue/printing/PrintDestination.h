#pragma once

#include <string>
#include <string_view>

#include "monitor/queue/printing/PrintedDocument.h"

namespace monitor {

/// Where a print job goes (the default printer or a file), and how its texts measure there.
/// Texts are measured by the typesetter that draws them unless a derived class says
/// otherwise, which is how the layout is tested without a printer.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;

  /// The printable area of a page, in twips, turned to landscape or not.
  virtual PrintArea printableArea(bool landscape) const = 0;

  /// The width of one line of text in the font, in twips.
  virtual double textWidth(std::string_view text, const PrintFont& font) const;

  /// The height of a line in the font, in twips: how far a finished line moves down.
  virtual double lineHeight(const PrintFont& font) const;

  /// Prints the finished document. False, with the reason in `error`, when it could not be.
  virtual bool print(const PrintedDocument& document, std::string& error) = 0;
};

}  // namespace monitor
