/*
 * Runs the logs menu: an analysis tile, a send tile and a back button under a status line. At each
 * show both tiles are enabled only if the logs folder in use holds day logs. Analysis opens the
 * analysis screen. Sending normally opens the contact form; in staff mode it instead fills the
 * contact form's serial and reply address and runs its mail job without showing the form. Back
 * goes to the main screen while a machine is connected, and to the start screen otherwise.
 */
#include "suite/devlogs/pnlLogs.h"

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/pnlLogsContacte.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlLogs";
// The caption strip shared by both tiles, spanning the tile's full width and starting 190 pixels
// down.
const wxRect kTileLabelBox(0, 190, 202, 60);

}  // namespace

pnlLogs::pnlLogs(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<LogsStatusLine>(this, mainWindow, LogsStatusLine::Offline::OrangeStateOnly);
  btnAnalisisDispositiu =
      newButton(this, theme, QZButton::Kind::Raised, kTileButton, wxRect(185, 90, 202, 280), FontSize::Large,
                GetText(kSection, "btnAnalisisDispositiu", "ANÁLISIS DE DISPOSITIVO"), kTileLabelBox);
  // Each tile gets a separate picture for its disabled state, shown while the folder holds no day
  // log.
  btnAnalisisDispositiu->SetBitmap(Picture("ANALISIS_LOGS"), wxPoint(80, 60));
  btnAnalisisDispositiu->SetDisabledBitmap(Picture("ANALISIS_LOGS_DESACTIVAT"), wxPoint(80, 60));
  btnEnviarLogs = newButton(this, theme, QZButton::Kind::Raised, kTileButton, wxRect(413, 90, 202, 280),
                            FontSize::Large, GetText(kSection, "btnEnviarLogs", "ENVIAR LOGS"), kTileLabelBox);
  btnEnviarLogs->SetBitmap(Picture("ENVIAR_LOGS"), wxPoint(51, 60));
  btnEnviarLogs->SetDisabledBitmap(Picture("ENVIAR_LOGS_DESACTIVAT"), wxPoint(58, 60));
  btnVolver = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 432, 200, 50),
                        FontSize::Largest, GetText("common", "volver", "VOLVER"));
  btnAnalisisDispositiu->Bind(wxEVT_BUTTON, &pnlLogs::OnAnalysis, this);
  btnEnviarLogs->Bind(wxEVT_BUTTON, &pnlLogs::OnSendLogs, this);
  btnVolver->Bind(wxEVT_BUTTON, &pnlLogs::OnBack, this);
}

// Defined here, where LogsStatusLine is a complete type, so the unique_ptr can delete it; the
// header only forward-declares it.
pnlLogs::~pnlLogs() = default;

void pnlLogs::OnShowPanel() {
  statusLine->Show();
  // The check runs again at every show, so day logs that appear while another screen is open
  // unlock the tiles on the next visit.
  const bool dayLogs = holdsDayLogs(logsFolderInUse());
  btnAnalisisDispositiu->SetEnabled(dayLogs);
  btnEnviarLogs->SetEnabled(dayLogs);
}

void pnlLogs::OnAnalysis(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::LogsAnalisis, ScreenId::Logs); }

// Staff mode skips the contact form: the logs go at once, to the staff mailbox, which is also
// the reply address; the serial is the connected machine's, or the one typed.
void pnlLogs::OnSendLogs(wxCommandEvent&) {
  if (!mainWindow->staffMode) {
    mainWindow->ShowPanel(ScreenId::LogsContacte, ScreenId::Logs);
    return;
  }
  // The contact form screen is used only to carry the serial and reply address; if that screen is
  // not a pnlLogsContacte, nothing is sent.
  auto* contactForm = dynamic_cast<pnlLogsContacte*>(mainWindow->screen(ScreenId::LogsContacte));
  if (!contactForm) return;
  wxString serial = platform::fromCp1252(machineState.serial);
  // With no machine connected there is no serial to read, so a box asks for one; if it is not
  // accepted, nothing is sent.
  if (!machineState.connected) {
    const MessageBoxResult entry = ShowMessageBox(
        mainWindow, MessageBoxMode::SerialField, MessageBoxButtons::OkOnly,
        GetText("pnlMessageBox", "introducirQZSerial", "INTRODUCIR Nº QZSERIAL"), wxString(),
        GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
    if (!entry.accepted) return;
    // Whatever was typed replaces the stored serial, which is empty or out of date while no
    // machine is connected.
    serial = entry.resultText;
  }
  contactForm->serial = serial;
  contactForm->replyAddress = mainWindow->supportAddress;
  // After a successful send the menu is shown again. On failure MailTheLogs has already shown the
  // reason, and the screen stays as it is.
  if (contactForm->MailTheLogs()) mainWindow->ShowPanel(ScreenId::Logs, ScreenId::Principal);
}

void pnlLogs::OnBack(wxCommandEvent&) {
  mainWindow->ShowPanel(machineState.connected ? ScreenId::Principal : ScreenId::Inicial, ScreenId::Logs);
}
