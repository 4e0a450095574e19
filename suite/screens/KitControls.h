#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class QZButton;
class Theme;
class wxWindow;

/// A picture tile of the kit screens: 202 x 280 at `at`, the picture at `pictureAt` and the
/// label under it.
QZButton* newKitTile(wxWindow* screen, const Theme& theme, const wxPoint& at, const wxString& label,
                     const char* picture, const wxPoint& pictureAt);

/// A tile with no action yet: shown disabled, its picture greyed.
QZButton* newInactiveKitTile(wxWindow* screen, const Theme& theme, const wxPoint& at, const wxString& label,
                             const char* picture, const wxPoint& pictureAt);

/// VOLVER of the kit screens, centred under their tiles.
QZButton* newKitBackButton(wxWindow* screen, const Theme& theme);
