#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "monitor/cashbox/CashBox.h"
#include "monitor/cashbox/CashBoxLayout.h"
#include "monitor/foundation/CashBoxWindow.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

class GridSourceTable;
class ZezurEvIveza;

/// The cash-box window, shown modally over the main window: the open period's movements
/// with their running balance, the period's totals, the machine's content, and the buttons
/// that close the period, control the cash box, empty a drawer, configure the machine,
/// print, export and open the history. What it shows and does is CashBox's; the window lays
/// it out, shows it after each event, and asks the cashier.
class frmCaja : public monitor::TessivaneDialog, private CashBoxPrompts {
 public:
  explicit frmCaja(wxWindow* owner);
  ~frmCaja() override;

  /// A window the cashier works in: what waits to be settled goes on beneath it.
  bool waitsForAnAnswer() const override { return false; }

  /// Closes the machine link (after saving its balance); the buttons that need it go off.
  std::int16_t Desconnectar();
  /// Shows anew what money booked beneath the window changed (CashBox::recargar).
  void recargar();
  /// The cash-box window being shown, if any.
  static frmCaja* shown();

  CashBox& cashBox() { return cashBox_; }
  wxGrid* grdQZ() const { return grdQZ_; }
  ZezurEvIveza* boton(int index) const { return boton_[static_cast<std::size_t>(index)]; }
  /// The amount label or caption of that name ("lbCobros", "lblCobros", ...).
  wxStaticText* label(const char* name) const;

 private:
  void buildHeader();
  void buildGrid();
  void buildPanel();
  void buildButtons();
  void alignColumns();

  /// Shows the cash box's state: the grid's rows, the labels and the enabled buttons.
  void showState();
  void setAmount(const char* name, std::optional<std::int64_t> amount);

  void Form_Resize();
  CashBoxLayoutInput measuredLayoutInput() const;

  void onBoton(int index);
  void imprimir();
  void exportar();

  std::optional<std::int64_t> pedirImporte(const std::string& title, const std::string& prompt,
                                           std::int64_t start) override;

  CashBox cashBox_;
  GridSourceTable* table_ = nullptr;
  wxGrid* grdQZ_ = nullptr;
  wxStaticText* lbGrdQZ_ = nullptr;
  wxPanel* framePie_ = nullptr;
  std::array<ZezurEvIveza*, boton::kCount> boton_{};
  CashBoxLayoutInput measured_;  // what the texts and controls take, as the state shown has them
};

namespace monitor {

/// The cash-box window, shown modally over the owner.
void abrirCaja(wxWindow* owner);

/// The installed CashBoxWindow: the main window's "Caja" button opens the cash box over the
/// active window.
class CashBoxLauncher : public CashBoxWindow {
 public:
  void MostrarModal() override;
  void Recargar() override;
};

}  // namespace monitor
