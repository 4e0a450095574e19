/*
 * Builds the windows' fonts. The face name is looked up once, on the first call, then reused.
 */
#include "monitor/foundation/dialogs/Look.h"

#include "platform/gui/Fonts.h"

namespace look {

wxFont font(int points, bool bold) {
  wxFontInfo info(points);
  static const wxString face = platform::arialFaceName();
  info.FaceName(face);
  if (bold) info.Bold();
  return wxFont(info);
}

}  // namespace look
