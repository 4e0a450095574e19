#pragma once

#include "suite/shell/ScreenPanel.h"

class QZButton;
class wxTextCtrl;

/// Screen 13, the way into the add-on kit: the technician types the kit's address, ENTRAR
/// makes the kit link for it and probes the kit, and the kit menu follows. Works without a
/// connected machine.
class pnlNDXV3 : public ScreenPanel {
 public:
  explicit pnlNDXV3(Plantilla* mainWindow);

  void OnShowPanel() override;

  wxTextCtrl* AddressField() const { return txtIP; }
  QZButton* EnterButton() const { return btnEntrar; }
  QZButton* CancelButton() const { return btnCancelar; }

 private:
  void OnEnter(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  wxTextCtrl* txtIP;
  QZButton* btnCancelar;
  QZButton* btnEntrar;
};
