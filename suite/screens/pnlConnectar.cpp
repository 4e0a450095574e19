/*
 * The connect screen takes the controller's address, port and seed. The constructor fills the
 * fields from the built-in settings. Every showing then overwrites them with values from the
 * credentials file, falling back to those settings for any key that is missing. CONECTAR hands the
 * three raw field texts to ConnectSequence::ConnectTyped. BUSCAR opens the finder and CANCELAR the
 * start screen, each naming this screen as their origin.
 */
#include "suite/screens/pnlConnectar.h"

#include <wx/textctrl.h>

#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectSequence.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/StartupOptions.h"
#include "suite/shell/WindowPrompts.h"

namespace {

// Serves as both the display-text section and the section of the credentials file, so the keys
// "ip", "port" and "seed" are read from the section that also holds the labels.
constexpr std::string_view kSection = "pnlConnectar";

}  // namespace

pnlConnectar::pnlConnectar(Plantilla* mainWindow) : ScreenPanel(mainWindow, true) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Orange);
  // Labels share height 24, grey left-aligned text and the largest font; only position, width and
  // text vary.
  const auto fieldLabel = [&](const wxPoint& position, int width, const wxString& text) {
    return newLabel(this, theme, text, wxRect(position, wxSize(width, 24)), wxALIGN_LEFT, Colour::Grey,
                    FontSize::Largest);
  };
  // Every field places its text 16 across and 18 down inside its box.
  const auto field = [&](const wxRect& box, long style) {
    return newFieldBox(this, theme, box, wxPoint(16, 18), FontSize::Largest, style);
  };
  lblIP = fieldLabel(wxPoint(100, 116), 287, GetText(kSection, "lblIP", "Dirección de red:"));
  // This field is narrower, 413+217=630, so the 60-wide search button at 640 ends at 700, the same
  // right edge as the port and seed fields (413+287).
  txtIP = field(wxRect(413, 100, 217, 60), 0);
  txtIP->SetValue(settings::controllerHost.value());
  // The address field takes the initial keyboard focus.
  txtIP->SetFocus();
  btnBuscar = newButton(this, theme, QZButton::Kind::Inset, kPictureButton, wxRect(640, 100, 60, 60), FontSize::Largest);
  btnBuscar->SetBitmap(Picture("BUSCAR"), wxPoint(14, 14));
  lblPort = fieldLabel(wxPoint(100, 206), 287, GetText(kSection, "lblPort", "Puerto de comunicación:"));
  txtPort = field(wxRect(413, 190, 287, 60), 0);
  // The numeric port and seed settings are turned into text for the fields.
  txtPort->SetValue(std::to_string(settings::controllerPort.value()));
  lblSeed = fieldLabel(wxPoint(100, 296), 331, GetText(kSection, "lblSeed", "Clave de seguridad:"));
  // Masks the seed while it is typed.
  txtSeed = field(wxRect(413, 280, 287, 60), wxTE_PASSWORD);
  txtSeed->SetValue(std::to_string(settings::controllerSeed.value()));
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 410, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnConectar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 410, 187, 50),
                          FontSize::Largest, GetText("common", "conectar", "CONECTAR"));
  btnBuscar->Bind(wxEVT_BUTTON, &pnlConnectar::OnSearch, this);
  btnCancelar->Bind(wxEVT_BUTTON, &pnlConnectar::OnBack, this);
  btnConectar->Bind(wxEVT_BUTTON, &pnlConnectar::OnConnect, this);
}

pnlConnectar::~pnlConnectar() = default;

// Reloads on every showing, so anything typed but not used for a connection is replaced.
void pnlConnectar::OnShowPanel() { LoadConnectionSettings(); }

void pnlConnectar::LoadConnectionSettings() {
  // Each key falls back to its built-in setting when the file lacks it.
  txtIP->SetValue(ReadIni(kCredentialsFile, kSection, "ip", settings::controllerHost.value()));
  txtPort->SetValue(ReadIni(kCredentialsFile, kSection, "port", std::to_string(settings::controllerPort.value())));
  txtSeed->SetValue(ReadIni(kCredentialsFile, kSection, "seed", std::to_string(settings::controllerSeed.value())));
}

void pnlConnectar::OnSearch(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Buscador, ScreenId::Connectar); }

void pnlConnectar::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::Connectar); }

void pnlConnectar::OnConnect(wxCommandEvent&) {
  WindowPrompts prompts(mainWindow);
  // The texts go out exactly as typed; nothing here checks or converts them.
  ConnectSequence(prompts, isDefaultSupportMailbox(mainWindow->supportAddress))
      .ConnectTyped({txtIP->GetValue(), txtPort->GetValue(), txtSeed->GetValue()});
}
