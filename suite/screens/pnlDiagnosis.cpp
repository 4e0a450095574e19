#include "suite/screens/pnlDiagnosis.h"

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/ErrorHistoryRows.h"
#include "suite/shell/ChosenLogsFolder.h"
#include "suite/shell/LinkMessages.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlDiagnosis";
constexpr int kCellHeight = 45;

wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

// One column of the table: where its header and cells stand and how they are aligned. The
// device column keeps clear of the error code: a long device text is cut with an ellipsis.
struct Column {
  int x;
  int width;
  int alignment;
  FittedLabel::Overflow overflow;
};

constexpr Column kDate{50, 90, wxALIGN_CENTRE_HORIZONTAL, FittedLabel::Overflow::Grow};
constexpr Column kTime{140, 90, wxALIGN_CENTRE_HORIZONTAL, FittedLabel::Overflow::Grow};
constexpr Column kDevice{230, 125, wxALIGN_LEFT, FittedLabel::Overflow::Ellipsize};
constexpr Column kCode{360, 40, wxALIGN_RIGHT, FittedLabel::Overflow::Grow};
constexpr Column kDescription{410, 340, wxALIGN_LEFT, FittedLabel::Overflow::Wrap};

}  // namespace

pnlDiagnosis::pnlDiagnosis(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Diagnosis);
  const auto header = [&](const Column& column, const wxString& text) {
    newLabel(this, theme, text, wxRect(column.x, 70, column.width, 15), column.alignment, Colour::Grey,
             FontSize::Medium);
  };
  header(kDate, GetText(kSection, "lblData", "Fecha"));
  header(kTime, GetText(kSection, "lblHora", "Hora"));
  header(kDevice, GetText(kSection, "lblDispositiu", "Dispositivo"));
  header(kCode, GetText(kSection, "lblError", "Error"));
  header(kDescription, GetText(kSection, "lblDescripcio", "Descripcio"));
  auto* line = new wxWindow(this, wxID_ANY, wxPoint(50, 92), wxSize(700, 1));
  line->SetBackgroundColour(theme.colour(Colour::GreyDark));
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 430, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnLogs = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 430, 187, 50), FontSize::Largest,
                      GetText(kSection, "btnLogs", "VER DETALLE"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlDiagnosis::OnBack, this);
  btnLogs->Bind(wxEVT_BUTTON, &pnlDiagnosis::OnLogs, this);
}

pnlDiagnosis::~pnlDiagnosis() = default;

FittedLabel* pnlDiagnosis::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlDiagnosis::SerialLabel() const { return statusLine->SerialLabel(); }

// A failed read shows no rows and no message.
void pnlDiagnosis::OnShowPanel() {
  RemoveRows();
  statusLine->ShowConnectionState();
  if (machineState.connected && machineState.readErrorHistory()) ShowHistory();
}

void pnlDiagnosis::RemoveRows() {
  for (const Row& row : rows) {
    for (FittedLabel* cell : row) cell->Destroy();
  }
  rows.clear();
}

void pnlDiagnosis::ShowHistory() {
  const Theme& theme = mainWindow->theme;
  for (const HistoryRow& shown : errorHistoryRows(machineState)) {
    const auto cell = [&](const Column& column, const wxString& text) {
      return newLabel(this, theme, text, wxRect(column.x, shown.y, column.width, kCellHeight), column.alignment,
                      Colour::Grey, FontSize::Medium, column.overflow);
    };
    rows.push_back({cell(kDate, shown.date), cell(kTime, shown.time), cell(kDevice, shown.device),
                    cell(kCode, shown.code), cell(kDescription, shown.description)});
  }
}

void pnlDiagnosis::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Diagnosis); }

// Fetches the day logs into the folder the technician chooses, then opens the logs menu as
// if from the main menu, also after a failed fetch: it offers what the folder holds.
void pnlDiagnosis::OnLogs(wxCommandEvent&) {
  switch (PrepareDayLogs()) {
    case Preparation::Stopped:
      return;
    case Preparation::Failed:
      ShowDayLogFetchError(mainWindow);
      break;
    case Preparation::NothingToFetch:
      ShowNothingToFetch(mainWindow, dayLogOffer(machineState.AvailableLogDays));
      break;
    case Preparation::Ready:
      if (!RunProgressJob(mainWindow, messageText("descargaLogs1", "DESCARGANDO LOGS"), ProgressJob::DownloadDayLogs)) {
        ShowDayLogFetchError(mainWindow, LinkFailureReason());
      }
      break;
  }
  mainWindow->ShowPanel(ScreenId::Logs, ScreenId::Principal);
}

// A machine not connected, a day list that cannot be read, or a folder that cannot take the
// logs fails the fetch before anything is deleted; a list that names no day log leaves
// nothing to fetch, so nothing is asked or deleted either.
pnlDiagnosis::Preparation pnlDiagnosis::PrepareDayLogs() {
  if (!ChooseLogsFolder()) return Preparation::Stopped;
  if (!machineState.connected || !ReadDayList()) return Preparation::Failed;
  if (dayLogOffer(machineState.AvailableLogDays) != DayLogOffer::Days) return Preparation::NothingToFetch;
  switch (PrepareChosenLogsFolder(mainWindow, machineState.logsFolder)) {
    case ChosenLogsFolder::Ready: return Preparation::Ready;
    case ChosenLogsFolder::Declined: return Preparation::Stopped;
    case ChosenLogsFolder::Unusable: break;
  }
  return Preparation::Failed;
}

bool pnlDiagnosis::ChooseLogsFolder() {
  const MessageBoxResult prompt =
      ShowMessageBox(mainWindow, MessageBoxMode::FolderField, MessageBoxButtons::OkOnly,
                     messageText("guardaLogs0", "GUARDAR LOGS"), platform::pathFieldText(rootLogsFolder()),
                     messageText("guardar", "GUARDAR"));
  const std::optional<std::string> folder = prompt.accepted ? logsFolderOf(prompt.resultText) : std::nullopt;
  if (!folder) return false;
  machineState.logsFolder = *folder;
  return true;
}

// The download takes the days the controller lists now: a list read earlier may be another
// machine's, or older than a reset of this one's logs.
bool pnlDiagnosis::ReadDayList() {
  if (!machineState.readAvailableLogDays()) return false;
  machineState.LogDaySelection = {};
  machineState.selectAvailableLogDays();
  return true;
}

