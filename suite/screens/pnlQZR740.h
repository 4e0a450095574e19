#pragma once

#include <array>
#include <memory>

#include "suite/screens/DenominationRules.h"
#include "suite/screens/QZR740Boxes.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZShape;
class wxTextCtrl;

/// Screen 6, the note device of the QZR740: four denomination boxes over the machine's
/// picture, each switched on or off by a click, and the currency code. GUARDAR writes the
/// boxes switched on into record 1 of the edited table and sends the table to the machine.
class pnlQZR740 : public ScreenPanel {
 public:
  explicit pnlQZR740(Plantilla* mainWindow);
  ~pnlQZR740() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  wxTextCtrl* CurrencyField() const { return txtCurrency; }
  /// Box 1 to 4 (slot codes "5", "6", "4", "3"), its field and whether it is switched on.
  QZShape* DenominationBox(int box) const { return boxes[static_cast<std::size_t>(box - 1)]; }
  wxTextCtrl* DenominationField(int box) const { return fields[static_cast<std::size_t>(box - 1)]; }
  bool IsBoxOn(int box) const { return boxOn[static_cast<std::size_t>(box - 1)]; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SaveButton() const { return btnGuardar; }
  std::uint32_t ShownFactor() const { return factor.Value(); }

 private:
  void ShowBox(std::size_t box, const QZR740Box& shown);
  void SwitchBox(std::size_t box, bool on);

  void OnDenominationToggle(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  wxTextCtrl* txtCurrency;
  std::array<QZShape*, kQZR740Boxes> boxes{};
  std::array<wxTextCtrl*, kQZR740Boxes> fields{};
  std::array<bool, kQZR740Boxes> boxOn{};
  QZButton* btnCancelar;
  QZButton* btnGuardar;
  NoteCurrencyFactor factor;
};
