#include "suite/screens/pnlPrincipal.h"

#include <algorithm>
#include <filesystem>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "suite/controls/DrawLabel.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/cloud/FirmwareRules.h"
#include "suite/links/cloud/FirmwareServer.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/TextChecks.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectSequence.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/FirmwareDownloadJob.h"
#include "suite/screens/MainMenuRules.h"
#include "suite/screens/PhoneAppRules.h"
#include "suite/shell/MachineDisconnect.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/ProgressJobContext.h"
#include "suite/shell/WindowPrompts.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlPrincipal";
const wxRect kSerialLabelBox(0, 0, 200, 30);
const wxRect kTileLabelBox(0, 190, 165, 60);

wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

void showFirmwareMessage(Plantilla* mainWindow, const wxString& title, const wxString& text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, title, text,
                 messageText("aceptar", "ACEPTAR"));
}

bool askFirmwareQuestion(Plantilla* mainWindow, const wxString& title, const wxString& text) {
  return ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::CancelOk, title, text,
                        messageText("aceptar", "ACEPTAR"))
      .accepted;
}

}  // namespace

pnlPrincipal::pnlPrincipal(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  btnSerie = newButton(statusLine->Shape(), theme, QZButton::Kind::Raised, kGreenButton, wxRect(12, 5, 200, 30),
                       FontSize::Small, GetText("common", "numSerie", "Nº SERIE: -"), kSerialLabelBox);
  btnSerie->SetDisabledColour(theme.colour(Colour::Face));
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Principal);

  shpActualitza = newPlate(this, theme, QZShape::Kind::Raised, wxRect(31, 65, 738, 40), Colour::Orange);
  shpActualitza->Hide();
  txtActualitza = newLabel(shpActualitza, theme, GetText(kSection, "txtActualitza", "NUEVA ACTUALIZACIÓN DISPONIBLE"),
                           wxRect(169, 8, 400, 30), wxALIGN_CENTRE_HORIZONTAL, Colour::Face, FontSize::Largest);
  btnActualitza = newButton(shpActualitza, theme, QZButton::Kind::Raised, kOrangeButton, wxRect(632, 5, 100, 30),
                            FontSize::Small);

  const wxString tileLabels[] = {GetText(kSection, "btnConfigMaquina", " NUEVA CONFIGURACIÓN"),
                                 GetText(kSection, "btnConfigDispositiu", " CONFIGURACIÓN DE BILLETERO"),
                                 GetText(kSection, "btnConfigRed", " CONFIGURACIÓN DE RED"),
                                 GetText(kSection, "btnLogs", "ANALISIS DE LOGS")};
  const FontSize tileFont = TileFont(tileLabels);
  const auto menuTile = [&](int x, const wxString& label, const char* picture, const wxPoint& pictureAt) {
    QZButton* tile = newButton(this, theme, QZButton::Kind::Raised, kTileButton, wxRect(x, 130, 165, 280), tileFont,
                               label, kTileLabelBox);
    tile->SetBitmap(Picture(picture), pictureAt);
    return tile;
  };
  const auto smallButton = [&](int x, const wxString& label) {
    return newButton(this, theme, QZButton::Kind::Inset, kQuietButton, wxRect(x, 436, 165, 40), FontSize::Small,
                     label, wxRect(0, 5, 165, 30));
  };
  btnConfigMaquina = menuTile(31, tileLabels[0], "CONF_DISPOSITIVO", wxPoint(34, 60));
  btnConfigDispositiu = menuTile(222, tileLabels[1], "CONF_BITLLETER", wxPoint(58, 58));
  btnConfigDispositiu->SetDisabledBitmap(Picture("CONF_BITLLETER_DESACTIVAT"), wxPoint(58, 60));
  btnConfigRed = menuTile(413, tileLabels[2], "CONF_RED", wxPoint(34, 60));
  btnLogs = menuTile(604, tileLabels[3], "ANALISIS_LOGS", wxPoint(58, 60));
  btnLogs->SetDisabledBitmap(Picture("ANALISIS_LOGS_DESACTIVAT"), wxPoint(58, 60));
  btnCargaFW = smallButton(31, GetText(kSection, "btnCargaFW", "CARGAR FIRMWARE"));
  btnApp = smallButton(222, GetText(kSection, "btnApp", "CONFIGURAR APP"));
  btnReset = smallButton(604, GetText(kSection, "btnReset", "RESET CONFIGURACIÓN"));
  // The error history's way in: the place under the network tile.
  btnDiagnosis = smallButton(413, GetText(kSection, "btnDiagnosis", "HISTORIAL DE ERRORES"));

  btnSerie->Bind(wxEVT_BUTTON, &pnlPrincipal::OnAssignSerial, this);
  btnConfigMaquina->Bind(wxEVT_BUTTON, &pnlPrincipal::OnNewConfiguration, this);
  btnConfigDispositiu->Bind(wxEVT_BUTTON, &pnlPrincipal::OnDeviceConfig, this);
  btnConfigRed->Bind(wxEVT_BUTTON, &pnlPrincipal::OnNetworkConfig, this);
  btnActualitza->Bind(wxEVT_BUTTON, &pnlPrincipal::DownloadAndInstallFirmware, this);
  btnCargaFW->Bind(wxEVT_BUTTON, &pnlPrincipal::OnLoadFirmwareFile, this);
  btnLogs->Bind(wxEVT_BUTTON, &pnlPrincipal::OnLogs, this);
  btnReset->Bind(wxEVT_BUTTON, &pnlPrincipal::OnReset, this);
  btnApp->Bind(wxEVT_BUTTON, &pnlPrincipal::OnConfigureApp, this);
  btnDiagnosis->Bind(wxEVT_BUTTON, &pnlPrincipal::OnDiagnosis, this);
}

pnlPrincipal::~pnlPrincipal() = default;

FittedLabel* pnlPrincipal::StateLabel() const { return statusLine->StateLabel(); }

// The tiles were laid out for the smaller system font of the first systems the program ran
// on: they keep the large font while every label fits its box, else they step down together,
// so no label loses a line.
FontSize pnlPrincipal::TileFont(std::span<const wxString> labels) const {
  for (FontSize size : {FontSize::Large, FontSize::Medium}) {
    const wxFont& font = mainWindow->theme.font(size);
    const auto fits = [&](const wxString& label) { return LabelFits(label, kTileLabelBox, font); };
    if (std::all_of(labels.begin(), labels.end(), fits)) return size;
  }
  return FontSize::Small;
}

void pnlPrincipal::OnShowPanel() {
  statusLine->ShowConnectionState();
  if (!machineState.connected) return;
  ShowSerial();
  UpdateButtons();
  if (!machineState.updateLookupDone) CheckForNewerFirmware();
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
      WindowPrompts prompts(mainWindow);
      TellMalformedSerial(prompts);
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

// Once per connection, whatever its outcome. The bar goes first, so only this connection's
// check can show it: a bar left from another machine would install that machine's image.
void pnlPrincipal::CheckForNewerFirmware() {
  shpActualitza->Hide();
  latestFirmware.reset();
  const std::optional<std::string> newest =
      FirmwareServer().LatestVersion(versionRequestPath(machineState.firmwareVersion));
  if (newest) {
    latestFirmware = parseVersion(*newest);
    if (isGreaterThan(*latestFirmware, machineState.firmwareVersion)) ShowUpdateBanner();
  }
  machineState.updateLookupDone = true;
}

void pnlPrincipal::ShowUpdateBanner() {
  txtActualitza->SetText(GetText(kSection, "txtActualitza", "NUEVA ACTUALIZACIÓN DISPONIBLE"));
  btnActualitza->SetLabel(GetText(kSection, "btnActualitza", "ACTUALIZAR"), wxRect(0, 0, 100, 30));
  shpActualitza->Show();
}

// The image is fetched only when the firmware folder keeps none of that name; one that cannot
// be fetched whole, or whose path the controller cannot be sent, is never offered for
// installation. One the controller refused or did not take whole may be what is wrong, so it
// is not kept: the next ACTUALIZAR fetches it again.
void pnlPrincipal::DownloadAndInstallFirmware(wxCommandEvent&) {
  if (!latestFirmware) return;
  const wxString title = messageText("actualizaFW0", "ACTUALIZAR FIRMWARE");
  const std::string name = firmwareImageName(*latestFirmware);
  const std::filesystem::path image = platform::morvantileFolder("Firmwares") / name;
  const FirmwarePathFault fault = firmwarePathFault(image.native());
  if (fault != FirmwarePathFault::None) {
    showFirmwareMessage(mainWindow, title, firmwarePathFaultText(fault, FirmwarePathSource::FirmwareFolder));
    return;
  }
  if (!hasKeptImage(image) && !DownloadFirmwareImage(mainWindow, title, FirmwareServer(), name, image)) {
    showFirmwareMessage(mainWindow, title,
                        messageText("descargaFW1", "Ha ocurrido un problema al descargar el firmware del servidor."));
    return;
  }
  const wxString question =
      messageText("actualitzaFW1", "Se va a actualizar el firmware de la Nodrix.\n Desea continuar?");
  if (!askFirmwareQuestion(mainWindow, title, question)) return;
  if (!InstallFirmware(image.string(), title,
                       messageText("actualizaFW3", "Ha ocurrido un problema al actualizar el firmware"))) {
    std::error_code error;
    std::filesystem::remove(image, error);
  }
}

// A file that is no image the controller takes, or whose path cannot be sent to it, is
// refused with the reason, and the chooser opens again. The field holds the path's bytes, so
// the image installed is the file chosen, whatever its name.
void pnlPrincipal::OnLoadFirmwareFile(wxCommandEvent&) {
  const wxString title = messageText("actualitzaFW0", "ACTUALIZAR FIRMWARE");
  for (;;) {
    const MessageBoxResult choice =
        ShowMessageBox(mainWindow, MessageBoxMode::FirmwareFileField, MessageBoxButtons::OkOnly, title,
                       platform::pathFieldText(machineState.firmwareFolder), messageText("aceptar", "ACEPTAR"));
    if (!choice.accepted) return;
    const std::string path = platform::pathOfFieldText(choice.resultText);
    const std::optional<std::uintmax_t> size = installableImageSize(path);
    const FirmwarePathFault fault = firmwarePathFault(path);
    if (!size || fault != FirmwarePathFault::None) {
      showFirmwareMessage(mainWindow, messageText("actualitzarFW0", "ACTUALIZAR FIRMWARE"),
                          size ? firmwarePathFaultText(fault, FirmwarePathSource::ChosenFile)
                               : messageText("actualitzarFW4", "No ha seleccionado un firmware y/o un formato valido"));
      continue;
    }
    const wxString question = wxString::Format(
        "%s %umin.\n%s",
        messageText("actualitzaFW1", "Se va a actualizar el firmware.\nEl Morvantile no estara disponible durante"),
        installMinutes(*size, path), messageText("actualitzaFW5", "¿Desea continuar?"));
    if (!askFirmwareQuestion(mainWindow, title, question)) return;
    InstallFirmware(path, title, messageText("actualitzaFW3", "Ha ocurrido un problema al actualizar el firmware."));
    return;
  }
}

// The controller takes minutes to fetch an image, so it does so from the progress dialog's
// worker while the window stays alive. It restarts by itself once installed, so the link is
// closed without writing to it or restarting it, and the technician connects again.
bool pnlPrincipal::InstallFirmware(const std::string& path, const wxString& title, const wxString& failureText) {
  const bool installed = RunProgressJob(mainWindow, title, [path](ProgressJobContext& job) {
    return machineState.uploadFirmware(path, job.Gauge());
  });
  if (!installed) {
    showFirmwareMessage(mainWindow, title, failureText);
    return false;
  }
  showFirmwareMessage(mainWindow, messageText("actualitzaFW0", "ACTUALIZAR FIRMWARE"),
                      messageText("actualitzaFW2",
                                  "El firmware se esta actualizando.\nEl Morvantile se va a reiniciar automaticament "
                                  "al terminar."));
  EndRestartedConnection();
  mainWindow->ShowPanel(ScreenId::Connectar, ScreenId::Principal);
  return true;
}

// Links the machine to the phone app: the app screen for a machine the cloud knows, the QR
// screen once a new one is registered; a failure leaves the main menu in place.
void pnlPrincipal::OnConfigureApp(wxCommandEvent&) {
  const AppLinkOutcome outcome = linkMachineToApp(machineState);
  if (outcome.screen) return mainWindow->ShowPanel(*outcome.screen, ScreenId::Principal);
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 messageText("app", "CONFIGURACIÓN REDAZ"), outcome.failureText,
                 GetText("common", "aceptar", "ACEPTAR"));
}

void pnlPrincipal::OnDiagnosis(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal); }
