#include "suite/screens/pnlPrincipal.h"

#include <algorithm>

#include "platform/Cp1252.h"
#include "suite/controls/DrawLabel.h"
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/TextChecks.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectSteps.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/MainMenuRules.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlPrincipal";
const wxRect kSerialLabelBox(0, 0, 200, 30);
const wxRect kTileLabelBox(0, 190, 165, 60);

wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

}  // namespace

pnlPrincipal::pnlPrincipal(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  SetBackgroundColour(mainWindow->palette[0]);
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, 1);
  btnSerie = AddBarButton(statusLine->Shape(), wxPoint(12, 5), wxSize(200, 30), 1, 5);
  btnSerie->SetDisabledColour(mainWindow->palette[0]);
  btnSerie->SetLabel(GetText("common", "numSerie", "Nº SERIE: -"), kSerialLabelBox);
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Principal);

  shpActualitza = new QZShape(this, wxPoint(31, 65), wxSize(738, 40), 0);
  shpActualitza->SetForegroundColour(mainWindow->palette[2]);
  shpActualitza->Hide();
  txtActualitza = new FittedLabel(shpActualitza,
                                  GetText(kSection, "txtActualitza", "NUEVA ACTUALIZACIÓN DISPONIBLE"),
                                  wxRect(169, 8, 400, 30), wxALIGN_CENTRE_HORIZONTAL, mainWindow->palette[2],
                                  mainWindow->palette[0], mainWindow->fonts[4]);
  btnActualitza = AddBarButton(shpActualitza, wxPoint(632, 5), wxSize(100, 30), 2, 6);

  const wxString tileLabels[] = {GetText(kSection, "btnConfigMaquina", " NUEVA CONFIGURACIÓN"),
                                 GetText(kSection, "btnConfigDispositiu", " CONFIGURACIÓN DE BILLETERO"),
                                 GetText(kSection, "btnConfigRed", " CONFIGURACIÓN DE RED"),
                                 GetText(kSection, "btnLogs", "ANALISIS DE LOGS")};
  const wxFont& tileFont = TileFont(tileLabels);
  btnConfigMaquina = AddMenuTile(31, tileLabels[0], tileFont, "CONF_DISPOSITIVO", wxPoint(34, 60));
  btnConfigDispositiu = AddMenuTile(222, tileLabels[1], tileFont, "CONF_BITLLETER", wxPoint(58, 58));
  btnConfigDispositiu->SetDisabledBitmap(Picture("CONF_BITLLETER_DESACTIVAT"), wxPoint(58, 60));
  btnConfigRed = AddMenuTile(413, tileLabels[2], tileFont, "CONF_RED", wxPoint(34, 60));
  btnLogs = AddMenuTile(604, tileLabels[3], tileFont, "ANALISIS_LOGS", wxPoint(58, 60));
  btnLogs->SetDisabledBitmap(Picture("ANALISIS_LOGS_DESACTIVAT"), wxPoint(58, 60));
  btnCargaFW = AddSmallButton(31, GetText(kSection, "btnCargaFW", "CARGAR FIRMWARE"));
  btnApp = AddSmallButton(222, GetText(kSection, "btnApp", "CONFIGURAR APP"));
  btnReset = AddSmallButton(604, GetText(kSection, "btnReset", "RESET CONFIGURACIÓN"));

  btnSerie->Bind(wxEVT_BUTTON, &pnlPrincipal::OnAssignSerial, this);
  btnConfigMaquina->Bind(wxEVT_BUTTON, &pnlPrincipal::OnNewConfiguration, this);
  btnConfigDispositiu->Bind(wxEVT_BUTTON, &pnlPrincipal::OnDeviceConfig, this);
  btnConfigRed->Bind(wxEVT_BUTTON, &pnlPrincipal::OnNetworkConfig, this);
  btnLogs->Bind(wxEVT_BUTTON, &pnlPrincipal::OnLogs, this);
  btnReset->Bind(wxEVT_BUTTON, &pnlPrincipal::OnReset, this);
}

pnlPrincipal::~pnlPrincipal() = default;

FittedLabel* pnlPrincipal::StateLabel() const { return statusLine->StateLabel(); }

QZButton* pnlPrincipal::AddBarButton(wxWindow* bar, const wxPoint& position, const wxSize& size, int colour,
                                     int pressedColour) {
  auto* button = new QZButton(bar, position, size, 0);
  button->SetBackgroundColour(mainWindow->palette[colour]);
  button->SetColours(mainWindow->palette[colour], mainWindow->palette[pressedColour]);
  button->SetForegroundColour(mainWindow->palette[0]);
  button->SetFont(mainWindow->fonts[0]);
  return button;
}

// The tiles were laid out for the smaller system font of the first systems the program ran
// on: they keep font 2 while every label fits its box, else they step down together, so no
// label loses a line.
const wxFont& pnlPrincipal::TileFont(std::span<const wxString> labels) const {
  for (int font = 2; font > 0; --font) {
    const auto fits = [&](const wxString& label) { return LabelFits(label, kTileLabelBox, mainWindow->fonts[font]); };
    if (std::all_of(labels.begin(), labels.end(), fits)) return mainWindow->fonts[font];
  }
  return mainWindow->fonts[0];
}

QZButton* pnlPrincipal::AddMenuTile(int x, const wxString& label, const wxFont& font, const char* picture,
                                    const wxPoint& pictureAt) {
  auto* tile = new QZButton(this, wxPoint(x, 130), wxSize(165, 280), 0);
  tile->SetColours(mainWindow->palette[0], mainWindow->palette[4]);
  tile->SetForegroundColour(mainWindow->palette[1]);
  tile->SetDisabledColour(mainWindow->palette[11]);
  tile->SetFont(font);
  tile->SetLabel(label, kTileLabelBox);
  tile->SetBitmap(Picture(picture), pictureAt);
  return tile;
}

QZButton* pnlPrincipal::AddSmallButton(int x, const wxString& label) {
  auto* button = new QZButton(this, wxPoint(x, 436), wxSize(165, 40), 1);
  button->SetColours(mainWindow->palette[0], mainWindow->palette[4]);
  button->SetForegroundColour(mainWindow->palette[3]);
  button->SetFont(mainWindow->fonts[0]);
  button->SetLabel(label, wxRect(0, 5, 165, 30));
  return button;
}

void pnlPrincipal::OnShowPanel() {
  statusLine->ShowConnectionState();
  if (!machineState.connected) return;
  ShowSerial();
  UpdateButtons();
}

void pnlPrincipal::UpdateButtons() {
  const MainMenuButtons wanted = mainMenuButtons(machineState.serial, machineState.modelId);
  btnConfigDispositiu->SetEnabled(wanted.deviceConfig);
  btnSerie->SetEnabled(wanted.serial);
}

void pnlPrincipal::ShowSerial() { btnSerie->SetLabel(SerialText(), kSerialLabelBox); }

void pnlPrincipal::OnAssignSerial(wxCommandEvent&) {
  const MessageBoxResult entry =
      ShowMessageBox(mainWindow, MessageBoxMode::SerialField, MessageBoxButtons::OkOnly,
                     messageText("cambiarQZSerial", "CAMBIAR QZSERIAL"), wxString(), messageText("aceptar", "ACEPTAR"));
  if (entry.accepted) {
    const std::string serial = platform::toCp1252(entry.resultText);
    if (!IsValidMachineSerial(serial)) {
      ShowMalformedSerial(mainWindow);
      return;
    }
    machineState.assignMachineSerial(serial);  // a refusal leaves the old serial, which the button shows
  }
  ShowSerial();
  UpdateButtons();
}

void pnlPrincipal::OnNewConfiguration(wxCommandEvent&) {
  mainWindow->ShowPanel(ScreenId::Maquines, ScreenId::Principal);
}

void pnlPrincipal::OnDeviceConfig(wxCommandEvent&) {
  if (const std::optional<ScreenId> screen = deviceScreenOfModel(machineState.modelId)) {
    mainWindow->ShowPanel(*screen, ScreenId::Principal);
  }
}

void pnlPrincipal::OnNetworkConfig(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Network, ScreenId::Principal); }

void pnlPrincipal::OnLogs(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::LogsSeleccio, ScreenId::Principal); }

void pnlPrincipal::OnReset(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Reset, ScreenId::Principal); }
