#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>

#include "monitor/cashbox/RegisterList.h"
#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/RegistersWindow.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/queue/GridScrolling.h"

class GridSourceTable;

/// The registers window: the open period's charges (0) or incidents (1), or the access
/// register (2), with print, close, clear, export, four scroll buttons and the arrow keys; in
/// the incidents register a click on a row's discard or resend cell acts on its incident.
class frmListado : public monitor::TessivaneDialog {
 public:
  explicit frmListado(wxWindow* owner);

  /// A window the cashier works in: what waits to be settled goes on beneath it.
  bool waitsForAnAnswer() const override { return false; }

  /// Fills the window with the register of that kind (any kind but 1 and 2 is the charges).
  void RellenaGrdQz(std::int32_t kind);
  /// Colours row `row` (from 1) when `mark`, clears every other highlight, makes it the
  /// current row and brings it into view.
  void MarcarFila(int row, bool mark);
  /// The footer buttons: 0 print, 1 close, 2 clear the register, 3 export.
  void boton_Click(int index);

  /// Where the grid stands, as the scroll rules count it.
  monitor::GridScroll scroll() const;

  wxGrid* grdQZ = nullptr;
  wxPanel* framePie = nullptr;
  std::array<ZezurEvIveza*, 4> boton{};
  wxStaticText* lbCobros = nullptr;
  wxStaticText* lblCobros = nullptr;
  wxStaticText* lbPagos = nullptr;
  wxStaticText* lblPagos = nullptr;
  wxPanel* pctScrollBar = nullptr;
  ZezurEvIveza* btnTop = nullptr;
  ZezurEvIveza* btnArriba = nullptr;
  ZezurEvIveza* btnAbajo = nullptr;
  ZezurEvIveza* btnBottom = nullptr;

 private:
  void ActualizarScroll();
  void scrollTo(int top);
  void cellClicked(int row, int column);
  void imprimir();
  void limpiar();
  void onKey(wxKeyEvent& event);
  void layOut();

  RegisterList list_;
  GridSourceTable* table_ = nullptr;
  int pageSize_ = 0;
  int marked_ = 0;  // the highlighted row, 0 for none
  monitor::ColumnNeeds columnNeeds_;  // what each column's heading and texts take, in twips
};

namespace monitor {

/// The registers window as the settings editor and the main window open it: filled, then
/// shown modally over the active window; each opening starts afresh.
class RegistersLauncher : public RegistersWindow {
 public:
  void RellenaGrdQz(std::int16_t kind) override { kind_ = kind; }
  void MostrarModal() override;

 private:
  std::int16_t kind_ = 0;
};

/// The main window's "Registro" (0) and "Incidencias" (1): the register shown modally over
/// `owner`.
void mostrarRegistro(wxWindow* owner, std::int32_t kind);

}  // namespace monitor
