#pragma once

#include "suite/shell/ScreenPanel.h"

class QZButton;
class wxTextCtrl;

/// Screen 16, the add-on kit's polling service: where it reaches the machine's controller
/// (address, master port, office port), read from the kit at every show, checked and
/// written back on CONECTAR.
class pnlQZPoll : public ScreenPanel {
 public:
  explicit pnlQZPoll(Plantilla* mainWindow);

  void OnShowPanel() override;

  wxTextCtrl* AddressField() const { return txtIP; }
  wxTextCtrl* PortField() const { return txtPort; }
  wxTextCtrl* OfficePortField() const { return txtPortOffice; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SaveButton() const { return btnConectar; }

 private:
  void ShowMessage(const wxString& text);
  void OnSave(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  wxTextCtrl* txtIP;
  wxTextCtrl* txtPort;
  wxTextCtrl* txtPortOffice;
  QZButton* btnCancelar;
  QZButton* btnConectar;
};
