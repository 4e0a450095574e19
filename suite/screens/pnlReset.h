#pragma once

#include <cstdint>
#include <memory>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZOption;

/// Screen 20, the factory reset: the technician chooses which of the machine's log files,
/// configuration and network go back to their factory values, confirms, and the controller
/// is told so (command 85).
class pnlReset : public ScreenPanel {
 public:
  explicit pnlReset(Plantilla* mainWindow);
  ~pnlReset() override;

  void OnShowPanel() override;

  /// The sum of the chosen parts, from the options as they show.
  std::uint8_t FactoryResetMask() const;

  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZOption* LogsOption() const { return btnLogs; }
  QZOption* NetworkOption() const { return btnNetwork; }
  QZOption* ConfigOption() const { return btnConfig; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* AcceptButton() const { return btnAceptar; }

 private:
  QZOption* AddOption(int y, int value, const wxString& label, const wxFont& font);
  /// ACEPTAR is enabled, green, exactly while a part is chosen; grey and disabled otherwise.
  void UpdateAcceptButton();

  void OnOptionToggle(wxCommandEvent& event);
  void OnFactoryReset(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  QZOption* btnLogs;
  QZOption* btnNetwork;
  QZOption* btnConfig;
  QZButton* btnCancelar;
  QZButton* btnAceptar;
};
