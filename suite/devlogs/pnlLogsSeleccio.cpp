#include "suite/devlogs/pnlLogsSeleccio.h"

#include "platform/Cp1252.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/LogScreenControls.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/shell/ChosenLogsFolder.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlLogsSeleccio";

// Where each weekday's toggle stands, in the order of kWeekdayLabels.
const std::array<wxPoint, DayChoice::kDays> kTogglePlaces = {
    {{60, 105}, {60, 166}, {60, 227}, {60, 288}, {60, 349}, {258, 105}, {258, 166}}};

const wxSize kToggleSize(187, 50);

wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

}  // namespace

pnlLogsSeleccio::pnlLogsSeleccio(Plantilla* mainWindow)
    : ScreenPanel(mainWindow), choice(machineState.LogDaySelection) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<LogsStatusLine>(this, mainWindow, LogsStatusLine::Offline::KeepAsItWas);
  lblTitul = newLabel(this, theme, GetText(kSection, "lblTitul", "Seleccione los dias:"), wxRect(60, 70, 385, 20),
                      wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Large);
  newRule(this, theme, wxRect(60, 92, 385, 1), Colour::GreyDark);
  for (std::size_t i = 0; i < kWeekdayLabels.size(); ++i) {
    const int day = kWeekdayLabels[i].day;
    QZOption* toggle = newOption(this, theme, wxRect(kTogglePlaces[i], kToggleSize), kDayToggleLook, FontSize::Large,
                                 weekdayText(kWeekdayLabels[i]), wxRect(0, 1, 187, 50));
    toggle->Bind(wxEVT_BUTTON, [this, day](wxCommandEvent&) { OnDayToggle(day); });
    dayToggles[day] = toggle;
  }
  btnSeleccionaTot = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(553, 288, 187, 50),
                               FontSize::Largest, GetText(kSection, "btnSeleccionaTot", "TODOS"));
  btnNeteja = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(553, 349, 187, 50),
                        FontSize::Largest, GetText(kSection, "btnNeteja", "NINGUNO"));
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 430, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnGuardar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 430, 187, 50),
                         FontSize::Largest, GetText(kSection, "btnGuardar", "DESCARGAR"));
  btnGuardar->SetDisabledColour(theme.colour(Colour::Face));
  btnSeleccionaTot->Bind(wxEVT_BUTTON, &pnlLogsSeleccio::OnSelectAll, this);
  btnNeteja->Bind(wxEVT_BUTTON, &pnlLogsSeleccio::OnSelectNone, this);
  btnCancelar->Bind(wxEVT_BUTTON, &pnlLogsSeleccio::OnBack, this);
  btnGuardar->Bind(wxEVT_BUTTON, &pnlLogsSeleccio::OnDownload, this);
}

pnlLogsSeleccio::~pnlLogsSeleccio() = default;

void pnlLogsSeleccio::OnShowPanel() {
  statusLine->Show();
  if (!machineState.connected) return;
  machineState.readAvailableLogDays();  // a failure keeps the list of an earlier answer, unremarked
  choice.EnableAvailableDays(machineState.AvailableLogDays);
  choice.SetAllDays(true);
  ShowDays();
}

// A locked toggle that stays chosen keeps the chosen look; DESCARGAR, disabled, is dark grey
// pressed or not, and takes no clicks.
void pnlLogsSeleccio::ShowDays() {
  for (int day = 0; day < DayChoice::kDays; ++day) {
    QZOption* toggle = dayToggles[day];
    const DayChoice::Toggle& state = choice.toggle(day);
    toggle->SetLocked(state.locked);
    toggle->Enable(!state.locked);
    toggle->SetSelected(state.selected);
  }
  const Theme& theme = mainWindow->theme;
  const bool enabled = choice.downloadEnabled();
  btnGuardar->SetColours(theme.colour(enabled ? Colour::Green : Colour::GreyDeep),
                         theme.colour(enabled ? Colour::GreenDark : Colour::GreyDeep));
  btnGuardar->SetEnabled(enabled);
}

void pnlLogsSeleccio::OnDayToggle(int day) {
  choice.OnDayToggle(day, dayToggles[day]->IsSelected());
  ShowDays();
}

void pnlLogsSeleccio::OnSelectAll(wxCommandEvent&) {
  choice.SetAllDays(true);
  ShowDays();
}

void pnlLogsSeleccio::OnSelectNone(wxCommandEvent&) {
  choice.SetAllDays(false);
  ShowDays();
}

// A link that has ended fetches nothing, so nothing is asked or removed for it: it is looked
// at when DESCARGAR is pressed, and again once the folder is chosen, since the link may end
// while the technician chooses. Nor does a machine whose list names no day log. A folder that
// cannot take the day logs (not absolute, not a folder, or one that cannot be made) fails the
// download before anything is fetched; one that holds day logs gives them up to whole new
// ones, once the technician agrees.
void pnlLogsSeleccio::OnDownload(wxCommandEvent&) {
  if (!machineState.connected) return ShowDownloadError(wxString());
  const DayLogOffer offer = dayLogOffer(machineState.AvailableLogDays);
  if (offer != DayLogOffer::Days) return ShowNothingToFetch(mainWindow, offer);
  const MessageBoxResult prompt =
      ShowMessageBox(mainWindow, MessageBoxMode::FolderField, MessageBoxButtons::CancelOk,
                     messageText("guardaLogs0", "GUARDAR LOGS"), platform::pathFieldText(rootLogsFolder()),
                     messageText("guardar", "GUARDAR"));
  if (!prompt.accepted) return;
  if (!machineState.connected) return ShowDownloadError(wxString());
  const std::optional<std::string> folder = logsFolderOf(prompt.resultText);
  switch (folder ? PrepareChosenLogsFolder(mainWindow, *folder) : ChosenLogsFolder::Unusable) {
    case ChosenLogsFolder::Unusable: return ShowDownloadError(wxString());
    case ChosenLogsFolder::Declined: return;
    case ChosenLogsFolder::Ready: break;
  }
  auto* progress =
      new pnlMessageBox(mainWindow, MessageBoxMode::Progress, MessageBoxButtons::OkOnly, ProgressJob::DownloadDayLogs,
                        messageText("descargaLogs1", "DESCARGANDO LOGS"), wxString(), wxString(), wxString());
  progress->ShowModal();
  const bool downloaded = progress->accepted;
  progress->Destroy();
  if (downloaded) {
    mainWindow->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  } else {
    ShowDownloadError(LinkFailureReason());
  }
}

// A link that has ended leads where a lost connection does: to the start screen, to connect
// again; the main menu stays for a link that still stands.
void pnlLogsSeleccio::ShowDownloadError(const wxString& linkReason) {
  ShowDayLogFetchError(mainWindow, linkReason);
  if (machineState.connected) {
    mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Principal);
  } else {
    mainWindow->ShowPanel(ScreenId::Inicial, ScreenId::LogsSeleccio);
  }
}

void pnlLogsSeleccio::OnBack(wxCommandEvent&) {
  mainWindow->ShowPanel(machineState.connected ? ScreenId::Principal : ScreenId::Inicial, ScreenId::LogsSeleccio);
}
