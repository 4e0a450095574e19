#pragma once

#include <memory>

#include "suite/shell/ScreenPanel.h"

class LogsStatusLine;
class QZButton;

/// Screen 7, the logs menu: the day logs of the logs folder can be analysed device by device
/// or mailed to support (in staff mode at once, without the contact form); both wait for a
/// day log in the folder.
class pnlLogs : public ScreenPanel {
 public:
  explicit pnlLogs(Plantilla* mainWindow);
  ~pnlLogs() override;

  void OnShowPanel() override;

  LogsStatusLine& StatusLine() const { return *statusLine; }
  QZButton* AnalysisButton() const { return btnAnalisisDispositiu; }
  QZButton* SendButton() const { return btnEnviarLogs; }
  QZButton* BackButton() const { return btnVolver; }

 private:
  void OnAnalysis(wxCommandEvent& event);
  void OnSendLogs(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<LogsStatusLine> statusLine;
  QZButton* btnAnalisisDispositiu;
  QZButton* btnEnviarLogs;
  QZButton* btnVolver;
};
