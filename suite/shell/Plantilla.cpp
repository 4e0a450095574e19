#include "suite/shell/Plantilla.h"

#include <wx/fontenum.h>
#include <wx/settings.h>

#include "suite/resources/Pictures.h"
#include "suite/shell/ScreenPanel.h"
#include "suite/shell/pnlCapacalera.h"

namespace {

constexpr std::array<unsigned char[3], Plantilla::kPaletteSize> kPalette = {{
    {38, 38, 38},    {131, 184, 26}, {243, 153, 16}, {159, 165, 169}, {31, 31, 31},
    {111, 160, 21},  {217, 130, 13}, {126, 133, 138}, {255, 255, 255}, {0, 0, 0},
    {255, 0, 0},     {100, 100, 100}, {230, 230, 230},
}};

// Sizes above the frame's own font for fonts 1 to 4.
constexpr std::array<int, 4> kLargerFontSteps = {2, 4, 6, 7};

// Arial where it is installed, else its metric twin, so texts fit the boxes laid out for it.
wxString arialFace() {
  for (const char* face : {"Arial", "Liberation Sans"}) {
    if (wxFontEnumerator::IsValidFacename(face)) return face;
  }
  return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
}

}  // namespace

Plantilla::Plantilla(const ScreenFactory& makeScreen)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(800, 600), wxBORDER_NONE) {
  Centre(wxBOTH);
  SetTitle("Orbanex");

  const wxFont guiFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  fonts[0] = guiFont;
  fonts[0].SetPointSize(guiFont.GetPointSize() - 1);
  fonts[0].SetFaceName(arialFace());
  for (std::size_t i = 0; i < kLargerFontSteps.size(); ++i) {
    fonts[i + 1] = wxFont(wxFontInfo(guiFont.GetPointSize() + kLargerFontSteps[i]).FaceName(arialFace()));
  }
  for (int i = 0; i < kPaletteSize; ++i) palette[i] = wxColour(kPalette[i][0], kPalette[i][1], kPalette[i][2]);

  if (const wxBitmap icon = Picture("MyAPPIcon"); icon.IsOk()) {
    wxIcon frameIcon;
    frameIcon.CopyFromBitmap(icon);
    SetIcon(frameIcon);
  }

  header = new pnlCapacalera(this);
  for (int i = 0; i < kScreenCount; ++i) screens[i] = makeScreen(this, static_cast<ScreenId>(i));
  SetBackgroundColour(palette[0]);
}

void Plantilla::ShowPanel(int target, int from) {
  previousScreen = from;
  const bool keyboard = target == static_cast<int>(ScreenId::KeyBoard);
  for (int i = 0; i < kScreenCount; ++i) {
    if (i == target) {
      screens[i]->OnShowPanel();
      screens[i]->Show();
    } else if (!keyboard) {
      screens[i]->Hide();
    } else {
      screens[i]->Disable();
    }
  }
}
