/*
 * Lets the technician enter the add-on kit's address. The field is refilled from storedKitAddress
 * on each show, and ENTRAR passes its text to enterKit. The KitEntry that enterKit returns picks
 * either a message box or the kit menu. Both failures leave this screen in place under an OK-only
 * box with the kit's title.
 */
#include "suite/screens/pnlNDXV3.h"

#include <wx/textctrl.h>

#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/KitConnect.h"
#include "suite/screens/TitleBar.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlNDXV3";

// Every kit failure shares this title and return button; only the body changes, looked up under
// key, with defaultText used when no text is found.
void showKitMessage(Plantilla* mainWindow, std::string_view key, std::string_view defaultText) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText("pnlMessageBox", "conexionNDXV3", "CONFIGURACIÓN DEL KIT NDXV3"),
                 GetText("pnlMessageBox", key, defaultText), GetText("pnlMessageBox", "volver", "VOLVER"));
}

}  // namespace

pnlNDXV3::pnlNDXV3(Plantilla* mainWindow) : ScreenPanel(mainWindow, true) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  newTitleBar(this, theme, Colour::Orange, wxRect(10, 8, 718, 30), GetText(kSection, "titul", "CONFIGURACIÓN QZBOX"));
  newLabel(this, theme, GetText(kSection, "lblIP", "Dirección IP:"), wxRect(100, 206, 287, 24), wxALIGN_LEFT,
           Colour::Grey, FontSize::Largest);
  txtIP = newFieldBox(this, theme, wxRect(413, 190, 287, 60), wxPoint(16, 18), FontSize::Largest);
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 410, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnEntrar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 410, 187, 50),
                        FontSize::Largest, GetText(kSection, "entrar", "ENTRAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlNDXV3::OnBack, this);
  btnEntrar->Bind(wxEVT_BUTTON, &pnlNDXV3::OnEnter, this);
}

// The stored address replaces whatever was left typed on an earlier visit.
void pnlNDXV3::OnShowPanel() { txtIP->SetValue(storedKitAddress()); }

void pnlNDXV3::OnEnter(wxCommandEvent&) {
  // Each of the three KitEntry values has its own case; any other value leaves the screen as it
  // is.
  switch (enterKit(txtIP->GetValue())) {
    case KitEntry::BadAddress:
      return showKitMessage(mainWindow, "errorConexionNDXV31",
                            "La conexión con el kit NDXV3 no es correcta.\n La dirección de red es incorrecta.");
    case KitEntry::ProbeFailed:
      return showKitMessage(mainWindow, "errorQZPoll", "Tiempo de conexión con el QZPoll excedido.");
    case KitEntry::Entered:
      // The kit menu's way back leads to the start screen, not here.
      return mainWindow->ShowPanel(ScreenId::NDXV3Config, ScreenId::Inicial);
  }
}

// Both the target and its back target are the start screen.
void pnlNDXV3::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::Inicial); }
