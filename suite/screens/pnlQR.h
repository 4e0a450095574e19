#pragma once

#include <memory>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;

/// Screen 18, the pairing code: a QR code of the machine serial and the current UTC time
/// that the phone app scans to claim the machine, and beside it how to pair and, when the
/// machine has an administrator, who must accept the request. The code is drawn anew, with
/// the time of the moment, at every paint.
class pnlQR : public ScreenPanel {
 public:
  explicit pnlQR(Plantilla* mainWindow);
  ~pnlQR() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;
  FittedLabel* InstructionsLabel() const { return lblQR0; }
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZButton* AcceptButton() const { return btnAceptar; }

 private:
  /// Shows the text in the largest font whose lines all end before the code's quiet zone.
  void ShowInstructions(const wxString& text);

  void OnPaint(wxPaintEvent& event);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  FittedLabel* lblQR0;
  QZButton* btnAceptar;
};
