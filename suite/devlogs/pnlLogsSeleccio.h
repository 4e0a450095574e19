#pragma once

#include <array>
#include <memory>

#include "suite/devlogs/DayChoice.h"
#include "suite/shell/ScreenPanel.h"

class FittedLabel;
class LogsStatusLine;
class QZButton;
class QZOption;

/// Screen 12, the log download: the technician chooses which of the weekday logs the
/// controller keeps to fetch (the days it lists unlock), and DESCARGAR fetches them into a
/// folder of the PC, then opens the logs menu.
class pnlLogsSeleccio : public ScreenPanel {
 public:
  explicit pnlLogsSeleccio(Plantilla* mainWindow);
  ~pnlLogsSeleccio() override;

  /// While connected: asks the controller which day logs it keeps, unlocks their days and
  /// chooses every unlocked one.
  void OnShowPanel() override;

  LogsStatusLine& StatusLine() const { return *statusLine; }
  /// The toggle of a weekday, 0 Sunday to 6 Saturday.
  QZOption* DayToggle(int day) const { return dayToggles.at(day); }
  QZButton* AllButton() const { return btnSeleccionaTot; }
  QZButton* NoneButton() const { return btnNeteja; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* DownloadButton() const { return btnGuardar; }

 private:
  /// Shows the toggles and DESCARGAR as the choice stands.
  void ShowDays();
  /// The download failed or cannot start: says so (with the link's reason when it ended the
  /// link), then shows the main menu, or the start screen once the link has ended.
  void ShowDownloadError(const wxString& linkReason);

  void OnDayToggle(int day);
  void OnSelectAll(wxCommandEvent& event);
  void OnSelectNone(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  DayChoice choice;
  std::unique_ptr<LogsStatusLine> statusLine;
  FittedLabel* lblTitul;
  std::array<QZOption*, DayChoice::kDays> dayToggles{};
  QZButton* btnSeleccionaTot;
  QZButton* btnNeteja;
  QZButton* btnCancelar;
  QZButton* btnGuardar;
};
