/*
 * Shows one register of processed movements, chosen by kind. mostrarRegistro builds the window,
 * RellenaGrdQz loads the register into grdQZ with its title, totals and buttons, and then the
 * window runs modally. The grid shows no vertical bar; four scroll buttons, the arrow keys and
 * MarcarFila move its top row through the GridScroll that scroll() reads, and ActualizarScroll
 * enables buttons after each move. In the incident register, clicks on the discard and resend
 * columns act on that incident while the machine gate is held, then mark its row and reload when
 * the books change. layOut places everything in twips and sets pageSize_, which the page steps
 * use.
 */
#include "monitor/cashbox/window/frmListado.h"

#include "monitor/cashbox/AdministratorClearing.h"
#include "monitor/cashbox/IncidentActions.h"
#include "monitor/cashbox/window/RegistersLayout.h"
#include "monitor/cashbox/window/ListGrid.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/queue/printing/Printing.h"
#include "monitor/queue/printing/WxGridSource.h"

using monitor::placeInTwips;

namespace {

// Action columns in the grid's 0-based numbering; rendering, clicks and marking all use them.
constexpr int kDiscardColumn = 0;
constexpr int kResendColumn = 13;
// A marked row is green in the action columns and orange elsewhere; the footer uses the same
// colours for captions and amounts.
const wxColour kOrange(255, 190, 0);
const wxColour kGreen(145, 207, 77);

monitor::WindowConventions conventions() {
  return {"frmListado", monitor::WindowConventions::Translation::OnLoad, false, {"frameCab", "lbTitulo", "btnLogo"}};
}

// The pictures the discard and resend cells show (the hidden btnCancelar's and btnEnviar's):
// the queue grid's cancel and charge pictures.
wxBitmap discardPicture() { return monitor::tessivanePicture("TQANULAR"); }
wxBitmap resendPicture() { return monitor::tessivanePicture("TQCOBRO"); }

// A scroll button shows its picture, or its caption while the program has no such picture.
void showPicture(ZezurEvIveza& button, const char* picture, const char* caption) {
  // An invalid bitmap means the program has no picture of that name, so the caption is used
  // instead.
  const wxBitmap drawn = monitor::tessivanePicture(picture);
  if (drawn.IsOk()) {
    button.SetPicture(drawn);
  } else {
    button.SetCaption(wxString::FromUTF8(caption));
  }
}

wxStaticText* footerLabel(wxWindow* parent, const wxString& text, const wxColour& colour) {
  return monitor::newLabel(parent, text, colour, 12, true);
}

}  // namespace

frmListado::frmListado(wxWindow* owner) : TessivaneDialog(owner, conventions(), kRegistersDesignSize) {
  addHeader(wxString::FromUTF8("Histórico de movimientos procesados"));
  grdQZ = controls().add(monitor::newListGrid(this, table_), "grdQZ");
  // The scroll buttons and the arrow keys scroll the grid: it shows no vertical bar.
  grdQZ->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_NEVER);
  grdQZ->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
    event.Skip();
    // The row is turned into the register's 1-based numbering. cellClicked runs after the event
    // returns, because it may refill the grid or hide the window.
    const int row = event.GetRow() + 1;
    const int column = event.GetCol();
    CallAfter([this, row, column] { cellClicked(row, column); });
  });

  framePie = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie->SetBackgroundColour(look::header());
  // Button 1 is the close button, shown by picture only; Escape presses it too.
  const char* captions[] = {"Imprimir", "", "Todas", "Export¬CSV"};
  for (int i = 0; i < 4; ++i) {
    boton[static_cast<std::size_t>(i)] = addButton(framePie, wxString::FromUTF8(captions[i]), "boton", i);
    boton[static_cast<std::size_t>(i)]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { boton_Click(i); });
  }
  boton[1]->SetPicture(monitor::tessivanePicture("TQSALIR"));
  // The footer starts with placeholder texts; RellenaGrdQz writes the amounts and shows or hides
  // all four labels.
  lblCobros = controls().add(footerLabel(framePie, "Total Cobros:", kGreen), "lblCobros");
  lbCobros = controls().add(footerLabel(framePie, "0,00", kOrange), "lbCobros");
  lblPagos = controls().add(footerLabel(framePie, "Total Pagos:", kGreen), "lblPagos");
  lbPagos = controls().add(footerLabel(framePie, "0,00", kOrange), "lbPagos");

  pctScrollBar = controls().add(new wxPanel(this, wxID_ANY), "pctScrollBar");
  pctScrollBar->SetBackgroundColour(look::header());
  btnTop = addButton(pctScrollBar, wxString(), "btnTop");
  btnArriba = addButton(pctScrollBar, wxString(), "btnArriba");
  btnAbajo = addButton(pctScrollBar, wxString(), "btnAbajo");
  btnBottom = addButton(pctScrollBar, wxString(), "btnBottom");
  showPicture(*btnTop, "TQPRIMERA", "▲▲");
  showPicture(*btnArriba, "TQARRIBA", "▲");
  showPicture(*btnAbajo, "TQABAJO", "▼");
  showPicture(*btnBottom, "TQULTIMA", "▼▼");
  btnTop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarcarFila(1, false); });
  // scroll().rows is the grid's row count plus 1, so rows - 1 is the last data row: with 20 rows,
  // MarcarFila(20, false) brings row 20 into view. Passing false clears any mark instead of
  // setting one.
  btnBottom->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarcarFila(scroll().rows - 1, false); });
  btnAbajo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { scrollTo(monitor::pageDown(scroll())); });
  btnArriba->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { scrollTo(monitor::pageUp(scroll())); });

  Bind(wxEVT_CHAR_HOOK, &frmListado::onKey, this);
  SetSize(monitor::workArea(owner ? owner : this));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    layOut();
  });

  layOut();
  loaded();
}

void frmListado::RellenaGrdQz(std::int32_t kind) {
  monitor::guarded([&] {
    // If the database cannot be opened, the grid keeps what it showed.
    if (!modQZ::AbrirBD()) return;
    RegisterList loaded = loadRegister(modQZ::ConexionBD(), registerKind(kind));
    list_ = std::move(loaded);
    table_->show(list_);
    // The refilled table has no marked row.
    marked_ = 0;
    // Picture cells are used only when the register has action cells; otherwise columns 0 and 13
    // are rendered as text.
    const bool actions = list_.hasActionCells();
    const std::vector<int> figures = figureColumns(list_.kind());
    // A text its column cuts short ends in "…"; the date and the amounts never are.
    monitor::setColumnLooks(
        *grdQZ, [this](int column) { return list_.alignment(column); }, {},
        [this, actions, &figures](int column) -> wxGridCellRenderer* {
          if (actions && column == kDiscardColumn) return monitor::newPictureRenderer(discardPicture());
          if (actions && column == kResendColumn) {
            // The renderer passes 0-based rows and records count from 1; only resendable rows get
            // the resend picture.
            return monitor::newPictureRenderer(resendPicture(),
                                               [this](int row) { return list_.record(row + 1).resendable; });
          }
          return monitor::newTextRenderer(*table_, figures, column);
        });
    columnNeeds_ = table_->columnNeeds();
    monitor::setLabelText(*lbTitulo, wxString::FromUTF8(list_.title()));
    monitor::setLabelText(*lbCobros, wxString::FromUTF8(GlobalVars::FormatoImporte(list_.totalCobros)));
    monitor::setLabelText(*lbPagos, wxString::FromUTF8(GlobalVars::FormatoImporte(list_.totalPagos)));
    // Amounts and captions show or hide together.
    for (wxStaticText* label : {lbCobros, lblCobros, lbPagos, lblPagos}) label->Show(list_.showsTotals());
    boton[2]->Show(list_.showsClearButton());
    // layOut runs after the labels change because it measures lbCobros and lblCobros; scrollTo(1)
    // then sets the cursor and the buttons.
    layOut();
    scrollTo(1);
  });
}

monitor::GridScroll frmListado::scroll() const {
  // The top row counts from 1, rows counts one more than the grid has (an empty grid gives 1), and
  // the page size comes from the last layout.
  return {monitor::topRow(*grdQZ), grdQZ->GetNumberRows() + 1, pageSize_};
}

void frmListado::scrollTo(int top) {
  monitor::scrollToTop(*grdQZ, top);
  // The cursor follows the new top row and keeps its column, or column 0 when there is none.
  if (grdQZ->GetNumberRows() > 0) grdQZ->SetGridCursor(monitor::topRow(*grdQZ) - 1, grdQZ->GetGridCursorCol() < 0 ? 0 : grdQZ->GetGridCursorCol());
  ActualizarScroll();
}

void frmListado::ActualizarScroll() {
  const monitor::GridScroll grid = scroll();
  const monitor::ScrollEnabling enabling = monitor::scrollEnabling(grid);
  btnArriba->Enable(enabling.up);
  btnTop->Enable(enabling.up);
  btnAbajo->Enable(enabling.down);
  btnBottom->Enable(enabling.down);
  // rows >= 2 means at least one data row; printing also needs qzSinImpresora other than 1.
  const bool rows = grid.rows >= 2;
  boton[0]->Enable(rows && GlobalVars::configuracio().qzSinImpresora != 1);
  boton[2]->Enable(rows);
  boton[3]->Enable(rows);
}

void frmListado::MarcarFila(int row, bool mark) {
  grdQZ->BeginBatch();
  const auto colour = [this](int shown, bool on) {
    for (int column = 0; column < grdQZ->GetNumberCols(); ++column) {
      const bool action = column == kDiscardColumn || column == kResendColumn;
      grdQZ->SetCellBackgroundColour(shown - 1, column,
                                     on ? (action ? kGreen : kOrange) : grdQZ->GetDefaultCellBackgroundColour());
    }
  };
  // The old mark is cleared first, and only while its row still exists; a reload may have left
  // fewer rows.
  if (marked_ > 0 && marked_ <= grdQZ->GetNumberRows()) colour(marked_, false);
  marked_ = 0;
  // A mark is set only when asked for and in range; with mark false the call just clears.
  if (mark && row >= 1 && row <= grdQZ->GetNumberRows()) {
    colour(row, true);
    marked_ = row;
  }
  grdQZ->EndBatch();
  if (grdQZ->GetNumberRows() > 0 && row >= 1) {
    // The visible row count is the grid's height over its row height, both in twips; topRowShowing
    // picks a top row that keeps the row in view.
    const int rowsShown = monitor::rowsPerGrid(monitor::twipsOf(grdQZ->GetClientSize()).height,
                                               monitor::rowHeightInTwips(*grdQZ));
    const int top = monitor::topRowShowing(scroll(), row, rowsShown);
    grdQZ->SetGridCursor(row - 1, 0);
    monitor::scrollToTop(*grdQZ, top);
  }
  // Repaints the changed colours.
  grdQZ->ForceRefresh();
  ActualizarScroll();
}

// What the register does to the books passes the machine's gate, as a machine operation does (a
// word on an interrupted call reads the machine): nothing is settled beneath it meanwhile.
void frmListado::cellClicked(int row, int column) {
  // Only the incident register acts; clicks outside its rows are ignored.
  if (list_.kind() != RegisterKind::Incidencias || row < 1 || row > grdQZ->GetNumberRows()) return;
  // A row whose resend cell has no picture does nothing when clicked there.
  if (column == kResendColumn && !list_.record(row).resendable) return;
  const MachineGate::Pass pass = machineGate().enter();
  // The pass is held through the prompts and the reload until cellClicked returns.
  if (!pass) return;
  const std::int64_t id = list_.record(row).id;
  // The actions receive this callback to mark the row; when they call it is up to them.
  const auto mark = [this, row] { MarcarFila(row, true); };
  if (column == kResendColumn) {
    monitor::guarded([&] {
      const ResendOutcome outcome = reenviarIncidencia(id, mark, keypadOver(this));
      // A resent incident closes the window with OK; a booked word reloads the same register;
      // other outcomes leave the window as it is.
      if (outcome == ResendOutcome::Resent) hide(wxID_OK);
      if (outcome == ResendOutcome::WordBooked) RellenaGrdQz(static_cast<std::int32_t>(list_.kind()));
    });
  } else if (column == kDiscardColumn) {
    monitor::guarded([&] {
      // The register is reloaded only when descartarIncidencia returns true.
      if (descartarIncidencia(id, mark)) RellenaGrdQz(static_cast<std::int32_t>(list_.kind()));
    });
  }
}

void frmListado::boton_Click(int index) {
  switch (index) {
    case 0:
      monitor::guarded([this] { imprimir(); });
      break;
    case 1:
      hide(wxID_CANCEL);
      break;
    case 2:
      limpiar();
      break;
    case 3:
      // Exports under the register's title.
      monitor::guarded([this] { modQZ::ExportarCSV(list_, list_.title()); });
      break;
    default:
      break;
  }
}

void frmListado::imprimir() {
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob(list_.title());
  if (!job) return;
  monitor::printDocument(*job, [&] {
    // Prints the grid's rows under the title, leaving out the kind's excluded columns.
    modTessivane::ImprimirTexto(*job, WxGridSource(*grdQZ), list_.title(), list_.printExclusions(), 0);
    // For the collections register, the footer amounts are added as shown; the lbPagos amount
    // prints under the totalAbonos text.
    if (list_.kind() == RegisterKind::Cobros) {
      const auto total = [&](std::string_view key, std::string_view text, const wxStaticText& amount) {
        modTessivane::ImprimirLinea(*job,
                                    "\r\n" + ModIdi::TextoComun(key, text) + " " +
                                        std::string(amount.GetLabel().utf8_str()),
                                    true, -1, 10, "Arial", "10", true, false, false);
      };
      total("totalCobros", "TOTAL COBROS: ", *lbCobros);
      total("totalAbonos", "TOTAL ABONOS: ", *lbPagos);
    }
  });
}

void frmListado::limpiar() {
  const MachineGate::Pass pass = machineGate().enter();
  if (!pass) return;
  monitor::guarded([this] {
    // The access register counts as cleared when eliminarAccesos returns a value; every other kind
    // archives incidents. Only a clearing reloads the register.
    const bool cleared =
        list_.kind() == RegisterKind::Accesos ? eliminarAccesos().has_value() : archivarIncidencias();
    if (cleared) RellenaGrdQz(static_cast<std::int32_t>(list_.kind()));
  });
}

void frmListado::onKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if (code == WXK_ESCAPE) {
    // Escape goes the same way as clicking close.
    boton[1]->Press();
    return;
  }
  const monitor::ScrollKey key = code == WXK_UP     ? monitor::ScrollKey::Up
                                 : code == WXK_DOWN ? monitor::ScrollKey::Down
                                                    : monitor::ScrollKey::Other;
  // Up and down step the top row; when keyStep gives no row, the key goes on to its usual
  // handling.
  const std::optional<int> top = monitor::keyStep(scroll(), key);
  if (!top) {
    event.Skip();
    return;
  }
  // Unlike scrollTo, the arrow keys leave the cursor where it is.
  monitor::scrollToTop(*grdQZ, *top);
  ActualizarScroll();
}

void frmListado::layOut() {
  // Calls arriving before the scroll panel, the last panel built, are ignored.
  if (!pctScrollBar) return;
  RegistersLayoutInput input;
  input.inner = monitor::twipsOf(GetClientSize());
  input.kind = list_.kind();
  input.rowHeight = monitor::rowHeightInTwips(*grdQZ);
  input.columnNeeds = columnNeeds_;
  // The labels' current widths, so the totals area fits what RellenaGrdQz last wrote.
  input.totalWidth = monitor::twipRectOf(*lbCobros).width;
  input.totalCaptionWidth = monitor::twipRectOf(*lblCobros).width;
  const RegistersLayout layout = layOutRegisters(input);
  placeInTwips(*frameCab, layout.frameCab);
  placeInTwips(*btnClose, {layout.btnClose.left, 0, layout.btnClose.width, layout.btnClose.height});
  placeInTwips(*framePie, layout.framePie);
  for (std::size_t i = 0; i < boton.size(); ++i) placeInTwips(*boton[i], layout.boton[i]);
  // The second totals line sits one label height plus 90 twips below the first, which is 150 twips
  // down: with a 240-twip label, the payments line lands at 480.
  const int row = monitor::twipRectOf(*lbCobros).height + 90;
  // Only the position changes; the labels keep their own sizes.
  lbCobros->Move(monitor::pixelsOf(monitor::TwipRect{layout.totalsLeft, 150, 0, 0}).GetPosition());
  lblCobros->Move(monitor::pixelsOf(monitor::TwipRect{layout.totalCaptionsLeft, 150, 0, 0}).GetPosition());
  lbPagos->Move(monitor::pixelsOf(monitor::TwipRect{layout.totalsLeft, 150 + row, 0, 0}).GetPosition());
  lblPagos->Move(monitor::pixelsOf(monitor::TwipRect{layout.totalCaptionsLeft, 150 + row, 0, 0}).GetPosition());
  placeInTwips(*pctScrollBar, layout.pctScrollBar);
  placeInTwips(*btnTop, layout.btnTop);
  placeInTwips(*btnArriba, layout.btnArriba);
  placeInTwips(*btnAbajo, layout.btnAbajo);
  placeInTwips(*btnBottom, layout.btnBottom);
  placeInTwips(*grdQZ, layout.grdQZ);
  monitor::setColumnWidths(*grdQZ, layout.columnWidths);
  // The page size is stored for scroll(), and the buttons are refreshed because a new page size
  // can change which of them apply.
  pageSize_ = layout.pageSize;
  ActualizarScroll();
}

namespace monitor {

// Opens the register of kind_ over the active window.
void RegistersLauncher::MostrarModal() { mostrarRegistro(activeOwner(), kind_); }

void mostrarRegistro(wxWindow* owner, std::int32_t kind) {
  frmListado listado(owner);
  // The register is filled before ShowModal so the window opens with its data; the dialog is
  // destroyed when the function returns.
  listado.RellenaGrdQz(kind);
  listado.ShowModal();
}

}  // namespace monitor
