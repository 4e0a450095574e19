#pragma once

#include <array>
#include <memory>

#include "suite/screens/DenominationRules.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class QZShape;
class wxTextCtrl;

/// Screen 17, the note device of the PLEK PREMIUM: its two denominations and the currency
/// code over the machine's picture. GUARDAR writes them into record 1 of the edited table and
/// sends the table to the machine.
class pnlQZPlekP : public ScreenPanel {
 public:
  explicit pnlQZPlekP(Plantilla* mainWindow);
  ~pnlQZPlekP() override;

  void OnShowPanel() override;

  FittedLabel* StateLabel() const;
  QZButton* DisconnectButton() const { return btnDesconectar; }
  wxTextCtrl* CurrencyField() const { return txtCurrency; }
  /// The first (1) or second (2) denomination's plate and field.
  QZShape* DenominationPlate(int which) const { return plates[static_cast<std::size_t>(which - 1)]; }
  wxTextCtrl* DenominationField(int which) const { return fields[static_cast<std::size_t>(which - 1)]; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SaveButton() const { return btnGuardar; }
  std::uint32_t ShownFactor() const { return factor.Value(); }

 private:
  void OnBack(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  QZButton* btnDesconectar;
  wxTextCtrl* txtCurrency;
  std::array<QZShape*, 2> plates{};
  std::array<wxTextCtrl*, 2> fields{};
  QZButton* btnCancelar;
  QZButton* btnGuardar;
  NoteCurrencyFactor factor;
};
