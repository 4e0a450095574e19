/*
 * Shows the closing history. The constructor builds a header, a grid of closings, a captioned grid
 * of movements and a five-button footer, then loads the closings from the database and selects the
 * last one. Selecting a closing row (numbered from 1) loads that closing's movements into the
 * lower grid; remembered_ holds the row shown, and loading_ silences selection events while the
 * closings refill. Each refill measures the columns' needs again, and each refill and resize runs
 * layOut, which takes twip rectangles and column widths from layOutHistory. Printing, exporting
 * and clearing read closings_, period_ and movements_ as the last loads left them.
 */
#include "monitor/cashbox/window/frmHistorial.h"

#include "monitor/cashbox/AdministratorClearing.h"
#include "monitor/cashbox/HistoryConcepts.h"
#include "monitor/cashbox/window/HistoryLayout.h"
#include "monitor/cashbox/window/ListGrid.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/queue/printing/Printing.h"
#include "monitor/queue/printing/WxGridSource.h"

using monitor::placeInTwips;

namespace {

// The answer from Mensaje that imprimir takes as yes; any other answer counts as no.
constexpr int kYes = 6;

monitor::WindowConventions conventions() {
  return {"frmHistorial", monitor::WindowConventions::Translation::OnLoad, false, {}};
}

// The cash box's captions of its totals, as its window shows them.
std::string cashBoxCaption(std::string_view label, std::string_view design) {
  // Looks the caption up under frmCaja rather than frmHistorial, so printed totals carry the
  // cash-box window's captions.
  return ModIdi::Texto("frmCaja", label, design);
}

void printLine(monitor::PrintJob& job, const std::string& text) {
  // Every totals line of imprimir goes through here, so they all share one font and one set of
  // flags.
  modTessivane::ImprimirLinea(job, text, true, -1, 10, "Arial", "10", true, false, false);
}

}  // namespace

frmHistorial::frmHistorial(wxWindow* owner) : TessivaneDialog(owner, conventions(), kHistoryDesignSize) {
  SetBackgroundColour(wxColour(102, 102, 102));
  addHeader(wxString::FromUTF8("Histórico de Cierres"));

  grdCierres = controls().add(monitor::newListGrid(this, closingsTable_), "grdCierres");
  // The event's row counts from 0; adding 1 gives the numbering that rowChanged and
  // closings_.record use. Skip lets the grid still move its cursor, and loading_ keeps a refill
  // from loading movements for each row it passes through.
  grdCierres->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
    event.Skip();
    if (!loading_) rowChanged(event.GetRow() + 1);
  });
  lbHis = controls().add(monitor::newLabel(this, "LISTADO DE MOVIMIENTOS", *wxBLACK, 12, true, wxST_NO_AUTORESIZE),
                         "lbHis");
  lbHis->SetBackgroundColour(wxColour(224, 224, 224));
  grdHis = controls().add(monitor::newListGrid(this, movementsTable_), "grdHis");

  framePie = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie->SetBackgroundColour(look::header());
  // Button 0 has no caption; it shows only the exit picture.
  const char* captions[] = {"", "Imprimir", "Limpiar¬Historial", "Export¬Hist.", "Export¬Mov."};
  for (int i = 0; i < 5; ++i) {
    boton[static_cast<std::size_t>(i)] = addButton(framePie, wxString::FromUTF8(captions[i]), "boton", i);
    boton[static_cast<std::size_t>(i)]->SetFont(look::font(10));
    boton[static_cast<std::size_t>(i)]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { boton_Click(i); });
  }
  boton[0]->SetPicture(monitor::tessivanePicture("TQSALIR"));

  // The window fills the owner's work area, or its own when there is no owner.
  SetSize(monitor::workArea(owner ? owner : this));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    layOut();
  });

  // The movements grid must exist before the closings load, because loading selects the last
  // closing and fills that grid; the export buttons are enabled only afterwards, so they reflect
  // what the load found.
  ConfigurarGridMovimientos();
  // Printing is off when the configuration's qzSinImpresora is 1.
  boton[1]->Enable(GlobalVars::configuracio().qzSinImpresora != 1);
  CargarCierres();
  boton[4]->Enable(!period_.movements.empty());
  boton[3]->Enable(!closings_.records.empty());
  layOut();
  loaded();
}

void frmHistorial::ConfigurarGridMovimientos() {
  period_ = {};
  showMovements(std::make_unique<MovementGrid>(historyColumns(), period_));
  // -1 matches no valid row, so the next selection always loads movements.
  remembered_ = -1;
}

// The movements' texts a column cuts short end in "…"; their date and amounts never are.
void frmHistorial::showMovements(std::unique_ptr<MovementGrid> movements) {
  // The table shows the new grid before movements_ owns it; the look callbacks read movements_, so
  // they must see the new grid.
  movementsTable_->show(*movements);
  movements_ = std::move(movements);
  const std::vector<int> figures = figureColumns(historyColumns());
  monitor::setColumnLooks(
      *grdHis, [this](int column) { return movements_->alignment(column); }, {},
      [this, &figures](int column) { return monitor::newTextRenderer(*movementsTable_, figures, column); });
  movementsNeeds_ = movementsTable_->columnNeeds();
  layOut();
}

void frmHistorial::CargarCierres() {
  // loading_ stays true for the whole refill, so selection events it raises are ignored.
  loading_ = true;
  monitor::guarded([this] {
    // If the database cannot be opened, closings_ keeps its old rows and they are what gets
    // selected below.
    if (!modQZ::AbrirBD()) return;
    ClosingList loaded = loadClosings(modQZ::ConexionBD());
    closings_ = std::move(loaded);
    closingsTable_->show(closings_);
    monitor::setColumnLooks(
        *grdCierres, [this](int column) { return closings_.alignment(column); }, &ClosingList::isBold);
    closingsNeeds_ = closingsTable_->columnNeeds();
    layOut();
    // 0 matches no row either, so the selection that follows loads movements even if it lands on
    // the previously shown row.
    remembered_ = 0;
  });
  loading_ = false;
  // Rows count from 1, so the count is also the last row's number.
  const int last = static_cast<int>(closings_.records.size());
  if (last == 0) return;
  monitor::scrollToTop(*grdCierres, last);
  // The cursor row counts from 0: with 3 closings and the cursor already on row 2, the closing
  // numbered 3 is loaded directly; otherwise selectRow moves the cursor and the select event does
  // it.
  if (grdCierres->GetGridCursorRow() == last - 1) {
    rowChanged(last);  // the cursor stays: no notification comes
  }
  monitor::selectRow(*grdCierres, last);
}

void frmHistorial::rowChanged(int row) {
  // Repeats and rows outside 1..records.size() are ignored.
  if (row == remembered_ || row < 1 || row > static_cast<int>(closings_.records.size())) return;
  CargarMovimientos(closings_.record(row).idCierre);
  remembered_ = row;
}

void frmHistorial::CargarMovimientos(std::int64_t idCierre) {
  monitor::guarded([&] {
    // period_ is replaced only once loadPeriodMovements has returned.
    PeriodMovements loaded = loadPeriodMovements(modQZ::ConexionBD(), closingMovements(idCierre));
    period_ = std::move(loaded);
    showMovements(std::make_unique<MovementGrid>(historyColumns(), period_));
  });
  // With movements, the view goes to the first one and selects it.
  if (period_.movements.empty()) return;
  monitor::scrollToTop(*grdHis, 1);
  monitor::selectRow(*grdHis, 1);
}

void frmHistorial::boton_Click(int index) {
  switch (index) {
    case 0:
      hide(wxID_CANCEL);
      break;
    case 1:
      monitor::guarded([this] { imprimir(); });
      break;
    case 2:
      limpiar();
      break;
    case 3:
      // Exports the closings list; the next case exports the movements grid currently shown.
      monitor::guarded([this] { modQZ::ExportarCSV(closings_, "Historial"); });
      break;
    case 4:
      monitor::guarded([this] { modQZ::ExportarCSV(*movements_, "HistorialMovements"); });
      break;
    default:
      break;
  }
}

void frmHistorial::imprimir() {
  // Printing needs at least one closing; otherwise the cashier gets a message.
  if (closings_.records.empty()) {
    modQZ::Mensaje(ModIdi::TextoComun("sinDatos", "Sin datos"),
                   ModIdi::TextoComun("noHayMovimientosParaImprimir", "No hay movimientos para imprimir"), 0);
    return;
  }
  // The list question is asked only when the selected closing has movements, and the totals
  // question only if the list was declined. With movements, a yes prints both without a second
  // question. Without movements, list stays true, so the totals print with no question at all.
  const bool hasMovements = !period_.movements.empty();
  const std::string question = ModIdi::TextoComun("cierreDeCaja", "Cierre de Caja");
  bool list = true;
  bool totals = true;
  if (hasMovements &&
      modQZ::Mensaje(question, ModIdi::TextoComun("cierreDeCaja2", "¿Desea imprimir el listado de ventas?"), 4) != kYes) {
    list = false;
  }
  if (!list && modQZ::Mensaje(question,
                              ModIdi::TextoComun("cierreDeCaja3", "¿Desea imprimir el resumen de los totales de caja?"),
                              4) != kYes) {
    totals = false;
  }
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Historial");
  // No job means nothing is printed.
  if (!job) return;
  monitor::printDocument(*job, [&] {
    if (list && hasMovements) {
      // The dates of the first and the last movement as their rows show them, so that the
      // title and the rows write dates alike.
      const std::string title = ModIdi::TextoComun("movimientosDeCajaDel", "MOVIMIENTOS DE CAJA DEL") + " " +
                                movements_->cellText(1, 0) + " " + ModIdi::TextoComun("al", " AL") + " " +
                                movements_->cellText(movements_->rowCount() - 1, 0) + "\r\n";
      modTessivane::ImprimirTexto(*job, WxGridSource(*grdHis), title, "5", 0);
      modTessivane::ImprimirLinea(*job, "", true, -1, -1, "Arial", "10", true, false, false);
    }
    if (totals) {
      // The totals come from the closing under the cursor; with no cursor (-1) the row is max(0,
      // 1) = 1.
      const int row = std::max(grdCierres->GetGridCursorRow() + 1, 1);
      const auto cell = [&](int column) { return closings_.cellText(row, column); };
      printLine(*job, cashBoxCaption("lblCobros", "Cobros por ventas") + ": " + cell(3));
      printLine(*job, cashBoxCaption("lblAbonos", "Abonos por ventas") + ": " + cell(4));
      // The print order differs from the column order: payments (column 6) come before income
      // (column 5).
      printLine(*job, cashBoxCaption("lblPagos", "Pagos") + ": " + cell(6));
      printLine(*job, cashBoxCaption("lblIngresos", "Ingresos") + ": " + cell(5));
      printLine(*job, "\r\n" + cashBoxCaption("lblSaldoFinal", "SALDO FINAL") + ": " + cell(7));
      printLine(*job, std::string(50, '-'));
    }
  });
}

// Not while a settlement beneath the window may close a period.
void frmHistorial::limpiar() {
  const MachineGate::Pass pass = machineGate().enter();
  // If the gate refuses, nothing happens; the pass is held until limpiar returns.
  if (!pass) return;
  monitor::guarded([this] {
    // Only a successful clearing reloads. The movements grid is emptied after the closings reload,
    // so it ends empty with remembered_ at -1, whatever the reload selected.
    if (!limpiarHistorial()) return;
    CargarCierres();
    ConfigurarGridMovimientos();
  });
}

void frmHistorial::layOut() {
  // Returns until the footer is built, so earlier calls don't place controls that don't exist yet.
  if (!framePie) return;
  HistoryLayoutInput input;
  input.inner = monitor::twipsOf(GetClientSize());
  input.scrollBarWidth = static_cast<int>(modTessivane::FactorPantalla());
  input.colTerminal = GlobalVars::configuracio().qzColTerminal != 0;
  input.colVendedor = GlobalVars::configuracio().qzColVendedor != 0;
  input.closingsNeeds = closingsNeeds_;
  input.movementsNeeds = movementsNeeds_;
  const HistoryLayout layout = layOutHistory(input);
  placeInTwips(*frameCab, layout.frameCab);
  // The close button keeps the layout's left, width and height but is pinned to the top.
  placeInTwips(*btnClose, {layout.btnClose.left, 0, layout.btnClose.width, layout.btnClose.height});
  placeInTwips(*framePie, layout.framePie);
  // boton and layout.boton share their indexing.
  for (std::size_t i = 0; i < boton.size(); ++i) placeInTwips(*boton[i], layout.boton[i]);
  placeInTwips(*grdCierres, layout.grdCierres);
  placeInTwips(*lbHis, layout.lbHis);
  placeInTwips(*grdHis, layout.grdHis);
  monitor::setColumnWidths(*grdCierres, layout.closingsColumns);
  monitor::setColumnWidths(*grdHis, layout.movementsColumns);
}

namespace monitor {

void mostrarHistorial(wxWindow* owner) {
  // The dialog lives on the stack: ShowModal returns after hide, and the window goes when this
  // function returns.
  frmHistorial historial(owner);
  historial.ShowModal();
}

}  // namespace monitor
