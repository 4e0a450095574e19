#pragma once

#include <array>
#include <memory>
#include <string>

#include "suite/devlogs/DeviceOptions.h"
#include "suite/shell/ScreenPanel.h"

class FittedLabel;
class LogsStatusLine;
class QZButton;
class QZOption;
class wxListBox;

/// Screen 8, the analysis of the day logs by weekday and device: choosing a weekday splits its
/// day log into one trace per device and offers each device found; choosing a device shows
/// its report, and a later weekday reports on the same device again. It works in the logs
/// folder, or in the folder of day logs the command line named (ANADIR) while no machine is
/// connected, whatever the current directory.
class pnlLogsAnalisis : public ScreenPanel {
 public:
  explicit pnlLogsAnalisis(Plantilla* mainWindow);
  ~pnlLogsAnalisis() override;

  /// No day chosen and no device shown; the weekdays whose day log is in the folder unlock.
  void OnShowPanel() override;

  LogsStatusLine& StatusLine() const { return *statusLine; }
  /// The option of a weekday, 0 Sunday to 6 Saturday.
  QZOption* DayOption(int day) const { return dayOptions.at(day); }
  QZOption* DeviceButton(DeviceSlot slot) const { return deviceOptions.at(static_cast<std::size_t>(slot)); }
  const DeviceOptions& ShownDevices() const { return shown; }
  wxListBox* ReportList() const { return lstReport; }
  QZButton* BackButton() const { return btnVolver; }
  /// The folder of the day logs and their traces.
  const std::string& Folder() const { return folder; }

 private:
  void ShowDays();
  void ShowDevices();
  void AnalyseDevice(int id);
  void TellDayLogFault(int day, bool unreadable);

  void OnDaySelected(int day);
  void OnDeviceSelected(DeviceSlot slot);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<LogsStatusLine> statusLine;
  std::array<QZOption*, 7> dayOptions{};
  FittedLabel* lblMonedes;
  wxWindow* linMonedes;
  FittedLabel* lblBitllets;
  wxWindow* linBitllets;
  std::array<QZOption*, kDeviceSlots> deviceOptions{};
  QZButton* btnVolver;
  wxListBox* lstReport;
  std::string folder;
  DeviceOptions shown = initialDeviceOptions();
  int selectedDevice = -1;
  int selectedDay = kNoDay;
};
