#pragma once

#include <array>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "suite/controls/Theme.h"

class QZOption;
class wxWindow;

// Controls the log screens share beyond the styled ones every screen uses.

/// A weekday's label in the language file (the analysis screen's section, which the download
/// screen shares).
struct WeekdayLabel {
  int day;  // 0 Sunday to 6 Saturday
  const char* key;
  const char* text;
};

/// The weekdays in the order the screens show them: Monday first, Sunday last.
inline constexpr std::array<WeekdayLabel, 7> kWeekdayLabels = {{
    {1, "btnDilluns", "LUNES"},
    {2, "btnDimarts", "MARTES"},
    {3, "btnDimecres", "MIÉRCOLES"},
    {4, "btnDijous", "JUEVES"},
    {5, "btnDivendres", "VIERNES"},
    {6, "btnDissabte", "SÁBADO"},
    {0, "btnDiumenge", "DOMINGO"},
}};

/// The text of a weekday's label.
wxString weekdayText(const WeekdayLabel& weekday);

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

/// `preferred`, or the small font when the label, laid out over the whole of an inner-face
/// option of that size, would not stay on one line of its coloured face.
FontSize optionFont(const Theme& theme, const wxString& label, const wxSize& option, FontSize preferred);

/// A thin line drawn as a filled strip of `colour` at `rect` of `parent`.
wxWindow* newRule(wxWindow* parent, const Theme& theme, const wxRect& rect, Colour colour);

/// The font of the analysis reports: a fixed-width face (Courier New where the system knows it,
/// else Liberation Mono, its metric twin) at the window's own size plus 3 points.
wxFont reportFont(const wxWindow& window);
