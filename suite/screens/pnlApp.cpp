/*
 * Shows the phone-app screen for the connected machine. It has a status line with the serial and a
 * disconnect button, two large tiles, and a grey CANCELAR button. VINCULAR opens the QR screen.
 * ELIMINAR asks the cloud to delete the machine by its serial and reports the result in a message
 * box. CANCELAR returns to the main menu. Every navigation names ScreenId::App as the screen it
 * came from.
 */
#include "suite/screens/pnlApp.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/cloud/CloudClient.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/PhoneAppRules.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "App";
// The tile's text area, placed inside each 202×280 tile: the full width, from 190 down to 250,
// below the picture.
const wxRect kTileLabelBox(0, 190, 202, 60);

}  // namespace

pnlApp::pnlApp(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  // DESCONECTAR of the phone-app screens records the model screen as where it came from.
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Maquines);
  // Both tiles share top 90 and size 202×280; only x, text and picture differ. For example, the
  // link tile spans 185 to 387 and the remove tile 413 to 615, leaving a 26-pixel gap.
  const auto tile = [&](int x, const wxString& label, const char* picture, const wxPoint& pictureAt) {
    QZButton* button = newButton(this, theme, QZButton::Kind::Raised, kTileButton, wxRect(x, 90, 202, 280),
                                 FontSize::Large, label, kTileLabelBox);
    button->SetBitmap(Picture(picture), pictureAt);
    return button;
  };
  btnVincular = tile(185, GetText(kSection, "btnVincular", "VINCULAR MÁQUINA"), "AGREGAR_USUARI", wxPoint(53, 60));
  btnEliminar = tile(413, GetText(kSection, "btnEliminar", "ELIMINAR MÀQUINA"), "DESACTIVAR_APP", wxPoint(69, 60));
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 432, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnVincular->Bind(wxEVT_BUTTON, &pnlApp::OnLinkMachine, this);
  btnEliminar->Bind(wxEVT_BUTTON, &pnlApp::OnRemoveMachine, this);
  btnCancelar->Bind(wxEVT_BUTTON, &pnlApp::OnCancel, this);
}

pnlApp::~pnlApp() = default;

// Works only because the constructor called AddSerialLabel on the status line.
FittedLabel* pnlApp::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlApp::SerialLabel() const { return statusLine->SerialLabel(); }

// Refreshes the connection state on every showing, not just once at construction.
void pnlApp::OnShowPanel() { statusLine->ShowConnectionState(); }

void pnlApp::OnLinkMachine(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::QR, ScreenId::App); }

void pnlApp::OnRemoveMachine(wxCommandEvent&) {
  // Uses the serial in machineState at the moment of the click.
  const bool removed = cloudDeleteMachine(machineState.serial);
  const wxString text =
      removed ? GetText(kSection, "eliminar", "La máquina se ha eliminado de la App de Morvantile correctamente.")
              : cloudFailureText();
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText(kSection, "titul", "CONFIGURACIÓN REDAZ"), text, GetText("common", "aceptar", "ACEPTAR"));
  // After a failure the screen stays, so the user can retry or cancel.
  if (removed) mainWindow->ShowPanel(ScreenId::Principal, ScreenId::App);
}

void pnlApp::OnCancel(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Principal, ScreenId::App); }
