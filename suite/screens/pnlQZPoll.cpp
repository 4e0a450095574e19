/*
 * Builds the polling screen's three fields and two buttons, fills the fields from the kit's stored
 * poll settings each time the screen shows, and on CONECTAR checks what was typed, writes it to
 * the kit and returns to the kit menu. The fields start with preset text, so a kit that cannot be
 * read still leaves something to edit. OnSave stops at the first failure and keeps the screen
 * open: a form that does not pass shows its message and writes nothing, and a failed write shows
 * its own text.
 */
#include "suite/screens/pnlQZPoll.h"

#include <wx/textctrl.h>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/PollFormRules.h"
#include "suite/screens/TitleBar.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

// The address and port captions are read from the connect screen's section of the language file,
// not from this screen's section.
constexpr std::string_view kCaptions = "pnlConnectar";
// Five characters are enough for the highest TCP port, 65535, and the master port field refuses
// longer typing.
constexpr int kLongestMasterPort = 5;

}  // namespace

pnlQZPoll::pnlQZPoll(Plantilla* mainWindow) : ScreenPanel(mainWindow, true) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  newTitleBar(this, theme, Colour::Green, wxRect(10, 8, 718, 30),
              GetText("pnlQZPoll", "titul", "CONFIGURACIÓN QZPOLL - MORVANTILE"));
  // Captions sit 16 pixels below the top of their field, for example 116 for the field at 100, and
  // all start at x 100.
  const auto caption = [&](int y, int width, const wxString& text) {
    newLabel(this, theme, text, wxRect(100, y, width, 24), wxALIGN_LEFT, Colour::Grey, FontSize::Largest);
  };
  const auto field = [&](int y, const wxString& text) {
    wxTextCtrl* box = newFieldBox(this, theme, wxRect(413, y, 287, 60), wxPoint(16, 18), FontSize::Largest);
    box->SetValue(text);
    return box;
  };
  caption(116, 287, GetText(kCaptions, "lblIP", "IP del Morvantile:"));
  txtIP = field(100, "Morvantile");
  // Keyboard input starts in the address field.
  txtIP->SetFocus();
  caption(206, 287, GetText(kCaptions, "lblPort", "Puerto de comunicación:"));
  txtPort = field(190, "8001");
  txtPort->SetMaxLength(kLongestMasterPort);
  caption(296, 331, GetText(kCaptions, "lblPortOffice", "Puerto de comunicación office:"));
  txtPortOffice = field(280, kOfficePortPreset);
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 410, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnConectar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 410, 187, 50),
                          FontSize::Largest, GetText("common", "conectar", "CONECTAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlQZPoll::OnBack, this);
  btnConectar->Bind(wxEVT_BUTTON, &pnlQZPoll::OnSave, this);
}

// A kit that cannot be read leaves the fields as they were, without a message.
void pnlQZPoll::OnShowPanel() {
  // The link is tested first, so a missing link never reaches the read, and the settings below are
  // used only after a successful read.
  if (!g_ndxKitLink || !readControllerConfig()) return;
  const PollSettings& read = g_ndxKitLink->pollSettings;
  // The kit holds Cp1252 bytes, which are converted for display.
  txtIP->SetValue(platform::fromCp1252(read.ip));
  txtPort->SetValue(platform::fromCp1252(read.masterPort));
  txtPortOffice->SetValue(platform::fromCp1252(read.officePort));
}

void pnlQZPoll::ShowMessage(const wxString& text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText("pnlMessageBox", "configQZPoll", "CONFIGURACIÓN QZPOLL - MORVANTILE"), text,
                 GetText("pnlMessageBox", "volver", "VOLVER"));
}

void pnlQZPoll::OnSave(wxCommandEvent&) {
  // All three texts are checked together, and only a Passed result carries the values that get
  // written.
  const PollForm form = checkPollForm(txtIP->GetValue(), txtPort->GetValue(), txtPortOffice->GetValue());
  if (form.check != PollFormCheck::Passed) return ShowMessage(pollFormMessage(form.check));
  if (!writeControllerConfig(form.values.ip, form.values.masterPort, form.values.officePort)) {
    return ShowMessage(pollSaveFailureText());
  }
  ShowMessage(GetText("pnlMessageBox", "guardadoConfigQZPoll", "Se ha guardado la configuración correctamente."));
  // After a successful save the kit menu is shown, with this screen passed as the one being left.
  mainWindow->ShowPanel(ScreenId::NDXV3Config, ScreenId::QZPoll);
}

void pnlQZPoll::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::NDXV3Config, ScreenId::QZPoll); }
