#pragma once

#include "suite/shell/ScreenPanel.h"

class QZButton;

/// Screen 15, the kit's touch terminal: its PIN tiles have no action yet and are shown
/// disabled, and no screen leads here yet; VOLVER returns to the kit menu.
class pnlQZTactil : public ScreenPanel {
 public:
  explicit pnlQZTactil(Plantilla* mainWindow);

  QZButton* EditPinButton() const { return btnConfigPin; }
  QZButton* ClearPinButton() const { return btnBorrarPin; }
  QZButton* BackButton() const { return btnVolver; }

 private:
  void OnBack(wxCommandEvent& event);

  QZButton* btnConfigPin;
  QZButton* btnBorrarPin;
  QZButton* btnVolver;
};
