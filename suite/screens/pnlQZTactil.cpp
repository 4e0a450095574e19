/*
 * Builds the touch terminal screen: a title, two PIN tiles made by newInactiveKitTile, which get
 * no handler here, and a back button, the only control bound, which returns to the kit menu.
 */
#include "suite/screens/pnlQZTactil.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/KitControls.h"
#include "suite/screens/TitleBar.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::string_view kSection = "pnlQZTactil";

}  // namespace

pnlQZTactil::pnlQZTactil(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  newTitleBar(this, theme, Colour::Green, wxRect(120, 8, 498, 30),
              GetText(kSection, "titul", "CONFIGURACIÓN QZTACTIL"));
  // Both tiles share the top at y 90 and stand 222 pixels apart.
  btnConfigPin = newInactiveKitTile(this, theme, wxPoint(188, 90), GetText(kSection, "btnConfigPin", "EDITAR PIN"),
                                    "REINICIAR_PASSWORD", wxPoint(44, 60));
  btnBorrarPin = newInactiveKitTile(this, theme, wxPoint(410, 90), GetText(kSection, "btnBorrarPin", "BORRAR PIN"),
                                    "DESACTIVAR_APP", wxPoint(69, 60));
  btnVolver = newKitBackButton(this, theme);
  btnVolver->Bind(wxEVT_BUTTON, &pnlQZTactil::OnBack, this);
}

// This screen is passed as the one being left.
void pnlQZTactil::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::NDXV3Config, ScreenId::QZTactil); }
