#pragma once

#include <memory>

#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class wxTextCtrl;

/// Screen 1, the connect screen: the controller's address, port and login seed, kept from
/// the last successful connection in "OBXCredentials.ini" (section "pnlConnectar"). CONECTAR
/// runs the connect screen's ConnectSequence; BUSCAR opens the machine finder; CANCELAR the
/// start screen.
class pnlConnectar : public ScreenPanel {
 public:
  explicit pnlConnectar(Plantilla* mainWindow);
  ~pnlConnectar() override;

  void OnShowPanel() override;
  /// Puts the saved address, port and seed (or the built-in defaults) into the fields.
  void LoadConnectionSettings();

  wxTextCtrl* AddressField() const { return txtIP; }
  wxTextCtrl* PortField() const { return txtPort; }
  wxTextCtrl* SeedField() const { return txtSeed; }
  QZButton* SearchButton() const { return btnBuscar; }
  QZButton* ConnectButton() const { return btnConectar; }
  QZButton* BackButton() const { return btnCancelar; }

 private:
  void OnSearch(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  FittedLabel* lblIP;
  wxTextCtrl* txtIP;
  FittedLabel* lblPort;
  wxTextCtrl* txtPort;
  FittedLabel* lblSeed;
  wxTextCtrl* txtSeed;
  QZButton* btnBuscar;
  QZButton* btnConectar;
  QZButton* btnCancelar;
};
