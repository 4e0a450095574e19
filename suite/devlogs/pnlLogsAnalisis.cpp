/*
 * Analyses day logs: weekday options run along the top, device options sit on the left and the
 * report list is on the right. Showing the screen picks the folder and locks weekdays that have no
 * day log. Choosing a day splits its log through LoadDayLog and builds `shown` from the folder's
 * file names. If a device was already chosen, that device is analysed again for the new day.
 * Choosing a device stores its id and runs its analyser on the matching trace file. `shown` sets
 * every device option's size, label and visibility, and ShowDevices redraws the options each time
 * it changes.
 */
#include "suite/devlogs/pnlLogsAnalisis.h"

#include <cerrno>

#include <wx/listbox.h>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/DayLog.h"
#include "suite/devlogs/ListBoxReport.h"
#include "suite/devlogs/LogScreenControls.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/devlogs/MessageBoxNotifier.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/FileProblemTexts.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlLogsAnalisis";

// Where each device option stands; its width follows the devices found.
const std::array<wxPoint, kDeviceSlots> kDevicePlaces = {{
    {31, 121}, {31, 227}, {139, 227}, {31, 323}, {139, 323}, {31, 373}, {139, 373},
}};

const wxSize kDayOptionSize(90, 35);
const wxRect kDayLabelBox(-6, 2, 100, 30);

int heightOf(DeviceSlot slot) { return slot == DeviceSlot::Global ? 50 : 40; }

// Looks the label up by its key in this screen's section, falling back to the option's own text.
wxString labelOf(const DeviceOption& option) {
  return GetText(kSection, option.labelKey, option.labelText);
}

}  // namespace

pnlLogsAnalisis::pnlLogsAnalisis(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<LogsStatusLine>(this, mainWindow, LogsStatusLine::Offline::OrangeStateOnly);
  // Monday first, 108 pixels apart, every word in the one size that lets the longest fit.
  std::vector<wxString> words;
  for (const WeekdayLabel& weekday : kWeekdayLabels) words.push_back(weekdayText(weekday));
  const wxFont dayFont = QZOption::FontFittingEvery(theme.font(FontSize::Small), words, kDayOptionSize, kDayLabelBox);
  for (std::size_t i = 0; i < kWeekdayLabels.size(); ++i) {
    const int day = kWeekdayLabels[i].day;
    // x is 31 + 108 × i; for example, the seventh option starts at 679 and, 90 pixels wide, ends
    // at 769.
    QZOption* option = newOption(this, theme, wxRect(wxPoint(31 + 108 * static_cast<int>(i), 70), kDayOptionSize),
                                 kWeekdayLook, FontSize::Small, words[i], kDayLabelBox);
    option->SetFont(dayFont);
    option->SetInnerFace(true);
    // The weekday number is captured rather than the position, because the row starts on Monday
    // while day 0 is Sunday.
    option->Bind(wxEVT_BUTTON, [this, day](wxCommandEvent&) { OnDaySelected(day); });
    // Indexed by weekday number, not by position in the row, as DayOption expects.
    dayOptions[day] = option;
  }
  for (std::size_t i = 0; i < kDeviceSlots; ++i) {
    const auto slot = static_cast<DeviceSlot>(i);
    const DeviceOption& look = shown[slot];
    // Sized from the initial `shown`; the ShowDevices call below fits fonts and sets visibility,
    // which construction alone does not do.
    const wxRect rect(kDevicePlaces[i], wxSize(look.width, heightOf(slot)));
    QZOption* option = newOption(this, theme, rect, kDeviceLook, FontSize::Medium, labelOf(look),
                                 wxRect(wxPoint(0, 0), rect.GetSize()));
    option->SetInnerFace(true);
    option->Bind(wxEVT_BUTTON, [this, slot](wxCommandEvent&) { OnDeviceSelected(slot); });
    deviceOptions[i] = option;
  }
  lblMonedes = newLabel(this, theme, GetText(kSection, "lblMonedes", "MONEDERO"), wxRect(31, 192, 210, 20),
                        wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Large);
  linMonedes = newRule(this, theme, wxRect(31, 217, 210, 1), Colour::GreyDark);
  lblBitllets = newLabel(this, theme, GetText(kSection, "lblBitllets", "BILLETERO"), wxRect(31, 288, 210, 20),
                         wxALIGN_CENTRE_HORIZONTAL, Colour::Grey, FontSize::Large);
  linBitllets = newRule(this, theme, wxRect(31, 313, 210, 1), Colour::GreyDark);
  btnVolver = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(31, 439, 210, 50),
                        FontSize::Largest, GetText("common", "volver", "VOLVER"));
  btnVolver->Bind(wxEVT_BUTTON, &pnlLogsAnalisis::OnBack, this);
  lstReport = new wxListBox(this, wxID_ANY, wxPoint(259, 121), wxSize(509, 367), 0, nullptr, wxLB_EXTENDED);
  lstReport->SetBackgroundColour(theme.colour(Colour::Pale));
  lstReport->SetForegroundColour(theme.colour(Colour::FaceDark));
  lstReport->SetFont(reportFont(*this));
  ShowDevices();
}

pnlLogsAnalisis::~pnlLogsAnalisis() = default;

void pnlLogsAnalisis::OnShowPanel() {
  lstReport->Clear();
  // The device is forgotten so a new visit does not re-analyse it when the first day is chosen.
  selectedDevice = -1;
  statusLine->Show();
  // The command-line folder is used only while no machine is connected, and the back button is
  // hidden in that mode.
  const bool folderMode = !machineState.connected && mainWindow->analysisPathIsFolder;
  // The trailing separator matters because trace paths are built by joining folder + name as
  // strings.
  folder = folderMode ? platform::withTrailingSeparator(mainWindow->analysisPath) : logsFolderInUse();
  btnVolver->Show(!folderMode);
  selectedDay = kNoDay;
  ShowDays();
  // An empty file list and no day produce the empty offer, so no device can be chosen before a day
  // is.
  shown = deviceOptionsFor({}, kNoDay);
  ShowDevices();
}

// Every weekday unchosen; those without their day log in the folder locked.
void pnlLogsAnalisis::ShowDays() {
  for (int day = 0; day < static_cast<int>(dayOptions.size()); ++day) {
    // The name is matched ignoring case, so a day log whose name differs only in case still
    // unlocks its day.
    const bool present = platform::findIgnoringCase(folder, dayLogName(day)).has_value();
    QZOption* option = dayOptions[day];
    option->SetLocked(!present);
    // Both the locked look and the enabled state are set, and any earlier selection is cleared.
    option->Enable(present);
    option->SetSelected(false);
  }
}

// The options as `shown` says, none chosen and each clickable.
void pnlLogsAnalisis::ShowDevices() {
  const Theme& theme = mainWindow->theme;
  for (std::size_t i = 0; i < kDeviceSlots; ++i) {
    const auto slot = static_cast<DeviceSlot>(i);
    const DeviceOption& look = shown[slot];
    QZOption* option = deviceOptions[i];
    const wxSize size(look.width, heightOf(slot));
    option->SetSize(size);
    option->SetMinSize(size);
    option->SetMaxSize(size);
    const wxString label = labelOf(look);
    // A font is chosen for each label to fit the width that `shown` gives it, so longer labels
    // shrink.
    option->SetFont(theme.font(optionFont(theme, label, size, FontSize::Medium)));
    option->SetLabel(label, wxRect(wxPoint(0, 0), size));
    option->Show(look.shown);
    option->Enable();
    option->SetSelected(false);
  }
  lblMonedes->Show(shown.coinHeading);
  linMonedes->Show(shown.coinHeading);
  lblBitllets->Show(shown.noteHeading);
  linBitllets->Show(shown.noteHeading);
}

// A day log that cannot be read says nothing of whose the device files of its weekday are, so
// none is offered; they stay for a later reading.
void pnlLogsAnalisis::OnDaySelected(int day) {
  // Set first, so the AnalyseDevice call at the end reports on the new day.
  selectedDay = day;
  lstReport->Clear();
  const DayLogSplit split = LoadDayLog(folder + dayLogName(day), folder);
  // ShowDays clears every selection; this day is then marked selected and disabled, so clicking it
  // again does nothing.
  ShowDays();
  dayOptions[day]->SetSelected(true);
  dayOptions[day]->Disable();
  shown = deviceOptionsFor(split.unreadableLog ? std::vector<std::string>() : platform::fileNames(folder), day);
  ShowDevices();
  // The message appears after the options are redrawn, so the screen behind it already shows the
  // empty offer.
  if (split.emptyLog || split.unreadableLog) TellDayLogFault(day, split.unreadableLog);
  // The device chosen on an earlier day is kept; if this day does not offer it, analysisOfDevice
  // finds nothing and the list stays empty.
  if (selectedDevice != -1) AnalyseDevice(selectedDevice);
}

// The day shows no device; the technician is told why, with the file, and what to do.
void pnlLogsAnalisis::TellDayLogFault(int day, bool unreadable) {
  const std::filesystem::path log =
      platform::findIgnoringCase(folder, dayLogName(day)).value_or(std::filesystem::path(folder) / dayLogName(day));
  const wxString fault = unreadable ? GetText(kSection, "logIlegible", "No se puede leer el log del día")
                                    : GetText(kSection, "logVacio", "El log del día está vacío");
  // When UnreadableFileText gives no reason, the text for EIO is used.
  const wxString why = unreadable ? UnreadableFileText(log).value_or(FileErrorText(EIO)) + "\n" : wxString();
  const wxString advice =
      unreadable ? GetText(kSection, "logIlegibleOtroDia", "Compruebe el archivo o elija otro día.")
                 : GetText(kSection, "logVacioOtroDia", "No hay nada que analizar: elija otro día.");
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 GetText(kSection, "analisis", "ANÁLISIS DE LOGS"),
                 fault + ":\n" + platform::pathText(log) + "\n" + why + advice,
                 GetText("pnlMessageBox", "aceptar", "ACEPTAR"));
}

void pnlLogsAnalisis::OnDeviceSelected(DeviceSlot slot) {
  // The device id is stored, not the slot, because the slot a device takes can change from one
  // day's offer to the next.
  selectedDevice = shown[slot].id;
  AnalyseDevice(selectedDevice);
}

// The list holds only the report of this analysis, empty when no file is found.
void pnlLogsAnalisis::AnalyseDevice(int id) {
  lstReport->Clear();
  // Redrawn so the previous device's selected and disabled look is cleared before the new one is
  // marked.
  ShowDevices();
  const std::optional<DeviceAnalysis> analysis =
      analysisOfDevice(id, shown, platform::fileNames(folder), selectedDay);
  if (!analysis) return;
  // The slot comes from the analysis, because after a day change the same device may stand in a
  // different slot.
  QZOption* option = DeviceButton(analysis->slot);
  option->SetSelected(true);
  option->Disable();
  MessageBoxNotifier notices(mainWindow);
  ListBoxReport report(*lstReport);
  MakeAnalyser(analysis->analyser, folder + analysis->file, &notices)->Report(report);
}

void pnlLogsAnalisis::OnBack(wxCommandEvent&) {
  // Returns to whichever screen came before, not to a fixed one.
  mainWindow->ShowPanel(mainWindow->previousScreen, static_cast<int>(ScreenId::Logs));
}
