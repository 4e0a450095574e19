/*
 * Builds the kit menu: three tiles and a back button to the start screen. Only the polling tile
 * and the back button get handlers. On each show, the title is replaced with kitMenuTitle of the
 * current kit link when one exists.
 */
#include "suite/screens/pnlNDXV3Config.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/KitConnect.h"
#include "suite/screens/KitControls.h"
#include "suite/screens/TitleBar.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::string_view kSection = "pnlNDXV3Config";

}  // namespace

pnlNDXV3Config::pnlNDXV3Config(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  // A long address is cut with an ellipsis, so the title keeps to its bar.
  lblTitle = newTitleBar(this, theme, Colour::Green, wxRect(10, 8, 718, 30),
                         GetText("pnlNDXV3", "titul", "CONFIGURACIÓN KIT NDXV3"), FittedLabel::Overflow::Ellipsize);
  btnConfigPoll = newKitTile(this, theme, wxPoint(70, 90),
                             GetText(kSection, "btnConfigPoll", "CONFIGURACIÓN DE QZPOLL"), "CONF_DISPOSITIVO",
                             wxPoint(51, 60));
  // The network tile and the touch-terminal tile are made inactive and bound to nothing.
  btnConfigRed = newInactiveKitTile(this, theme, wxPoint(298, 90),
                                    GetText(kSection, "btnConfigRed", "CONFIGURACIÓN DE RED"), "CONF_RED",
                                    wxPoint(51, 60));
  btnConfigQZTactil = newInactiveKitTile(this, theme, wxPoint(526, 90),
                                         GetText(kSection, "btnConfigQZTactil", "CONFIGURAR QZTACTIL"),
                                         "DESACTIVAR_APP", wxPoint(69, 60));
  btnVolver = newKitBackButton(this, theme);
  btnConfigPoll->Bind(wxEVT_BUTTON, &pnlNDXV3Config::OnConfigPoll, this);
  btnVolver->Bind(wxEVT_BUTTON, &pnlNDXV3Config::OnBack, this);
}

void pnlNDXV3Config::OnShowPanel() {
  // When g_ndxKitLink is null, the title keeps the text it had last, which on the first show is
  // the built-in one.
  if (g_ndxKitLink) lblTitle->SetText(kitMenuTitle(*g_ndxKitLink));
}

// The polling screen gets this menu as its back target.
void pnlNDXV3Config::OnConfigPoll(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::QZPoll, ScreenId::NDXV3Config); }

// This menu is passed as the start screen's back target.
void pnlNDXV3Config::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::NDXV3Config); }
