/*
 * Default measuring: both calls forward to the typesetter that draws the pages, so measured widths
 * match drawn ones.
 */
#include "monitor/queue/printing/PrintDestination.h"

#include "monitor/queue/printing/Typesetter.h"

namespace monitor {

double PrintDestination::textWidth(std::string_view text, const PrintFont& font) const {
  return typesetter::textWidth(text, font);
}

double PrintDestination::lineHeight(const PrintFont& font) const { return typesetter::lineHeight(font); }

}  // namespace monitor
