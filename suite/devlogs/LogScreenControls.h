#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "suite/controls/Theme.h"

class QZOption;
class wxFont;
class wxWindow;

// Controls the log screens share beyond the styled ones every screen uses.

/// The faces of an option tile: selected, not selected, and locked while not selected.
struct OptionColours {
  Colour selected;
  Colour normal;
  Colour locked;
};

/// The day toggles of the download screen.
inline constexpr OptionColours kDayToggleLook{Colour::Green, Colour::Grey, Colour::GreyDeep};
/// The weekday options of the analysis screen.
inline constexpr OptionColours kWeekdayLook{Colour::OrangeDark, Colour::Orange, Colour::GreyDeep};
/// The device options of the analysis screen.
inline constexpr OptionColours kDeviceLook{Colour::GreenDark, Colour::Green, Colour::GreyDeep};

/// An option tile of `look` at `rect` of `parent` with a dark label in `font` laid out in
/// `labelBox` (tile pixels), not selected and not locked.
QZOption* newOption(wxWindow* parent, const Theme& theme, const wxRect& rect, const OptionColours& look, FontSize font,
                    const wxString& label, const wxRect& labelBox);

/// `preferred`, or the small font when the label would not fit on one line of the face of an
/// option `width` wide.
FontSize optionFont(const Theme& theme, const wxString& label, int width, FontSize preferred);

/// A thin line drawn as a filled strip of `colour` at `rect` of `parent`.
wxWindow* newRule(wxWindow* parent, const Theme& theme, const wxRect& rect, Colour colour);

/// The font of the analysis reports: a fixed-width face (Courier New where the system knows it,
/// else Liberation Mono, its metric twin) at the window's own size plus 3 points.
wxFont reportFont(const wxWindow& window);
