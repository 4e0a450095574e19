/*
 * Edits the controller's network values in three views on one panel: the static address view, the
 * automatic address view and the parameters view. Each control is registered in one or more of
 * four lists as it is built. ApplyView hides all four lists and then shows only the lists of the
 * chosen view. Each edit compares the form again with what machineState holds, and lights or dims
 * GUARDAR. A save checks the form, asks before a seed change and sends every value as Windows-1252
 * bytes. It then marks a restart as pending and disconnects.
 */
#include "suite/screens/pnlNetwork.h"

#include <algorithm>

#include <wx/textctrl.h>

#include "platform/Cp1252.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlNetwork";
// The field takes one character more than a hostname may have, so that a long one is
// refused with its message rather than cut as it is typed.
constexpr std::size_t kHostnameFieldLength = 16;
// Size and text margin shared by every field box on the screen.
const wxSize kFieldBox(170, 40);
const wxPoint kFieldMargin(6, 8);

// Looks up a NetworkText under this screen's section, with its default as fallback.
wxString networkText(const NetworkText& text) { return GetText(kSection, text.key, text.defaultText); }

// The bytes the controller is sent: every value has passed the form's checks, so each
// character has its Windows-1252 byte.
std::string frameText(const wxString& value) { return platform::toCp1252(value); }

}  // namespace

// Builds every control once and registers each in the view lists. VOLVER overlaps CANCELAR and
// GUARDAR on screen, which works because it belongs only to the parameters view and they belong
// only to the address views.
pnlNetwork::pnlNetwork(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Network);

  // The hostname, the connection label, both options and the separator are in addressBlock, so
  // both address views show them and the parameters view hides them.
  txtHostname = AddLabelledField(60, wxPoint(200, 90), "lblHostname", "Hostname", "MORVANTILE",
                                 addressBlock);
  txtHostname->SetMaxLength(kHostnameFieldLength);
  addressBlock.push_back(newLabel(this, theme, GetText(kSection, "lblDHCP", "Connection"), wxRect(60, 160, 130, 20),
                                  wxALIGN_LEFT, Colour::Grey, FontSize::Large));
  optAutomatic = AddOption(200, "btnDHCPEnabled", "Automatic (recomended)", Colour::Green);
  optStatic = AddOption(480, "btnDHCPDisabled", "Static IP (advanced)", Colour::Orange);
  auto* separator = new wxPanel(this, wxID_ANY, wxPoint(60, 210), wxSize(680, 1), wxBORDER_NONE);
  separator->SetBackgroundColour(theme.colour(Colour::Grey));
  addressBlock.push_back(separator);

  AddNote(wxRect(150, 270, 500, 60), wxALIGN_CENTRE_HORIZONTAL, "lblInfoDHCPEnabled",
          "La dirección IP se asigna automáticamente por el servidor DHCP. No es necesario realizar ninguna "
          "configuracón adicional.",
          automaticView);
  // These values stay only until a connected machine's values are filled in on show.
  txtIpAddress = AddLabelledField(60, wxPoint(200, 230), "lblIpAddress", "IP Address", "192.168.0.253",
                                  staticView);
  txtNetmask = AddLabelledField(60, wxPoint(200, 290), "lblMask", "Netmask", "255.255.255.0",
                                staticView);
  txtGateway = AddLabelledField(60, wxPoint(200, 350), "lblGateway", "Gateway", "192.168.0.1",
                                staticView);
  AddNote(wxRect(425, 230, 315, 40), wxALIGN_LEFT, "lblInfoIp",
          "Verifique el rango del servidor DHCP para evitar conflictos con la dirección IP.", staticView);
  txtDns1 = AddLabelledField(425, wxPoint(570, 290), "lblDNS1", "DNS primary", "8.8.8.8", staticView);
  txtDns2 = AddLabelledField(425, wxPoint(570, 350), "lblDNS2", "DNS secundary", "8.8.4.4", staticView);

  txtMaster = AddLabelledField(60, wxPoint(200, 90), "lblMaster", "Master Port", "8001", parametersView);
  txtOffice = AddLabelledField(425, wxPoint(570, 90), "lblOffice", "Office Port", "8002", parametersView);
  // The seed is shown as typed, unlike the connect screen's: the technician must read the
  // new seed before the machine restarts with it. Until a machine fills it, it stays empty,
  // so the built-in seed is never shown.
  txtSeed = AddLabelledField(60, wxPoint(200, 150), "lblSeed", "Security Seed", "", parametersView);
  AddNote(wxRect(150, 230, 500, 150), wxALIGN_CENTRE_HORIZONTAL, "lblInfoQZParameters",
          "¡ ATENCIÓN !\n\nLa modificación de cualquiera de estos parámetros puede producir la pérdida de conexión de "
          "su programa con la máquina.\n\nVerifique que los cambios aplicados sean los correctos.",
          parametersView);

  btnVolver = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(305, 432, 190, 50),
                        FontSize::Largest, GetText("common", "volver", "VOLVER"), wxRect(0, 0, 187, 50));
  parametersView.push_back(btnVolver);
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 432, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnGuardar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 432, 187, 50),
                         FontSize::Largest, GetText("common", "guardar", "GUARDAR"));
  // On the grey face of the unlit button a label of the same grey would vanish.
  btnGuardar->SetDisabledColour(theme.colour(Colour::Grey));
  btnParametres = newButton(this, theme, QZButton::Kind::Inset, kQuietButton, wxRect(640, 432, 100, 50),
                            FontSize::Small, GetText(kSection, "btnParametres", "PARAMETROS\nDE CONEXIÓN"));
  for (wxWindow* button : {static_cast<wxWindow*>(btnCancelar), static_cast<wxWindow*>(btnGuardar),
                           static_cast<wxWindow*>(btnParametres)}) {
    staticView.push_back(button);
    automaticView.push_back(button);
  }

  // Only the hostname is filtered; FilterHostname updates GUARDAR itself once it has done so.
  txtHostname->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { CallAfter(&pnlNetwork::FilterHostname); });
  // Values set by ChangeValue send no text event, so filling from the machine does not reach these
  // handlers, and OnShowPanel updates GUARDAR itself.
  for (wxTextCtrl* field : {txtIpAddress, txtNetmask, txtGateway, txtDns1, txtDns2, txtMaster, txtOffice, txtSeed}) {
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateSaveButton(); });
  }
  optAutomatic->Bind(wxEVT_BUTTON, &pnlNetwork::OnDhcpOption, this);
  optStatic->Bind(wxEVT_BUTTON, &pnlNetwork::OnDhcpOption, this);
  btnParametres->Bind(wxEVT_BUTTON, &pnlNetwork::OnParameters, this);
  btnVolver->Bind(wxEVT_BUTTON, &pnlNetwork::OnParametersBack, this);
  btnCancelar->Bind(wxEVT_BUTTON, &pnlNetwork::OnCancel, this);
  btnGuardar->Bind(wxEVT_BUTTON, &pnlNetwork::OnSave, this);

  // viewMode is still None here, so SetDhcpMode cannot return early and the static view is
  // applied.
  SetDhcpMode(View::Static);
  UpdateSaveButton();
}

pnlNetwork::~pnlNetwork() = default;

FittedLabel* pnlNetwork::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlNetwork::SerialLabel() const { return statusLine->SerialLabel(); }

// A label at `labelX`, level with the text of its field's box.
wxTextCtrl* pnlNetwork::AddLabelledField(int labelX, const wxPoint& boxAt, const char* key, const char* text,
                                         const wxString& initial, std::vector<wxWindow*>& view) {
  const Theme& theme = mainWindow->theme;
  view.push_back(newLabel(this, theme, GetText(kSection, key, text), wxRect(labelX, boxAt.y + 10, 130, 20),
                          wxALIGN_LEFT, Colour::Grey, FontSize::Large));
  wxTextCtrl* field = newFieldBox(this, theme, wxRect(boxAt, kFieldBox), kFieldMargin, FontSize::Larger);
  // ChangeValue fills the field without sending a text event.
  field->ChangeValue(initial);
  view.push_back(field->GetParent());
  return field;
}

// Both options sit on the row at y 150, 260 wide, and join addressBlock, so only the address views
// show them.
QZOption* pnlNetwork::AddOption(int x, const char* key, const char* text, Colour selectedFace) {
  const Theme& theme = mainWindow->theme;
  auto* option = new QZOption(this, wxPoint(x, 150), wxSize(260, 40));
  option->SetBackgroundColour(theme.colour(Colour::Face));
  option->SetForegroundColour(theme.colour(Colour::Face));
  option->SetFont(theme.font(FontSize::Large));
  // No bitmap is given, so selected and normal differ only by face colour.
  option->SetSelectedLook(wxNullBitmap, wxPoint(), theme.colour(selectedFace));
  option->SetNormalLook(wxNullBitmap, wxPoint(), theme.colour(Colour::Grey));
  option->SetLabel(GetText(kSection, key, text), wxRect(0, 1, 260, 40));
  addressBlock.push_back(option);
  return option;
}

void pnlNetwork::AddNote(const wxRect& box, int alignment, const char* key, const char* text,
                         std::vector<wxWindow*>& view) {
  // Notes wrap inside their box instead of being cut.
  view.push_back(newLabel(this, mainWindow->theme, GetText(kSection, key, text), box, alignment, Colour::Grey,
                          FontSize::Large, FittedLabel::Overflow::Wrap));
}

void pnlNetwork::OnShowPanel() {
  // Resetting viewMode makes the next SetDhcpMode apply its view even when it matches the one left
  // on the last visit. With no machine connected, the fields keep their last values.
  viewMode = View::None;
  statusLine->ShowConnectionState();
  if (!machineState.connected) return;
  FillFromMachine();
  UpdateSaveButton();
}

// The machine's texts as they are; a hostname longer than the field holds is shown whole,
// so it is compared whole and never saved cut.
void pnlNetwork::FillFromMachine() {
  const NetworkForm machine = networkFormOf(machineState.network, machineState.seed);
  // A longer machine hostname widens the field: a 20-character name gives 20, while a 10-character
  // one leaves the limit at 16.
  txtHostname->SetMaxLength(std::max(kHostnameFieldLength, machine.hostname.length()));
  txtHostname->ChangeValue(machine.hostname);
  // Applied before the address fields are filled; on show viewMode is None, so this always applies
  // a view.
  SetDhcpMode(machine.dhcp ? View::Automatic : View::Static);
  txtIpAddress->ChangeValue(machine.ipAddress);
  txtGateway->ChangeValue(machine.gateway);
  txtNetmask->ChangeValue(machine.netmask);
  txtDns1->ChangeValue(machine.dns1);
  txtDns2->ChangeValue(machine.dns2);
  txtMaster->ChangeValue(machine.masterPort);
  txtOffice->ChangeValue(machine.officePort);
  txtSeed->ChangeValue(machine.seed);
}

// The two options act as a pair of radio buttons: the selected one is locked, so a click
// on it does nothing.
void pnlNetwork::SetDhcpMode(View mode) {
  // Returns only when that same view is already shown; from the parameters view, either address
  // mode goes through.
  if (mode == viewMode) return;
  const bool automatic = mode == View::Automatic;
  optAutomatic->SetLocked(automatic);
  optAutomatic->SetSelected(automatic);
  optStatic->SetLocked(!automatic);
  optStatic->SetSelected(!automatic);
  ApplyView(mode);
}

void pnlNetwork::ApplyView(View view) {
  // Every list is hidden first, because the address views share controls and a control may sit in
  // more than one list.
  for (const auto* controls : {&addressBlock, &staticView, &automaticView, &parametersView}) {
    for (wxWindow* control : *controls) control->Hide();
  }
  const auto show = [](const std::vector<wxWindow*>& controls) {
    for (wxWindow* control : controls) control->Show();
  };
  if (view == View::Parameters) {
    show(parametersView);
  } else {
    show(addressBlock);
    // An address view is addressBlock plus the list of its own mode.
    show(view == View::Automatic ? automaticView : staticView);
  }
  viewMode = view;
}

NetworkForm pnlNetwork::CurrentForm() const {
  // The dhcp flag comes from the selected option, not from viewMode, so it stays right while the
  // parameters view is shown.
  return {txtHostname->GetValue(), optAutomatic->IsSelected(), txtIpAddress->GetValue(), txtGateway->GetValue(),
          txtNetmask->GetValue(),  txtDns1->GetValue(),        txtDns2->GetValue(),      txtMaster->GetValue(),
          txtOffice->GetValue(),   txtSeed->GetValue()};
}

void pnlNetwork::UpdateSaveButton() {
  const Theme& theme = mainWindow->theme;
  // Compares all ten values with the machine's network and seed, so undoing an edit dims GUARDAR
  // again.
  const bool changed = networkFormDiffers(CurrentForm(), machineState.network, machineState.seed);
  if (changed) {
    btnGuardar->SetColours(theme.colour(Colour::Green), theme.colour(Colour::GreenDark));
  } else {
    btnGuardar->SetColours(theme.colour(Colour::GreyDeep), theme.colour(Colour::GreyDeep));
  }
  // The colours are set first so the dimmed face is the deep grey, not the green.
  btnGuardar->SetEnabled(changed);
}

// Runs once the toolkit has placed the caret after the typed text, and keeps it between the
// same characters.
void pnlNetwork::FilterHostname() {
  const wxString text = txtHostname->GetValue();
  // When hostnameWithoutSpaces gives a new text, the caret moves back by the spaces before it. For
  // example, for "a b" with the caret at 3, one space lies before the caret, so it goes to 2.
  if (const std::optional<wxString> kept = hostnameWithoutSpaces(text)) {
    // Clamped to the text's length, so counting spaces never reads past the end.
    const long caret = std::min<long>(txtHostname->GetInsertionPoint(), static_cast<long>(text.length()));
    const long spacesBefore = static_cast<long>(std::count(text.begin(), text.begin() + caret, ' '));
    txtHostname->ChangeValue(*kept);
    txtHostname->SetInsertionPoint(caret - spacesBefore);
  }
  UpdateSaveButton();
}

// The option clicked is the event's object.
void pnlNetwork::OnDhcpOption(wxCommandEvent& event) {
  // Clicking the selected option does nothing, because SetDhcpMode locks that option.
  SetDhcpMode(event.GetEventObject() == optAutomatic ? View::Automatic : View::Static);
  UpdateSaveButton();
}

void pnlNetwork::OnParameters(wxCommandEvent&) { ApplyView(View::Parameters); }

void pnlNetwork::OnParametersBack(wxCommandEvent&) {
  // Returns to the address view that matches the selected option.
  SetDhcpMode(optAutomatic->IsSelected() ? View::Automatic : View::Static);
}

// Leaves without saving; the next show refills the fields from the machine.
void pnlNetwork::OnCancel(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Network); }

void pnlNetwork::ShowSaveMessage(const NetworkText& text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, networkText(kNetworkTitle),
                 networkText(text), GetText("pnlMessageBox", "volver", "VOLVER"));
}

void pnlNetwork::OnSave(wxCommandEvent&) {
  const NetworkForm form = CurrentForm();
  // Only the first problem is reported, and nothing is sent.
  if (const std::optional<NetworkText> problem = firstNetworkFormProblem(form)) {
    ShowSaveMessage(*problem);
    return;
  }
  // A seed change needs an extra OK; cancelling it leaves the form as it is.
  const bool seedChanged = seedTextChanges(form.seed, machineState.seed);
  if (seedChanged && !ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::CancelOk,
                                     networkText(kNetworkTitle), networkText(kSeedWarning),
                                     GetText("pnlMessageBox", "aceptar", "ACEPTAR"))
                          .accepted) {
    return;
  }
  // Every value is sent together, with the dhcp flag as "1" for automatic or "0" for static.
  if (!machineState.saveNetworkConfig(frameText(form.hostname), form.dhcp ? "1" : "0", frameText(form.ipAddress),
                                      frameText(form.gateway), frameText(form.netmask), frameText(form.dns1),
                                      frameText(form.dns2), frameText(form.masterPort), frameText(form.officePort),
                                      frameText(form.seed))) {
    // saveFailure picks the failure text according to whether the seed was changing.
    ShowSaveMessage(saveFailure(seedChanged));
    return;
  }
  // Both flags are set only after the controller accepted the values.
  machineState.settingsChanged = true;
  machineState.restartPending = true;
  // The link is closed with a notice that names the seed change when there was one, and then the
  // start screen follows.
  DisconnectMachine(mainWindow, networkText(kNetworkTitle), networkText(savedNotice(seedChanged)));
  mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::Network);
}
