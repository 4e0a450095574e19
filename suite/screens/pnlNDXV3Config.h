#pragma once

#include "suite/shell/ScreenPanel.h"

class FittedLabel;
class QZButton;

/// Screen 14, the add-on kit's menu: its title names the kit's address; the polling service
/// is configured from here. The network and touch-terminal tiles have no action yet and are
/// shown disabled.
class pnlNDXV3Config : public ScreenPanel {
 public:
  explicit pnlNDXV3Config(Plantilla* mainWindow);

  void OnShowPanel() override;

  FittedLabel* TitleLabel() const { return lblTitle; }
  QZButton* PollButton() const { return btnConfigPoll; }
  QZButton* NetworkButton() const { return btnConfigRed; }
  QZButton* TouchTerminalButton() const { return btnConfigQZTactil; }
  QZButton* BackButton() const { return btnVolver; }

 private:
  void OnConfigPoll(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  FittedLabel* lblTitle;
  QZButton* btnConfigPoll;
  QZButton* btnConfigRed;
  QZButton* btnConfigQZTactil;
  QZButton* btnVolver;
};
