/*
 * Shows the report of a single trace file: a title, a list box that the analyser fills through
 * ListBoxReport, and the trace's path below it. At each show the list is cleared and the trace's
 * keyword chooses both the title and the analyser. The analyser runs with a notifier that raises
 * message boxes; when no keyword matches, the list says the device is not supported and names the
 * built-in support mailbox.
 */
#include "suite/devlogs/pnlAna.h"

#include <wx/listbox.h>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/ListBoxReport.h"
#include "suite/devlogs/LogScreenControls.h"
#include "suite/devlogs/MessageBoxNotifier.h"
#include "suite/devlogs/TraceKeywords.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/shell/Plantilla.h"

pnlAna::pnlAna(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  lblTitle = newLabel(this, theme, "Note Validator", wxRect(31, 15, 738, 22), wxALIGN_LEFT, Colour::Green,
                      FontSize::Large);
  lblTitle->SetFont(lblTitle->GetFont().Bold());
  // Extended selection and a horizontal scrollbar let the user read long report lines and pick
  // several lines.
  lstReport = new wxListBox(this, wxID_ANY, wxPoint(31, 40), wxSize(738, 450), 0, nullptr, wxLB_EXTENDED | wxLB_HSCROLL);
  lstReport->SetBackgroundColour(theme.colour(Colour::Pale));
  lstReport->SetForegroundColour(theme.colour(Colour::FaceDark));
  lstReport->SetFont(reportFont(*this));
  // The path is ellipsized when it is wider than the label.
  lblPath = newLabel(this, theme, platform::pathText(mainWindow->analysisPath), wxRect(31, 491, 738, 22), wxALIGN_LEFT, Colour::Orange,
                     FontSize::Medium, FittedLabel::Overflow::Ellipsize);
  lblPath->SetFont(lblPath->GetFont().Italic());
}

// The analyser reads the trace by its full path; only the file's own name is searched for
// the device's word.
void pnlAna::OnShowPanel() {
  const std::string trace = mainWindow->analysisPath.native();
  ListBoxReport report(*lstReport);
  // Cleared before anything runs, so the list holds only this show's report.
  report.Clear();
  if (const std::optional<TraceKeyword> row = KeywordOfTrace(trace)) {
    lblTitle->SetText(wxString::FromUTF8(row->title.data(), row->title.size()));
    MessageBoxNotifier notices(mainWindow);
    // The analyser is a temporary destroyed at the end of this statement, while the notices it was
    // given still exist.
    MakeAnalyser(row->analyser, trace, &notices)->Report(report);
  } else {
    lblTitle->SetText("Unknown Device");
    lstReport->Append("This device is not implemented for this Orbanex.");
    // The built-in mailbox, whatever the settings name: the one this build of Orbanex knows.
    const std::string_view builtIn = settings::supportMailbox.defaultText;
    lstReport->Append("Contact with " + wxString::FromUTF8(builtIn.data(), builtIn.size()) +
                      " for update this software.");
  }
  // Set again at every show, like the title, so the label names the trace just analysed.
  lblPath->SetText(platform::pathText(mainWindow->analysisPath));
}
