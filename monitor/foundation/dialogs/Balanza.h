#pragma once

#include <array>

#include <wx/checkbox.h>

#include "monitor/foundation/dialogs/BarcodeRules.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

class Configuracio;

/// The barcode editor: the barcode's length, the ticket code's and the amount's positions
/// and the amount's decimals, each checked when the user leaves it with Enter or an arrow
/// key; a refused field turns dark red. It edits the settings object it is given in place.
class Balanza : public monitor::TessivaneDialog {
 public:
  explicit Balanza(wxWindow* owner);

  /// Shows the settings' barcode members, which the window then edits.
  void CarregaConfig(Configuracio& settings);

  wxTextCtrl* field(int index) const { return TBal_[static_cast<std::size_t>(index)]; }
  wxCheckBox* ticketCode() const { return Check1_; }

 private:
  monitor::BarcodeForm form() const;
  void show(const monitor::BarcodeForm& form);
  std::uint8_t machineDecimals() const;
  void store();
  void OnKey(wxKeyEvent& event);

  Configuracio* settings_ = nullptr;
  std::array<wxTextCtrl*, monitor::kBarcodeFields> TBal_;
  std::array<bool, monitor::kBarcodeFields> refused_{};
  wxCheckBox* Check1_;
};
