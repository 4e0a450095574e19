#pragma once

#include <cstdint>

#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The print choice: "Resumen Caja" (1), "Listado Movimientos" (2), "Todo" (3); the close
/// button chooses nothing (0).
class frmImpresio : public monitor::TessivaneDialog {
 public:
  explicit frmImpresio(wxWindow* owner);

  std::uint8_t Opcion = 0;

 private:
  void onClose() override;
};

namespace monitor {

/// The cash box's print button: the print choice shown modally; what was chosen, 0 for nothing.
std::uint8_t elegirImpresion(wxWindow* owner);

}  // namespace monitor
