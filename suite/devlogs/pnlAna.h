#pragma once

#include "suite/shell/ScreenPanel.h"

class FittedLabel;
class wxListBox;

/// Screen 11: the report of one trace named on the command line (ANA file). A word of the
/// file's name chooses the analyser; the title says what device it is and the path is shown
/// below the report.
class pnlAna : public ScreenPanel {
 public:
  explicit pnlAna(Plantilla* mainWindow);

  /// Analyses the trace the command line named, afresh at every show.
  void OnShowPanel() override;

  FittedLabel* TitleLabel() const { return lblTitle; }
  wxListBox* ReportList() const { return lstReport; }
  FittedLabel* PathLabel() const { return lblPath; }

 private:
  FittedLabel* lblTitle;
  wxListBox* lstReport;
  FittedLabel* lblPath;
};
