/*
 * Runs the cash-box closing window. The constructor builds the header, the movements grid, the
 * panel of amounts and the bottom buttons, then loads the cash box. showState copies the cash
 * box's grid, totals, balances and button states into the controls, measures the texts into
 * measured_, and lays the window out. Every resize combines measured_ with the current client size
 * through layOutCashBox. Buttons act through onBoton behind the machine gate, and a module pointer
 * tracks the open window so Recargar can reach it.
 */
#include "monitor/cashbox/window/frmCaja.h"

#include <cmath>
#include <memory>
#include <span>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "monitor/cashbox/CashBoxPrint.h"
#include "monitor/cashbox/window/GridSourceTable.h"
#include "monitor/cashbox/window/ListGrid.h"
#include "monitor/cashbox/window/frmHistorial.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/CsvExport.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/dialogs/CutCellText.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmImpresio.h"
#include "monitor/queue/printing/Printing.h"

namespace {

using monitor::TwipRect;

const wxColour kBackground(102, 102, 102);
const wxColour kHeader(51, 51, 51);
const wxColour kGridLabel(224, 224, 224);
const wxColour kCaption(255, 255, 255);
const wxColour kAmount(145, 207, 77);
const wxColour kContentAmount(255, 255, 192);

constexpr int kPanelPoints = 14;
constexpr int kContentPoints = 12;
constexpr int kPanelRowHeight = 375;
constexpr int kContentRowHeight = 315;
constexpr TwipRect kLogoPlace{0, 0, 855, 855};
constexpr TwipRect kTitlePlace{960, 250, 0, 0};

/// One row of the panel of amounts: a caption and its amount, or, in the content table, its
/// amounts of notes and of coins.
struct PanelRow {
  const char* caption;
  // Points to the row's design caption in CashBoxCaptions. It is null for CONTENIDO QZ, whose text
  // buildPanel writes itself and imprimir skips.
  std::string CashBoxCaptions::*text;
  const char* amount;  // the notes' in the content table
  // The top in twips, shared by the caption and its amounts.
  int top;
  // The coins' amount label, set only in the content table.
  const char* coins = nullptr;
};

// The rows whose amounts share one column, then CONTENIDO QZ's and SALDO CIERRE's.
const PanelRow kPanelRows[] = {
    {"lblCobros", &CashBoxCaptions::cobros, "lbCobros", 1620},
    {"lblAbonos", &CashBoxCaptions::abonos, "lbAbonos", 2160},
    {"lblPagos", &CashBoxCaptions::pagos, "lbPagos", 2700},
    {"lblIngresos", &CashBoxCaptions::ingresos, "lbIngresos", 3240},
    {"lblSaldoFinal", &CashBoxCaptions::saldoFinal, "lbSaldoFinal", 3780},
    {"lblQuebranto", &CashBoxCaptions::quebranto, "lbQuebranto", 5040},
    {"lblContenido", nullptr, "lbContenido", 5520},
    {"lblSaldoCierre", &CashBoxCaptions::saldoCierre, "lbSaldoCierre", 7200},
};
// Form_Resize places the first six amounts in one column. CONTENIDO and SALDO CIERRE are placed
// separately, so those two must stay at indexes 6 and 7.
const std::span<const PanelRow> kAmountColumnRows(kPanelRows, 6);
const PanelRow& kContenidoRow = kPanelRows[6];
const PanelRow& kSaldoCierreRow = kPanelRows[7];

/// The small table of the machine's content: its rows, and its column captions, which start
/// below CONTENIDO QZ's amount.
const PanelRow kContentRows[] = {
    {"lblCambio", &CashBoxCaptions::cambio, "lbCambioBilletes", 6300, "lbCambioMonedas"},
    {"lblCB", &CashBoxCaptions::cajones, "lbCBBilletes", 6720, "lbCBMonedas"},
};
constexpr int kContentCaptionsTop = 5895;

struct ButtonDesign {
  const char* caption;
  const char* picture;
};

// Indexed by button number. The three entries with a picture have an empty caption.
constexpr ButtonDesign kButtons[boton::kCount] = {
    {"", "TQSALIR"},
    {"Imprimir", nullptr},
    {"Cierre¬Niveles Óptimos", nullptr},
    {"Cierre¬por valor", nullptr},
    {"", "TQCONTROL"},
    {"Vaciado¬Cajón Monedas", nullptr},
    {"Vaciado¬Cajón Billetes", nullptr},
    {"", "TQCONFIG"},
    {"Histórico", nullptr},
    {"Export¬CSV", nullptr},
};

monitor::WindowConventions conventions() {
  return {"frmCaja", monitor::WindowConventions::Translation::OnLoad, false, {"frameCab", "btnLogo", "lbTitulo"}};
}

// Measures the label's current text on the given context and converts the result to twips.
int twipsWide(wxDC& dc, wxStaticText& label) { return monitor::twipsOf(monitor::textSizeOf(dc, label)).width; }

// The widest text of the named labels of those rows, in twips.
int widest(wxDC& dc, const frmCaja& caja, std::span<const PanelRow> rows, const char* PanelRow::*name) {
  // A hidden label is skipped, so lblQuebranto does not widen the caption column while showState
  // hides it. With no label shown, the result is 0.
  int width = 0;
  for (const PanelRow& row : rows) {
    wxStaticText* shown = caja.label(row.*name);
    if (shown->IsShown()) width = std::max(width, twipsWide(dc, *shown));
  }
  return width;
}

// What the panel's captions and amounts take as they stand.
CashBoxPanelNeeds panelNeeds(wxDC& dc, const frmCaja& caja) {
  CashBoxPanelNeeds needs;
  needs.captions = widest(dc, caja, kAmountColumnRows, &PanelRow::caption);
  needs.amounts = widest(dc, caja, kAmountColumnRows, &PanelRow::amount);
  // CONTENIDO's and SALDO CIERRE's labels are measured on their own because their amounts are
  // placed apart from the shared column.
  needs.contenidoCaption = twipsWide(dc, *caja.label(kContenidoRow.caption));
  needs.contenido = twipsWide(dc, *caja.label(kContenidoRow.amount));
  needs.saldoCierreCaption = twipsWide(dc, *caja.label(kSaldoCierreRow.caption));
  needs.saldoCierre = twipsWide(dc, *caja.label(kSaldoCierreRow.amount));
  needs.contentCaptions = widest(dc, caja, kContentRows, &PanelRow::caption);
  needs.billetes = widest(dc, caja, kContentRows, &PanelRow::amount);
  needs.monedas = widest(dc, caja, kContentRows, &PanelRow::coins);
  return needs;
}

// Moves a label across, keeping its top.
void moveLeft(wxStaticText& label, int left) { label.Move(monitor::pixelsAcross(left), label.GetPosition().y); }

// Places an amount at that left and width, keeping its top and height.
void placeAcross(wxStaticText& amount, int left, int width) {
  const wxRect place = amount.GetRect();
  // Only the horizontal values are converted from twips; the top and height stay in pixels as they
  // are.
  amount.SetSize(monitor::pixelsAcross(left), place.y, monitor::pixelsAcross(width), place.height);
}

// The one that is open: it is modal, and so is whatever opens over it.
frmCaja* shownCashBox = nullptr;

}  // namespace

frmCaja::frmCaja(wxWindow* owner)
    : TessivaneDialog(owner, conventions(), kCashBoxDesignSize), cashBox_(machineObject(), *this) {
  SetBackgroundColour(kBackground);
  buildHeader();
  buildGrid();
  buildPanel();
  buildButtons();
  // The controls are all built before loaded() runs.
  loaded();

  monitor::guarded([this] { cashBox_.cargar(); });
  // The table must exist before alignColumns, whose text renderers read it. It shows the grid
  // first so the grid has the columns that alignColumns gives attributes to.
  table_ = new GridSourceTable;
  grdQZ_->SetTable(table_, true);
  CutCellText::showCutTextsAsTips(*grdQZ_, *table_);
  table_->show(cashBox_.grid());
  alignColumns();
  // showState also fills measured_, which the minimum size below reads, so it must come before it.
  showState();

  CashBoxLayoutInput input = measured_;
  // The minimum client size is whatever inner size minimumCashBoxSize finds fits the measured
  // texts and buttons.
  input.inner = minimumCashBoxSize(input);
  SetMinClientSize(monitor::pixelsOf(input.inner));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the dialog's own size handling run as well as the relayout.
    event.Skip();
    Form_Resize();
  });
  // Set last, once the window is complete; the destructor clears it only while it still points
  // here.
  shownCashBox = this;
}

frmCaja::~frmCaja() {
  if (shownCashBox == this) shownCashBox = nullptr;
}

frmCaja* frmCaja::shown() { return shownCashBox; }

void frmCaja::buildHeader() {
  addHeader(wxString::FromUTF8("Cierre de Caja"));
  lbTitulo->SetFont(look::font(16, false).MakeItalic());
  monitor::setLabelText(*lbTitulo, lbTitulo->GetLabel());
  // Only the position of kTitlePlace is used; its size is 0.
  lbTitulo->Move(monitor::pixelsOf(kTitlePlace).GetPosition());
  monitor::placeInTwips(*btnLogo, kLogoPlace);
}

void frmCaja::buildGrid() {
  lbGrdQZ_ = controls().add(monitor::newLabel(this, "LISTADO DE MOVIMIENTOS",
                                              wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 12, true,
                                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
                            "lbGrdQZ");
  lbGrdQZ_->SetBackgroundColour(kGridLabel);
  grdQZ_ = controls().add(new wxGrid(this, wxID_ANY), "grdQZ");
  grdQZ_->SetRowLabelSize(0);
  grdQZ_->EnableEditing(false);
  grdQZ_->EnableDragRowSize(false);
  grdQZ_->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
  monitor::keepScrollBarsInSight(*grdQZ_);
}

void frmCaja::buildPanel() {
  const CashBoxCaptions design;
  for (const PanelRow& row : kPanelRows) {
    // CONTENIDO QZ has no member in CashBoxCaptions, so its caption is written here.
    const std::string text = row.text ? design.*row.text : std::string("CONTENIDO QZ");
    wxStaticText* caption =
        controls().add(monitor::newLabel(this, wxString::FromUTF8(text), kCaption, kPanelPoints), row.caption);
    // Captions start at the left edge; Form_Resize moves them across to the captions' column.
    caption->Move(0, monitor::pixelsDown(row.top));
    wxStaticText* amount = controls().add(
        monitor::newLabel(this, "0,00", kAmount, kPanelPoints, true, wxALIGN_RIGHT | wxST_NO_AUTORESIZE), row.amount);
    // Width 0 for now: Form_Resize sets each amount's left and width, and only its top and height
    // are kept from here.
    monitor::placeInTwips(*amount, {0, row.top, 0, kPanelRowHeight});
  }
  const auto contentCaption = [this](const char* name, const char* text, int top) {
    wxStaticText* caption =
        controls().add(monitor::newLabel(this, wxString::FromUTF8(text), kCaption, kContentPoints), name);
    caption->Move(0, monitor::pixelsDown(top));
  };
  // Billetes and Monedas share one top; Form_Resize gives each its own left.
  contentCaption("lblBilletes", "Billetes", kContentCaptionsTop);
  contentCaption("lblMonedas", "Monedas", kContentCaptionsTop);
  const auto contentAmount = [this](const char* name, int top) {
    wxStaticText* amount = controls().add(
        monitor::newLabel(this, "0,00", kContentAmount, kContentPoints, true, wxALIGN_RIGHT | wxST_NO_AUTORESIZE),
        name);
    monitor::placeInTwips(*amount, {0, top, 0, kContentRowHeight});
  };
  for (const PanelRow& row : kContentRows) {
    contentCaption(row.caption, (design.*row.text).c_str(), row.top);
    contentAmount(row.amount, row.top);
    contentAmount(row.coins, row.top);
  }
}

void frmCaja::buildButtons() {
  framePie_ = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie_->SetBackgroundColour(kHeader);
  // A default CashBoxLayoutInput supplies each button's initial size, and measuredLayoutInput
  // later reads those sizes back.
  const CashBoxLayoutInput design;
  for (int index = 0; index < boton::kCount; ++index) {
    const ButtonDesign& look = kButtons[index];
    ZezurEvIveza* button = addButton(framePie_, wxString::FromUTF8(look.caption), "boton", index);
    if (look.picture) button->SetPicture(monitor::tessivanePicture(look.picture));
    button->SetSize(monitor::pixelsOf(
        monitor::TwipSize{design.buttonWidths[static_cast<std::size_t>(index)], design.buttonHeight}));
    // The index is captured by value, so each button reports its own.
    button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { onBoton(index); });
    boton_[static_cast<std::size_t>(index)] = button;
  }
}

// The amounts to the right, the texts to the left, every cell centred in its height; a text its
// column cuts short ends in "…".
void frmCaja::alignColumns() {
  const MovementGrid& texts = cashBox_.grid();
  const std::vector<int> figures = figureColumns(cashBoxColumns());
  for (int column = 0; column < texts.columnCount(); ++column) {
    auto* attribute = new wxGridCellAttr;
    // Only Right alignment goes right; every other alignment, Centre included, is drawn left.
    attribute->SetAlignment(texts.alignment(column) == CellAlignment::Right ? wxALIGN_RIGHT : wxALIGN_LEFT,
                            wxALIGN_CENTRE);
    // Figure columns get no renderer and keep the grid's default drawing.
    if (wxGridCellRenderer* renderer = monitor::newTextRenderer(*table_, figures, column)) {
      attribute->SetRenderer(renderer);
    }
    grdQZ_->SetColAttr(column, attribute);
  }
}

// Looks a label up by the name it was registered under in buildPanel or buildGrid.
wxStaticText* frmCaja::label(const char* name) const { return controls().get<wxStaticText>(name); }

std::int16_t frmCaja::Desconnectar() {
  const std::int16_t result = cashBox_.desconnectar();
  // The state is shown again after disconnecting, whatever the result.
  showState();
  return result;
}

void frmCaja::recargar() {
  monitor::guarded([this] { cashBox_.recargar(); });
  showState();
}

void frmCaja::setAmount(const char* name, std::optional<std::int64_t> amount) {
  // An empty optional blanks the label.
  label(name)->SetLabel(amount ? wxString::FromUTF8(GlobalVars::FormatoImporte(*amount)) : wxString());
}

void frmCaja::showState() {
  table_->show(cashBox_.grid());
  const PeriodMovements& period = cashBox_.period();
  setAmount("lbCobros", period.totals.cobros);
  setAmount("lbAbonos", period.totals.abonos);
  setAmount("lbPagos", period.totals.pagos);
  setAmount("lbIngresos", period.totals.ingresos);
  setAmount("lbSaldoFinal", period.saldoFinal);
  const MachineBalances& balances = cashBox_.balances();
  setAmount("lbContenido", balances.contenido());
  setAmount("lbCambioMonedas", balances.cambioMonedas);
  setAmount("lbCambioBilletes", balances.cambioBilletes);
  setAmount("lbCBMonedas", balances.cbMonedas);
  setAmount("lbCBBilletes", balances.cbBilletes);
  const std::int64_t quebranto = cashBox_.quebranto();
  // A zero quebranto blanks its amount and hides its caption, which widest then leaves out of the
  // caption width.
  setAmount("lbQuebranto", quebranto != 0 ? std::optional(quebranto) : std::nullopt);
  label("lblQuebranto")->Show(quebranto != 0);
  const std::optional<ClosingResult>& closing = cashBox_.lastClosing();
  setAmount("lbSaldoCierre", closing ? std::optional(closing->importeCierre) : std::nullopt);
  // Each button's enabled state comes from the cash box for its index.
  for (int index = 0; index < boton::kCount; ++index) boton(index)->Enable(cashBox_.enabled(index));
  // Measured only after every label has its new text, then laid out with those measures.
  measured_ = measuredLayoutInput();
  Form_Resize();
}

// Measured once a state is shown: the texts change only with it, and the window lays itself out
// at every change of its size.
CashBoxLayoutInput frmCaja::measuredLayoutInput() const {
  CashBoxLayoutInput input;
  for (int index = 0; index < boton::kCount; ++index) {
    // The widths are read back from the buttons as they stand, not from the design.
    input.buttonWidths[static_cast<std::size_t>(index)] = monitor::twipsOf(boton(index)->GetSize()).width;
  }
  input.buttonHeight = monitor::twipsOf(boton(0)->GetSize()).height;
  // One drawing context for every label: making one costs more than measuring a text on it.
  wxClientDC dc(label("lblMonedas"));
  input.lblMonedasWidth = twipsWide(dc, *label("lblMonedas"));
  input.lblBilletesWidth = twipsWide(dc, *label("lblBilletes"));
  input.scrollBarWidth = static_cast<int>(std::lround(modTessivane::FactorPantalla()));
  // Any nonzero value in the configuration turns the column on.
  input.colVendedor = GlobalVars::configuracio().qzColVendedor != 0;
  input.colTerminal = GlobalVars::configuracio().qzColTerminal != 0;
  input.panel = panelNeeds(dc, *this);
  input.columnNeeds = table_->columnNeeds();
  return input;
}

void frmCaja::Form_Resize() {
  CashBoxLayoutInput input = measured_;
  // Only the inner size changes from one resize to the next; everything else comes from the last
  // measurement.
  input.inner = monitor::twipsOf(GetClientSize());
  const CashBoxLayout layout = layOutCashBox(input);
  monitor::placeInTwips(*frameCab, layout.frameCab);
  monitor::placeInTwips(*btnClose, layout.btnClose);
  monitor::placeInTwips(*framePie_, layout.framePie);
  for (int index = 0; index < boton::kCount; ++index) {
    monitor::placeInTwips(*boton(index), layout.boton[static_cast<std::size_t>(index)]);
  }
  // Every caption of both tables moves to one left.
  for (const auto& rows : {std::span<const PanelRow>(kPanelRows), std::span<const PanelRow>(kContentRows)}) {
    for (const PanelRow& row : rows) moveLeft(*label(row.caption), layout.captionsLeft);
  }
  for (const PanelRow& row : kAmountColumnRows) placeAcross(*label(row.amount), layout.amountsLeft, layout.amountsWidth);
  placeAcross(*label(kContenidoRow.amount), layout.lbContenidoLeft, layout.lbContenidoWidth);
  placeAcross(*label(kSaldoCierreRow.amount), layout.lbSaldoCierreLeft, layout.lbSaldoCierreWidth);
  for (const PanelRow& row : kContentRows) {
    placeAcross(*label(row.amount), layout.billetesLeft, layout.billetesWidth);
    placeAcross(*label(row.coins), layout.monedasLeft, layout.monedasWidth);
  }
  moveLeft(*label("lblMonedas"), layout.lblMonedasLeft);
  moveLeft(*label("lblBilletes"), layout.lblBilletesLeft);
  monitor::placeInTwips(*lbGrdQZ_, layout.lbGrdQZ);
  monitor::placeInTwips(*grdQZ_, layout.grdQZ);
  // Column widths are reapplied at each resize because they depend on the grid's width.
  monitor::setColumnWidths(*grdQZ_, layout.columnWidths);
  Refresh();
}

void frmCaja::onBoton(int index) {
  // The history reaches no machine: what waits to be settled goes on beneath it.
  if (index == boton::kHistorico) {
    // The history opens only when the gate is not busy, and it takes no pass.
    if (!machineGate().busy()) monitor::mostrarHistorial(this);
    return;
  }
  // Every other button needs a pass; without one the click does nothing. The pass is held until
  // onBoton returns.
  const MachineGate::Pass pass = machineGate().enter();
  if (!pass) return;
  monitor::guarded([this, index] {
    switch (index) {
      case boton::kCerrar:
        // Close, print and export return without showState. The closings, the control, the
        // emptyings and the configuration break out to showState to show what they changed.
        hide(wxID_OK);
        return;
      case boton::kImprimir:
        imprimir();
        return;
      case boton::kCierreNiveles:
        cashBox_.cerrar(CashBox::Closing::OptimalLevels);
        break;
      case boton::kCierreValor:
        cashBox_.cerrar(CashBox::Closing::ByValue);
        break;
      case boton::kControl:
        cashBox_.controlCaja();
        break;
      case boton::kVaciarMonedas:
        cashBox_.vaciar(CashBox::Drawer::Coins);
        break;
      case boton::kVaciarBilletes:
        cashBox_.vaciar(CashBox::Drawer::Notes);
        break;
      case boton::kConfiguracion:
        cashBox_.configuracion();
        break;
      case boton::kExportar:
        exportar();
        return;
    }
    showState();
  });
}

void frmCaja::imprimir() {
  const auto choice = static_cast<CashBoxPrintChoice>(monitor::elegirImpresion(this));
  // On Nothing no print job is started.
  if (choice == CashBoxPrintChoice::Nothing) return;
  std::unique_ptr<monitor::PrintJob> job = monitor::startPrintJob("Caja");
  // Without a job nothing is printed.
  if (!job) return;
  CashBoxCaptions captions;
  for (const auto& rows : {std::span<const PanelRow>(kPanelRows), std::span<const PanelRow>(kContentRows)}) {
    for (const PanelRow& row : rows) {
      // The captions are taken as the labels show them now. CONTENIDO QZ has no member in
      // CashBoxCaptions, so it is skipped.
      if (row.text) captions.*row.text = label(row.caption)->GetLabel().utf8_string();
    }
  }
  printCashBox(*job, choice, cashBox_.grid(), cashBox_, captions, monitor::now());
}

void frmCaja::exportar() { modQZ::ExportarCSV(cashBox_.grid(), "Caja"); }

std::optional<std::int64_t> frmCaja::pedirImporte(const std::string& title, const std::string& prompt,
                                                  std::int64_t start) {
  const ImportePedido pedido = PedirImporte(this, title, prompt, start, false);
  // A cancelled prompt gives an empty optional; otherwise the entered amount is returned.
  if (pedido.cancelado) return std::nullopt;
  return pedido.importe;
}

namespace monitor {

void abrirCaja(wxWindow* owner) {
  std::unique_ptr<frmCaja> caja;
  {
    // Its load reads the machine's balances; its buttons pass the gate each on their own.
    const MachineGate::Pass loading = machineGate().enter();
    if (!loading) return;
    // The pass covers only the window's construction and is released before ShowModal, so each
    // button can take its own.
    caja = std::make_unique<frmCaja>(owner);
  }
  caja->ShowModal();
}

void CashBoxLauncher::MostrarModal() { abrirCaja(activeOwner()); }

void CashBoxLauncher::Recargar() {
  // Nothing is reloaded unless a cash-box window is open.
  if (frmCaja* caja = frmCaja::shown()) caja->recargar();
}

}  // namespace monitor
