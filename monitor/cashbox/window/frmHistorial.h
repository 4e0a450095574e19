#pragma once

#include <array>
#include <memory>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>

#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

class GridSourceTable;

/// The closing history, modal over the cash box: every closing above, the movements of the
/// selected one below, and five buttons: close, print, clear the history (administrators),
/// export the closings, export the movements.
class frmHistorial : public monitor::TessivaneDialog {
 public:
  explicit frmHistorial(wxWindow* owner);

  /// A window the cashier works in: what waits to be settled goes on beneath it.
  bool waitsForAnAnswer() const override { return false; }

  /// The footer buttons: 0 close, 1 print, 2 clear, 3 export the closings, 4 the movements.
  void boton_Click(int index);

  wxGrid* grdCierres = nullptr;
  wxGrid* grdHis = nullptr;
  wxStaticText* lbHis = nullptr;
  wxPanel* framePie = nullptr;
  std::array<ZezurEvIveza*, 5> boton{};

  /// The closing row whose movements grdHis shows: -1 after the movements grid was reset, 0
  /// after the closings were loaded.
  int remembered() const { return remembered_; }

 private:
  void ConfigurarGridMovimientos();
  void showMovements(std::unique_ptr<MovementGrid> movements);
  void CargarCierres();
  void CargarMovimientos(std::int64_t idCierre);
  void rowChanged(int row);
  void imprimir();
  void limpiar();
  void layOut();

  ClosingList closings_;
  PeriodMovements period_;
  std::unique_ptr<MovementGrid> movements_;
  GridSourceTable* closingsTable_ = nullptr;
  GridSourceTable* movementsTable_ = nullptr;
  int remembered_ = -1;
  bool loading_ = false;
  // What each column's heading and texts take, in twips, measured when the grid is filled.
  monitor::ColumnNeeds closingsNeeds_;
  monitor::ColumnNeeds movementsNeeds_;
};

namespace monitor {

/// The cash box's "Histórico": the history shown modally over `owner`.
void mostrarHistorial(wxWindow* owner);

}  // namespace monitor
