#include "suite/screens/pnlBuscador.h"

#include <algorithm>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/ConnectRules.h"
#include "suite/screens/ConnectSteps.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/Plantilla.h"

namespace {

constexpr std::size_t kMostRows = 6;

int rowTop(int row) { return 90 + 55 * row; }

}  // namespace

pnlBuscador::pnlBuscador(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  SetBackgroundColour(mainWindow->theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  btnCancelar = newButton(this, mainWindow->theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 430, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlBuscador::OnCancel, this);
}

pnlBuscador::~pnlBuscador() = default;

// Rows of an earlier search go before the new search lays out its own, so no button of a
// machine that is no longer listed stays on the screen.
void pnlBuscador::OnShowPanel() {
  ClearRows();
  if (!DiscoverMachines()) return;
  if (machines.empty()) {
    notFound = newLabel(this, mainWindow->theme,
                        GetText("pnlBuscador", "lblNotFound",
                                "No se ha encontrado ningún Morvantile con versión v.3.3.1 o superiror en la red local"),
                        wxRect(50, 180, 700, 20), wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Largest,
                        FittedLabel::Overflow::Wrap);
    rowWindows.push_back(notFound);
    return;
  }
  for (std::size_t row = 0; row < std::min(machines.size(), kMostRows); ++row) AddRow(static_cast<int>(row));
}

bool pnlBuscador::DiscoverMachines() { return ::DiscoverMachines(machines); }

void pnlBuscador::SaveCredentials(std::string address) {
  WriteIni(kCredentialsFile, "pnlConnectar", "ip", wxString::FromUTF8(address));
  WriteIni(kCredentialsFile, "pnlConnectar", "port", std::to_string(settings::controllerPort.value()));
  WriteIni(kCredentialsFile, "pnlConnectar", "seed", std::to_string(settings::controllerSeed.value()));
}

void pnlBuscador::ClearRows() {
  for (wxWindow* window : rowWindows) window->Destroy();
  rowWindows.clear();
  connectButtons.clear();
  notFound = nullptr;
}

void pnlBuscador::AddRow(int row) {
  const DiscoveredMachine& machine = machines[static_cast<std::size_t>(row)];
  const int y = rowTop(row);
  // A machine names itself: a long name is cut rather than laid over the row's button.
  for (const auto& [x, text] : {std::pair{60, wxString::FromUTF8(machine.address)},
                                std::pair{300, platform::fromCp1252(machine.name)}}) {
    rowWindows.push_back(newLabel(this, mainWindow->theme, text, wxRect(x, y, 190, 20), wxALIGN_LEFT, Colour::Grey,
                                  FontSize::Larger, FittedLabel::Overflow::Ellipsize));
  }
  QZButton* connect = newButton(this, mainWindow->theme, QZButton::Kind::Inset, kGreenButton,
                                wxRect(550, y - 12, 190, 45), FontSize::Large, GetText("common", "conectar", "CONECTAR"));
  connect->SetId(row);
  connect->Bind(wxEVT_BUTTON, &pnlBuscador::OnConnect, this);
  rowWindows.push_back(connect);
  connectButtons.push_back(connect);
}

void pnlBuscador::OnCancel(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Connectar, ScreenId::Buscador); }

void pnlBuscador::OnConnect(wxCommandEvent& event) {
  const int row = event.GetId();
  if (row < 0 || static_cast<std::size_t>(row) >= machines.size()) return;
  const std::string address = machines[static_cast<std::size_t>(row)].address;
  const std::optional<std::string> host = resolvedAddress(wxString::FromUTF8(address));
  if (!host) return ShowConnectionFailure(mainWindow, ConnectionFailure::BadAddress);
  if (!openControllerLink({*host, settings::controllerPort.value(), static_cast<std::uint32_t>(settings::controllerSeed.value())})) {
    return ShowConnectionFailure(mainWindow, ConnectionFailure::NoLogin);
  }
  SaveCredentials(address);
  FinishConnection(mainWindow, ProvisionMachine());
}

// The steps after the login, in this screen's order; false, after the step's own message,
// when the link must close.
bool pnlBuscador::ProvisionMachine() {
  if (!CheckedCommand(mainWindow, machineState.readNetworkConfig())) return false;
  AdoptPcGatewayIntoMachine();
  if (!PassVersionGate(mainWindow)) return false;
  if (needsSetting18(machineState.firmwareVersion)) machineState.readSetting18();
  return CheckedCommand(mainWindow, machineState.readMachineSerial()) && PassSerialGate(mainWindow) &&
         CheckedCommand(mainWindow, readRestartState()) && CheckedCommand(mainWindow, machineState.readDeviceTable());
}
