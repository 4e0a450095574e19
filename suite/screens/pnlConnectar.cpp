#include "suite/screens/pnlConnectar.h"

#include <wx/textctrl.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectRules.h"
#include "suite/screens/ConnectSteps.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::string_view kSection = "pnlConnectar";

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

pnlConnectar::pnlConnectar(Plantilla* mainWindow) : ScreenPanel(mainWindow, true) {
  SetBackgroundColour(mainWindow->palette[0]);
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, 2);
  lblIP = AddFieldLabel(wxPoint(100, 116), 287, GetText(kSection, "lblIP", "Dirección de red:"));
  txtIP = AddField(wxPoint(413, 100), wxSize(217, 60), 0);
  txtIP->SetValue(settings::controllerHost.value());
  txtIP->SetFocus();
  btnBuscar = new QZButton(this, wxPoint(640, 100), wxSize(60, 60), 1);
  btnBuscar->SetColours(mainWindow->palette[0], mainWindow->palette[4]);
  btnBuscar->SetForegroundColour(mainWindow->palette[0]);
  btnBuscar->SetDisabledColour(mainWindow->palette[11]);
  btnBuscar->SetFont(mainWindow->fonts[4]);
  btnBuscar->SetBitmap(Picture("BUSCAR"), wxPoint(14, 14));
  lblPort = AddFieldLabel(wxPoint(100, 206), 287, GetText(kSection, "lblPort", "Puerto de comunicación:"));
  txtPort = AddField(wxPoint(413, 190), wxSize(287, 60), 0);
  txtPort->SetValue(std::to_string(settings::controllerPort.value()));
  lblSeed = AddFieldLabel(wxPoint(100, 296), 331, GetText(kSection, "lblSeed", "Clave de seguridad:"));
  txtSeed = AddField(wxPoint(413, 280), wxSize(287, 60), wxTE_PASSWORD);
  txtSeed->SetValue(std::to_string(settings::controllerSeed.value()));
  btnCancelar = AddButton(wxPoint(200, 410), 3, 7, GetText("common", "cancelar", "CANCELAR"));
  btnConectar = AddButton(wxPoint(413, 410), 1, 5, GetText("common", "conectar", "CONECTAR"));
  btnBuscar->Bind(wxEVT_BUTTON, &pnlConnectar::OnSearch, this);
  btnCancelar->Bind(wxEVT_BUTTON, &pnlConnectar::OnBack, this);
  btnConectar->Bind(wxEVT_BUTTON, &pnlConnectar::OnConnect, this);
}

pnlConnectar::~pnlConnectar() = default;

FittedLabel* pnlConnectar::AddFieldLabel(const wxPoint& position, int width, const wxString& text) {
  return new FittedLabel(this, text, wxRect(position, wxSize(width, 24)), wxALIGN_LEFT, mainWindow->palette[0],
                         mainWindow->palette[3], mainWindow->fonts[4]);
}

// A borderless field on a sunken plate.
wxTextCtrl* pnlConnectar::AddField(const wxPoint& boxPosition, const wxSize& boxSize, long style) {
  auto* box = new QZShape(this, boxPosition, boxSize, 1);
  box->SetForegroundColour(mainWindow->palette[0]);
  auto* field = new wxTextCtrl(box, wxID_ANY, wxString(), wxPoint(16, 18), wxSize(boxSize.x - 32, 24),
                               wxBORDER_NONE | style);
  field->SetBackgroundColour(mainWindow->palette[0]);
  field->SetForegroundColour(mainWindow->palette[3]);
  field->SetFont(mainWindow->fonts[4]);
  return field;
}

QZButton* pnlConnectar::AddButton(const wxPoint& position, int face, int pressedFace, const wxString& label) {
  auto* button = new QZButton(this, position, wxSize(187, 50), 1);
  button->SetColours(mainWindow->palette[face], mainWindow->palette[pressedFace]);
  button->SetForegroundColour(mainWindow->palette[0]);
  button->SetDisabledColour(mainWindow->palette[11]);
  button->SetFont(mainWindow->fonts[4]);
  button->SetLabel(label, wxRect(0, 0, 187, 50));
  return button;
}

void pnlConnectar::OnShowPanel() { LoadConnectionSettings(); }

void pnlConnectar::LoadConnectionSettings() {
  txtIP->SetValue(ReadIni(kCredentialsFile, kSection, "ip", settings::controllerHost.value()));
  txtPort->SetValue(ReadIni(kCredentialsFile, kSection, "port", std::to_string(settings::controllerPort.value())));
  txtSeed->SetValue(ReadIni(kCredentialsFile, kSection, "seed", std::to_string(settings::controllerSeed.value())));
}

void pnlConnectar::SaveConnectionSettings() {
  WriteIni(kCredentialsFile, kSection, "ip", txtIP->GetValue());
  WriteIni(kCredentialsFile, kSection, "port", txtPort->GetValue());
  WriteIni(kCredentialsFile, kSection, "seed", txtSeed->GetValue());
}

void pnlConnectar::OnSearch(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Buscador, ScreenId::Connectar); }

void pnlConnectar::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::Connectar); }

void pnlConnectar::OnConnect(wxCommandEvent&) {
  const std::optional<std::uint16_t> port = parseConnectPort(utf8(txtPort->GetValue()));
  if (!port) return ShowConnectionFailure(mainWindow, ConnectionFailure::BadPort);
  const std::optional<std::uint32_t> seed = parseConnectSeed(utf8(txtSeed->GetValue()));
  if (!seed) return ShowConnectionFailure(mainWindow, ConnectionFailure::BadSeed);
  const std::optional<std::string> address = resolvedAddress(txtIP->GetValue());
  if (!address) return ShowConnectionFailure(mainWindow, ConnectionFailure::BadAddress);
  if (!openControllerLink({*address, *port, *seed})) {
    return ShowConnectionFailure(mainWindow, ConnectionFailure::NoLogin);
  }
  SaveConnectionSettings();
  FinishConnection(mainWindow, ProvisionMachine());
}

// The steps after the login; false, after the step's own message, when the link must close.
bool pnlConnectar::ProvisionMachine() {
  return CheckMachineSerial() && AdoptPcGateway() && CheckControllerVersion() &&
         CheckedCommand(mainWindow, readRestartState()) && CheckedCommand(mainWindow, machineState.readDeviceTable());
}

bool pnlConnectar::CheckMachineSerial() {
  return CheckedCommand(mainWindow, machineState.readMachineSerial()) && PassSerialGate(mainWindow);
}

bool pnlConnectar::AdoptPcGateway() {
  if (!CheckedCommand(mainWindow, machineState.readNetworkConfig())) return false;
  AdoptPcGatewayIntoMachine();
  return true;
}

bool pnlConnectar::CheckControllerVersion() {
  if (!PassVersionGate(mainWindow)) return false;
  if (needsSetting18(machineState.firmwareVersion)) machineState.readSetting18();
  return true;
}
