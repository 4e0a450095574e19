/*
 * Picks the first installed face, Arial before Liberation Sans, and falls back to the face of the
 * default GUI font.
 */
#include "platform/gui/Fonts.h"

#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/settings.h>

namespace platform {

wxString arialFaceName() {
  for (const char* face : {"Arial", "Liberation Sans"}) {
    if (wxFontEnumerator::IsValidFacename(face)) return face;
  }
  return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
}

}  // namespace platform
