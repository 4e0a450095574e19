/*
 * Shows the start screen with four tiles: offline log analysis, firmware download, the connect
 * screen and the kit setup. Each showing first offers the three-page legal notice if it is due,
 * then lays out the tiles for box mode. Log analysis asks for a folder and opens the logs screen
 * only if the folder holds day logs. Firmware download probes the server and reads the newest
 * version before asking for a target folder. It then skips the download if that image is already
 * kept. Navigation always names ScreenId::Inicial as the origin.
 */
#include "suite/screens/pnlInicial.h"

#include <array>
#include <filesystem>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/cloud/FirmwareRules.h"
#include "suite/links/cloud/FirmwareServer.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/FirmwareDownloadJob.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

// One page of the notice: the key and default of its text (looked up in "common") and of its
// button (looked up in "pnlMessageBox").
struct LegalPage {
  const char* key;
  const char* text;
  const char* buttonKey;
  const char* buttonText;
};

// Pages are shown in this order; the first two carry SIGUIENTE and the last ACEPTAR. The texts use
// \r\n line breaks.
const std::array<LegalPage, 3> kLegalPages = {{
    {"avisoLegal1",
     "El presente aviso legal regula el uso de los productos Morvantile: las máquinas, su controlador y el programa "
     "Orbanex con el que se configuran y se mantienen.\r\n"
     "El uso de cualquiera de estos productos supone la aceptación plena de este aviso. Al continuar, el usuario "
     "declara ser mayor de edad y tener capacidad para aceptarlo en su nombre o en el de la empresa a la que "
     "representa.\r\n"
     "Morvantile puede modificar estas condiciones en cualquier momento; la versión vigente es la que se muestra al "
     "iniciar el programa. El usuario puede solicitar una copia de los documentos legales a Morvantile.",
     "siguiente", "SIGUIENTE"},
    {"avisoLegal2",
     "Uso de nuestros productos\r\n\r\n"
     "Los productos deben usarse para el fin al que están destinados, siguiendo las instrucciones de sus manuales y "
     "por personal formado para ello. No está permitido modificar el programa ni el firmware del controlador, ni "
     "usarlos para acceder a máquinas sin autorización de su propietario.\r\n\r\n"
     "Propiedad intelectual y uso de los datos\r\n\r\n"
     "Las máquinas recogen datos de su funcionamiento (contadores, incidencias y registros de los dispositivos), que "
     "son propiedad de Morvantile y se usan solo para mejorar los equipos y su servicio técnico. Estos datos no "
     "contienen datos personales de los clientes.",
     "siguiente", "SIGUIENTE"},
    {"avisoLegal3",
     "Descargo de responsabilitad\r\n\r\n"
     "El usuario usa los productos bajo su propia responsabilidad. Morvantile no responde de los daños que pudieran "
     "derivarse de un uso indebido, de cambios de configuración hechos por el usuario ni de la interrupción de una "
     "actualización de firmware.\r\n\r\n"
     "Ley e interpretación\r\n\r\n"
     "Este aviso se rige por la legislación española. Para cualquier controversia, las partes se someten a los "
     "juzgados y tribunales del domicilio de Morvantile, salvo que la ley disponga otro fuero.",
     "aceptar", "ACEPTAR"},
}};

// Shared by the constructor and ArrangeForBoxMode, which sets the label again with a new text box.
wxString connectLabel() { return GetText("pnlInicial", "btnConnectar", "CONECTAR"); }

}  // namespace

pnlInicial::pnlInicial(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Orange);
  // Every tile is a raised tile button whose label sits in labelBox, relative to the tile.
  const auto tile = [&](const wxRect& rect, const wxRect& labelBox, FontSize font, const wxString& label) {
    return newButton(this, theme, QZButton::Kind::Raised, kTileButton, rect, font, label, labelBox);
  };
  // Large tiles are 250×250 from y 100; the small tiles below start at 370 and end at 435.
  btnLogs = tile(wxRect(140, 100, 250, 250), wxRect(0, 163, 250, 60), FontSize::Largest,
                 GetText("pnlInicial", "btnLogs", "ANÁLISIS LOGS"));
  btnLogs->SetBitmap(Picture("ANALISIS_LOGS"), wxPoint(100, 48));
  // The picture shown while the tile is disabled, at its own offset.
  btnLogs->SetDisabledBitmap(Picture("ANALISIS_LOGS_DESACTIVAT"), wxPoint(102, 63));
  // Small tiles use a 230×55 label box inset 10 and 5 pixels, with no picture.
  btnFirmwares = tile(wxRect(140, 370, 250, 65), wxRect(10, 5, 230, 55), FontSize::Large,
                      GetText("pnlInicial", "btnFirmwares", "DESCARGAR FIRMWARE"));
  btnConnectar = tile(wxRect(410, 100, 250, 250), wxRect(0, 163, 250, 60), FontSize::Largest, connectLabel());
  btnConnectar->SetBitmap(Picture("CONECTAR"), wxPoint(76, 48));
  btnQZTactil = tile(wxRect(410, 370, 250, 65), wxRect(10, 5, 230, 55), FontSize::Large,
                     GetText("pnlInicial", "btnQZTactil", "CONFIGURAR QZBOX"));
  btnLogs->Bind(wxEVT_BUTTON, &pnlInicial::OnLoadLogs, this);
  btnFirmwares->Bind(wxEVT_BUTTON, &pnlInicial::DownloadFirmware, this);
  btnConnectar->Bind(wxEVT_BUTTON, &pnlInicial::OnConnect, this);
  btnQZTactil->Bind(wxEVT_BUTTON, &pnlInicial::OnKitSetup, this);
}

pnlInicial::~pnlInicial() = default;

void pnlInicial::OnShowPanel() {
  // The flag is set before the pages are shown, so later showings in the same run skip the notice
  // whatever the answer. Declining closes the window anyway.
  if (LegalNoticeDue()) {
    legalShown = true;
    ShowLegalNotice();
  }
  // Runs on every showing and reads boxMode at that moment.
  ArrangeForBoxMode();
}

// Due until a first connection has been saved. The credentials live in the program's folder;
// on the systems the notice was first written for that folder was the Morvantile folder,
// which is looked at as well.
bool pnlInicial::LegalNoticeDue() const {
  // With the error_code overload, exists does not throw; an error counts as the file being absent,
  // which makes the notice due.
  std::error_code error;
  // A credentials file in either folder is enough to skip the notice.
  return !legalShown && !std::filesystem::exists(platform::morvantileRoot() / kCredentialsFile, error) &&
         !std::filesystem::exists(appDir() / kCredentialsFile, error);
}

void pnlInicial::ShowLegalNotice() {
  const wxString title = GetText("common", "avisoLegal0", "AVISO LEGAL");
  // Any page not accepted ends the program without showing the remaining pages.
  for (const LegalPage& page : kLegalPages) {
    const MessageBoxResult reading = ShowMessageBox(
        mainWindow, MessageBoxMode::LongText, MessageBoxButtons::CancelOk, title, GetText("common", page.key, page.text),
        GetText("pnlMessageBox", page.buttonKey, page.buttonText));
    if (!reading.accepted) {
      // Passing true forces the close so it cannot be vetoed.
      mainWindow->Close(true);
      return;
    }
  }
}

// Without the kit's tile the CONECTAR tile takes its place below.
void pnlInicial::ArrangeForBoxMode() {
  // In box mode the CONECTAR tile is 250 high like the logs tile, and the kit tile sits below it
  // from 370. Without box mode it grows to 335, so 100+335 reaches 435 and covers the kit tile's
  // place. Its picture then moves from 48 down to 88 and its label box from 163 down to 218.
  const bool box = mainWindow->boxMode;
  btnQZTactil->Show(box);
  btnConnectar->SetSize(wxSize(250, box ? 250 : 335));
  btnConnectar->SetBitmap(Picture("CONECTAR"), wxPoint(76, box ? 48 : 88));
  btnConnectar->SetLabel(connectLabel(), wxRect(0, box ? 163 : 218, 250, 60));
}

void pnlInicial::OnLoadLogs(wxCommandEvent&) {
  const MessageBoxResult choice = ShowMessageBox(
      mainWindow, MessageBoxMode::FolderField, MessageBoxButtons::CancelOk,
      GetText("pnlMessageBox", "cargaLogs1", "CARGA MANUAL DE LOGS"),
      platform::pathFieldText(rootLogsFolder()), GetText("pnlMessageBox", "cargar", "CARGAR"));
  // Cancelling the folder prompt does nothing further.
  if (!choice.accepted) return;
  const std::optional<std::string> folder = logsFolderOf(choice.resultText);
  // The folder is stored even when it holds no day logs.
  if (folder) machineState.logsFolder = *folder;
  // A folder text that does not parse, or a folder without day logs, both lead to the not-found
  // message.
  if (folder && holdsDayLogs(*folder)) {
    mainWindow->ShowPanel(ScreenId::Logs, ScreenId::Inicial);
    return;
  }
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText("pnlMessageBox", "cargaLogs2", "LOGS NO ENCONTRADOS"),
                 GetText("pnlMessageBox", "cargaLogs3", "No se han encontrado logs en la carpeta especificada."),
                 GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
}

// The newest image into a folder of the technician's choice, for an installation later; no
// machine takes part. A version or an image the server did not send whole is reported.
void pnlInicial::DownloadFirmware(wxCommandEvent&) {
  const FirmwareServer server;
  // Without a server answer nothing else is tried.
  if (!server.Probe()) {
    ShowDownloadMessage("descargaFW6", "No dispone de conexión a internet.");
    return;
  }
  // A missing version ends the action before any folder is asked for.
  const std::optional<std::string> version = server.LatestVersion(kStartScreenVersionPath);
  if (!version) {
    ShowDownloadMessage("descargaFW1", "Ha ocurrido un problema al descargar el firmware del servidor.");
    return;
  }
  // Offered as the default target: a Firmwares folder, with a trailing separator.
  const std::string firmwares = platform::withTrailingSeparator(platform::morvantileFolder("Firmwares"));
  const MessageBoxResult choice = ShowMessageBox(
      mainWindow, MessageBoxMode::FolderField, MessageBoxButtons::CancelOk,
      GetText("pnlMessageBox", "descargaFW0", "DESCARGAR FIRMWARE"), platform::pathFieldText(firmwares), "DESCARGAR");
  if (!choice.accepted) return;
  // Kept with a trailing separator, and stored before the download, whether or not it succeeds.
  machineState.firmwareFolder = platform::withTrailingSeparator(platform::pathOfFieldText(choice.resultText));
  const std::string name = startScreenImageName(*version);
  const std::filesystem::path target = std::filesystem::path(machineState.firmwareFolder) / name;
  // When hasKeptImage reports the target as present, nothing is downloaded.
  if (hasKeptImage(target)) {
    ShowDownloadMessage("descargaFW5", "Ya dispone del último firmware disponible.");
  } else if (DownloadFirmwareImage(mainWindow, GetText("pnlMessageBox", "descargaFW0", "DESCARGAR FIRMWARE"), server,
                                   name, target)) {
    ShowDownloadMessage("descargaFW4", "Se ha descargado el firmware correctamente.");
  } else {
    ShowDownloadMessage("descargaFW1", "Ha ocurrido un problema al descargar el firmware del servidor.");
  }
}

// Every firmware message shares the DESCARGAR FIRMWARE title and an ACEPTAR button; only the body
// text varies.
void pnlInicial::ShowDownloadMessage(std::string_view key, std::string_view text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText("pnlMessageBox", "descargaFW0", "DESCARGAR FIRMWARE"), GetText("pnlMessageBox", key, text),
                 "ACEPTAR");
}

void pnlInicial::OnConnect(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Connectar, ScreenId::Inicial); }

// Reached only through btnQZTactil, which ArrangeForBoxMode shows only in box mode.
void pnlInicial::OnKitSetup(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::NDXV3, ScreenId::Inicial); }
