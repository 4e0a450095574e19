#pragma once

#include <memory>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;

/// Screen 19, the phone app of a machine the cloud knows: link a further phone (the QR
/// screen), remove the machine from the app, or go back to the main menu.
class pnlApp : public ScreenPanel {
 public:
  explicit pnlApp(Plantilla* mainWindow);
  ~pnlApp() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  FittedLabel* SerialLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  QZButton* LinkButton() const { return btnVincular; }
  QZButton* RemoveButton() const { return btnEliminar; }
  QZButton* CancelButton() const { return btnCancelar; }

 private:
  void OnLinkMachine(wxCommandEvent& event);
  void OnRemoveMachine(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  QZButton* btnVincular;
  QZButton* btnEliminar;
  QZButton* btnCancelar;
};
