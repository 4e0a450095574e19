/*
 * Builds the fixed palette and the five fonts that a Theme hands out by enum index.
 */
#include "suite/controls/Theme.h"

#include <wx/settings.h>

#include "platform/gui/Fonts.h"

namespace {

// Rows follow the Colour enum's order, because colour() indexes this table by the enumerator's
// value.
constexpr std::array<unsigned char[3], Theme::kColourCount> kPalette = {{
    {38, 38, 38},    {131, 184, 26}, {243, 153, 16}, {159, 165, 169}, {31, 31, 31},
    {111, 160, 21},  {217, 130, 13}, {126, 133, 138}, {255, 255, 255}, {0, 0, 0},
    {255, 0, 0},     {100, 100, 100}, {230, 230, 230},
}};

// Sizes above the frame's own font for the fonts after the small one.
constexpr std::array<int, Theme::kFontCount - 1> kLargerFontSteps = {2, 4, 6, 7};

}  // namespace

Theme::Theme() : Theme(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {}

Theme::Theme(const wxFont& guiFont) {
  fonts[0] = guiFont;
  // The Small font is the GUI font with only its size and face changed, one point smaller.
  fonts[0].SetPointSize(guiFont.GetPointSize() - 1);
  fonts[0].SetFaceName(platform::arialFaceName());
  for (std::size_t i = 0; i < kLargerFontSteps.size(); ++i) {
    // The larger fonts are built from scratch at the GUI size plus a step; with a 9-point GUI font
    // they are 11, 13, 15 and 16 points.
    fonts[i + 1] = wxFont(wxFontInfo(guiFont.GetPointSize() + kLargerFontSteps[i]).FaceName(platform::arialFaceName()));
  }
  for (int i = 0; i < kColourCount; ++i) palette[i] = wxColour(kPalette[i][0], kPalette[i][1], kPalette[i][2]);
}
