#include "monitor/queue/window/frmTessivane.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/CashBoxWindow.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/RegistersWindow.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/CutCellText.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/MessageTurn.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmBotonAcceso.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmCfgMonitor.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/EarlierGroupChange.h"
#include "monitor/queue/EarlierMoneyKept.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/QueueCancel.h"
#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/SettingsChanges.h"
#include "monitor/word/PersonsWord.h"
#include "monitor/queue/printing/Printing.h"
#include "monitor/queue/window/QueueCellPicture.h"
#include "monitor/queue/window/QueueFileWatch.h"
#include "monitor/queue/window/QueueGridTable.h"
#include "platform/Launch.h"

namespace {

constexpr int kRowHeight = 450;  // twips
constexpr int kQueuePassMs = 1;      // passes follow each other as fast as the event loop allows
constexpr int kQueueRestMs = 1000;   // at rest, for what neither the watch nor a status update tells
constexpr int kCloseAfterMessagesCheckMs = 100;
constexpr int kSettlementTickMs = 500;  // a settlement that waits is tried this soon after it is due
// The queue processor and the order server wait on the window's thread while it measures.
constexpr std::chrono::milliseconds kMeasuringSlice{2};
const wxColour kOrange(255, 190, 0);
const wxColour kGreen(145, 207, 77);

std::string text(std::int64_t number) { return std::to_string(number); }

struct FooterButton {
  int index;
  const char* caption;
};

// The footer's buttons with their designed captions; "¬" breaks a caption's line.
constexpr FooterButton kFooterButtons[] = {
    {0, "Registro"},       {1, "Caja"},          {2, "Dar Cambio"},       {3, "Añadir Cambio"},
    {4, "Pago"},           {5, "Incidencias"},   {8, "Cobro¬Manual"},     {9, "Agrupar¬cobros"},
    {10, "Contraseña"},    {12, "Configurar"},
};

wxString wx(const std::string& utf8) { return wxString::FromUTF8(utf8); }

// A window too small for the arrangement leaves a control whose size would be negative where it was.
void place(wxWindow* control, const monitor::TwipRect& rect) {
  if (control && rect.width >= 0 && rect.height >= 0) monitor::placeInTwips(*control, rect);
}

}  // namespace

frmTessivane::frmTessivane(WorkingMode& mode)
    : wxFrame(nullptr, wxID_ANY, wx(ModIdi::TituloVentana()), wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      mode_(mode),
      controls_(*this, {"frmTessivane", monitor::WindowConventions::Translation::OnLoad, false, {"frameCab"}}),
      processor_(*this, mode),
      operations_(machineObject(), [this] { return IntentarReconnectar(); }, mode),
      requests_([this](const std::string& title, const std::string& prompt) { return pedirConcepto(title, prompt); }),
      connection_([this](bool conectado) { conectado_ = conectado; }),
      scansIntoABox_(modalDialogs_, [] { return GlobalVars::configuracio().EAN != 0; }) {
  sizes_.scrollBar = static_cast<int>(modTessivane::FactorPantalla());
  SetBackgroundColour(look::background());
  build();
  fitToScreen();
  controls_.loaded();
  statusText_ = lbEstado_->GetLabelText();  // as translated
  modeStatus_ = statusText_;
  measureCounter();
  installService<MainWindowServices>(this);
  installService<monitor::OpenModalDialogs>(&modalDialogs_);
  timerCola_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timerCola_Timer(); });
  timerParpadeo_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onBlink(); });
  timerMaximitzat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { recienMaximizado_ = false; });
  esperaCodigo_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TextIni_->Clear(); });
  timerLiquidacion_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timerLiquidacion_Timer(); });
  cierreTrasMensajes_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (mensajesPendientes()) return;
    cierreTrasMensajes_.Stop();
    Close(true);
  });
  // Right after the maximising double-click the caption does not move the window.
  controls_.holdDragWhile([this] { return recienMaximizado_; });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    layOut();
    event.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &frmTessivane::onKey, this);
  Bind(wxEVT_IDLE, &frmTessivane::measureQueue, this);
  // The barcode field takes the focus back at the next pass, even from a resting queue.
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
    wakeQueue();
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &frmTessivane::onClose, this);
}

frmTessivane::~frmTessivane() {
  timerCola_.Stop();
  timerParpadeo_.Stop();
  timerMaximitzat_.Stop();
  esperaCodigo_.Stop();
  cierreTrasMensajes_.Stop();
  timerLiquidacion_.Stop();
  if (botonAcceso_) botonAcceso_->Destroy();
  if (installedService<MainWindowServices>() == this) installService<MainWindowServices>(nullptr);
  if (installedService<monitor::OpenModalDialogs>() == &modalDialogs_) {
    installService<monitor::OpenModalDialogs>(nullptr);
  }
}

ZezurEvIveza* frmTessivane::addButton(wxWindow* parent, const char* name, int index, const wxString& caption) {
  auto* button = controls_.add(new ZezurEvIveza(parent, caption), name, index);
  return button;
}

void frmTessivane::build() {
  buildCaption();
  buildStatus();
  buildGrid();
  buildFooter();
  TextIni_ = controls_.add(monitor::newTextBox(frameCab_, wxTE_PROCESS_ENTER), "TextIni");
  TextIni_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { TextIni_Enter(); });
}

void frmTessivane::buildCaption() {
  frameCab_ = controls_.add(new wxPanel(this), "frameCab");
  frameCab_->SetBackgroundColour(look::header());
  boton_[7] = addButton(frameCab_, "boton", 7, "Conectar");
  boton_[6] = addButton(frameCab_, "boton", 6, "Desconectar");
  btnLogo_ = addButton(frameCab_, "btnLogo", 0, "");
  btnLogo_->SetPicture(monitor::tessivanePicture("TQLOGO"));
  btnLogo_->SetFlat(true);
  controls_.dragBy(*btnLogo_);
  lbVer_ = controls_.add(monitor::newLabel(frameCab_, "", look::label(), 10, true), "lbVer");
  const char* const pictures[] = {"TQMINIMIZAR", "TQCERRAR", "TQMANUAL"};
  for (int index = 0; index < 3; ++index) {
    btnW_[index] = addButton(frameCab_, "btnW", index, "");
    btnW_[index]->SetPicture(monitor::tessivanePicture(pictures[index]));
    btnW_[index]->SetFlat(true);
    btnW_[index]->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
      if (index == 1) {
        btnCerrar_Click();
      } else if (index == 0) {
        if (machineGate().busy()) return;
        Iconize(true);
        Desbloquear();
      } else {
        abrirManuales();
      }
    });
  }
  for (const int index : {6, 7}) {
    boton_[index]->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { boton_Click(index); });
  }
  frameCab_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { onCaptionDoubleClick(); });
}

void frmTessivane::buildStatus() {
  frmEstado_ = controls_.add(new wxPanel(this), "frmEstado");
  frmEstado_->SetBackgroundColour(look::background());
  const wxColour colours[] = {{0, 255, 0}, {255, 128, 0}, {255, 0, 0}};
  const char* const names[] = {"ShapeOK", "ShapeAlert", "ShapeCritico"};
  for (std::size_t index = 0; index < lights_.size(); ++index) {
    lights_[index] = controls_.add(new wxPanel(frmEstado_), names[index]);
    lights_[index]->SetBackgroundColour(colours[index]);
  }
  const char* const modes[] = {"Automático", "Manual", "Semiautomático"};
  for (int index = 0; index < 3; ++index) {
    btnModo_[index] = addButton(frmEstado_, "btnModo", index, wx(modes[index]));
    btnModo_[index]->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
      if (machineGate().busy()) return;
      monitor::guarded([&] { processor_.btnModo_Click(index); });
    });
  }
  lbContador_ = controls_.add(monitor::newLabel(frmEstado_, "Comprobando operaciones pendientes...", kOrange, 10, true,
                                                wxST_NO_AUTORESIZE),
                              "lbContador");
  lbEstado_ = controls_.add(
      monitor::newLabel(frmEstado_, "Inicializando...", kOrange, 10, true, wxST_NO_AUTORESIZE | wxALIGN_RIGHT),
      "lbEstado");
}

void frmTessivane::buildFooter() {
  framePie_ = controls_.add(new wxPanel(this), "framePie");
  framePie_->SetBackgroundColour(look::header());
  for (const FooterButton& button : kFooterButtons) {
    boton_[button.index] = addButton(framePie_, "boton", button.index, wx(button.caption));
    boton_[button.index]->Bind(wxEVT_BUTTON, [this, index = button.index](wxCommandEvent&) { boton_Click(index); });
  }
}

void frmTessivane::buildGrid() {
  grdQZ_ = controls_.add(new wxGrid(this, wxID_ANY), "grdQZ");
  queueTable_ = new QueueGridTable();
  grdQZ_->SetTable(queueTable_, true);
  grdQZ_->HideRowLabels();
  grdQZ_->EnableEditing(false);
  grdQZ_->EnableDragColSize(false);
  grdQZ_->EnableDragRowSize(false);
  grdQZ_->EnableGridLines(true);
  grdQZ_->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
  grdQZ_->SetDefaultRowSize(monitor::pixelsDown(kRowHeight), true);
  grdQZ_->SetColLabelSize(monitor::pixelsDown(kRowHeight));
  grdQZ_->SetScrollLineY(monitor::pixelsDown(kRowHeight));
  grdQZ_->SetDefaultCellFont(look::font(10));
  // No text spills into the next cell: drawing a cell need not measure its neighbours' texts.
  grdQZ_->SetDefaultCellOverflow(false);
  grdQZ_->SetLabelFont(look::font(10, true));
  grdQZ_->SetDefaultCellBackgroundColour(look::background());
  grdQZ_->SetDefaultCellTextColour(look::label());
  grdQZ_->SetLabelBackgroundColour(look::header());
  grdQZ_->SetLabelTextColour(look::title());
  grdQZ_->SetGridLineColour(look::border());
  grdQZ_->SetSelectionBackground(look::buttonFace());
  grdQZ_->SetSelectionForeground(look::buttonCaption());
  grdQZ_->SetCellHighlightPenWidth(0);
  grdQZ_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
    grdQZ_Click(event.GetRow() + 1, event.GetCol());
  });
  grdQZ_->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
    event.Skip();
    CallAfter([this] { ActualizarEstado(true); });
  });
  CutCellText::showCutTextsAsTips(*grdQZ_, *queueTable_);
  // The grid reacts to clicks but never keeps the keyboard, which belongs to the barcode field.
  grdQZ_->GetGridWindow()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    CallAfter([this] { grdQZ_->Navigate(); });
  });
  pctScrollBar_ = controls_.add(new wxPanel(this), "pctScrollBar");
  pctScrollBar_->SetBackgroundColour(look::header());
  btnArriba_ = addButton(pctScrollBar_, "btnArriba", 0, "");
  btnArriba_->SetPicture(monitor::tessivanePicture("TQARRIBA"));
  btnAbajo_ = addButton(pctScrollBar_, "btnAbajo", 0, "");
  btnAbajo_->SetPicture(monitor::tessivanePicture("TQABAJO"));
  btnArriba_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    setTopRow(queueGrid::pageUp(topRow(), filasPagina_));
    ActualizarEstado(true);
  });
  btnAbajo_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    setTopRow(queueGrid::pageDown(topRow(), filasPagina_, filasGrid()));
    ActualizarEstado(true);
  });
  ConfigurarGrid();
}

void frmTessivane::ConfigurarGrid() {
  const wxGridUpdateLocker noRedraw(grdQZ_);
  for (int column = 0; column < queueGrid::kColumns; ++column) {
    grdQZ_->SetColLabelValue(column, wx(queueGrid::headerText(column)));
    auto* attribute = new wxGridCellAttr();
    const queueGrid::Alignment alignment = queueGrid::alignment(column);
    attribute->SetAlignment(alignment == queueGrid::Alignment::Left     ? wxALIGN_LEFT
                            : alignment == queueGrid::Alignment::Centre ? wxALIGN_CENTRE
                                                                        : wxALIGN_RIGHT,
                            wxALIGN_CENTRE);
    if (column == queueGrid::kCancelColumn || column == queueGrid::kSendColumn) {
      attribute->SetRenderer(new QueueCellPicture(column == queueGrid::kCancelColumn));
    }
    // A text its column cuts short ends in "…"; a figure is never cut (its column is as wide
    // as it, or hidden).
    if (queueGrid::showsText(column) && !queueGrid::showsFigure(column)) {
      attribute->SetRenderer(new CutCellText(*queueTable_, QueueGridTable::kTextMargin));
    }
    grdQZ_->SetColAttr(column, attribute);
  }
  grdQZ_->SetColSize(queueGrid::kIdColumn, 0);
}

// A shop PC's screen may be smaller than the design: the window then takes the work area's size
// on that side, and the layout places the controls within it.
void frmTessivane::fitToScreen() {
  SetSize(monitor::mainWindowOnScreen(monitor::pixelsOf(monitor::kMainWindowDesign), monitor::workAreaOf(*this)));
}

// Placing the controls measures the status text and moves the grid's columns, which the toolkit
// then paints anew: a charge that changes no text's size places nothing.
void frmTessivane::layOut() {
  if (IsIconized() || !frameCab_) return;
  LayoutInputs inputs{GetClientSize(), sizes_.counter.width, statusText_, columnNeeds_};
  if (inputs == laidOutFor_) return;
  laidOutFor_ = std::move(inputs);
  const monitor::MainWindowLayout layout =
      monitor::layOutMainWindow(monitor::twipsOf(laidOutFor_->client), sizes_);
  place(frameCab_, layout.frameCab);
  place(boton_[7], layout.conectar);
  place(boton_[6], layout.desconectar);
  place(btnLogo_, layout.btnLogo);
  place(lbVer_, layout.lbVer);
  for (std::size_t index = 0; index < btnW_.size(); ++index) place(btnW_[index], layout.btnW[index]);
  place(TextIni_, layout.TextIni);
  place(frmEstado_, layout.frmEstado);
  for (wxPanel* light : lights_) place(light, layout.light);
  for (std::size_t index = 0; index < btnModo_.size(); ++index) place(btnModo_[index], layout.btnModo[index]);
  place(lbContador_, layout.lbContador);
  placeStatusLine(layout.statusRoom);
  place(framePie_, layout.framePie);
  for (const auto& [index, rect] : layout.footer) place(boton_[static_cast<std::size_t>(index)], rect);
  AjustarGrid(layout);
  ++layoutsDone_;
}

void frmTessivane::layOutAnew() {
  laidOutFor_.reset();
  layOut();
}

// The status line's room begins where the counter's text ends. Its texts differ in their digits
// from one charge to the next: each shape is measured once.
void frmTessivane::measureCounter() {
  if (!counterWidths_) {
    counterWidths_.emplace(monitor::shapesMeasuredBy([this](const std::string& text) {
      return monitor::twipsOf(monitor::textSizeOf(*lbContador_, wx(text))).width;
    }));
  }
  sizes_.counter.width = counterWidths_->width(lbContador_->GetLabelText().ToStdString(wxConvUTF8));
}

// A status text longer than its room wraps onto more lines rather than run under the counter.
void frmTessivane::placeStatusLine(const monitor::TwipRect& room) {
  lbEstado_->SetLabelText(statusText_);
  if (room.width > 0) lbEstado_->Wrap(monitor::pixelsAcross(room.width));
  place(lbEstado_, monitor::statusLine(room, monitor::twipsOf(monitor::textSizeOf(*lbEstado_))));
}

void frmTessivane::AjustarGrid(const monitor::MainWindowLayout& layout) {
  const wxGridUpdateLocker noRedraw(grdQZ_);
  monitor::placeInTwips(*grdQZ_, {layout.grid.left, layout.grid.top, std::max(0, layout.grid.width),
                                  std::max(0, layout.grid.height)});
  if (layout.grid.width <= 0) return;
  monitor::placeInTwips(*pctScrollBar_, layout.scrollStrip);
  pctScrollBar_->Raise();
  monitor::placeInTwips(*btnArriba_, layout.btnArriba);
  monitor::placeInTwips(*btnAbajo_, layout.btnAbajo);
  monitor::setColumnWidths(
      *grdQZ_, queueGrid::columnWidths(layout.grid.width, sizes_.scrollBar, GlobalVars::configuracio(), columnNeeds_));
  filasPagina_ = queueGrid::filasPagina(layout.grid.height, kRowHeight);
}

// ---- start-up -------------------------------------------------------------------------

std::filesystem::path frmTessivane::FicheroIni() const { return rutaConfiguracion(); }

// Without a settings file the settings window opens first; closed without saving, the program
// cannot run.
bool frmTessivane::primerUso() {
  if (modQZ::ExisteFichero(FicheroIni())) return true;
  modQZ::Mensaje(ModIdi::TextoComun("iniciando", "Iniciando..."),
                 ModIdi::TextoComun("primerUso", "Configura la aplicación para su primer uso"), 0);
  const SettingsLoad load = AplicarConfiguracion();
  if (load == SettingsLoad::Loaded) return true;
  if (load == SettingsLoad::Missing) {
    modQZ::Mensaje(ModIdi::TextoComun("errorDeConfiguracion", "Error de configuración"),
                   ModIdi::TextoComun("errorDeConfiguracion",
                                      "No se han encontrado los datos de configuración de Tessivane"),
                   0);
  }
  return false;
}

// Why the order server cannot listen, logged; nothing when it listens or is switched off.
std::optional<std::string> frmTessivane::abrirServidor() {
  std::string error;
  if (server_->AbrirFast(&error)) return std::nullopt;
  modQZ::EscribirLog("ZEVIVE_ERROR: " + error);
  return error;
}

bool frmTessivane::Cargar() {
  recienMaximizado_ = false;
  Mod_ICO_32bpp::PonerIcono(*this, "ICOQZCON", true);
  server_ = std::make_unique<OrderServer>(store_);
  if (!primerUso()) return false;
  Configuracio& settings = GlobalVars::configuracio();
  monitor::guarded([] {
    // What the settlement tells (change a call kept, owed to its customer) shows once the window
    // is up.
    const std::shared_ptr<void> told = modQZ::MensajesTrasRegistro();
    modTessivane::settleInterruptedCalls();
  });
  // A database busy now leaves the change it owes unplaced, unowed and unlisted until the next
  // start; nothing waits on it.
  try {
    modTessivane::placeEarlierGroupChange();
    modTessivane::oweEarlierMoneyKept();
    modTessivane::listUntoldChangeOwed();
  } catch (const DatabaseError& error) {
    modQZ::EscribirLog("CAMBIO_DEBIDO_SIN_INCIDENCIA_ERROR_" + std::to_string(error.code()) + " - " +
                       error.description());
  }
  try {
    store_.Inicialitza();
  } catch (const DatabaseError& error) {
    avisarFalloDeInicio(tituloErrorDeInicio(), modQZ::textoError(error));
    return false;
  }
  // Tills that cannot reach the monitor would wait on orders it never takes: the start ends.
  if (const std::optional<std::string> error = abrirServidor()) {
    avisarFalloDeInicio(tituloErrorDeInicio(), *error);
    return false;
  }
  connector_.IniciarConector(settings);
  mode_.started();
  conectado_ = false;
  agrupando_ = false;
  MostrarConexion(false);
  Bloquear();
  monitor::setLabelText(*lbVer_, "Monitor v" + wx(monitor::versionText()));
  layOutAnew();  // the version's label took its text's size
  Show();
  {
    const MachineGate::Pass pass = machineGate().enter();
    try {
      Conectar();
    } catch (const std::exception& error) {
      modQZ::EscribirLog(">>> Error Morvantile: " + std::string(error.what()));
    }
    MostrarNivel();
  }
  CargarCola();
  ActualizarEstado(true);
  MostrarConexion(conectado_);
  modQZ::LimpiarLogs();
  if (settings.qzMinimizado == 1 && filasGrid() == 1) Iconize(true);
  mostrarBotonAcceso(settings.qzBotonAcceso == 1);
  Desbloquear();
  timerLiquidacion_.Start(kSettlementTickMs);
  return true;
}

void frmTessivane::mostrarBotonAcceso(bool show) {
  if (show && !botonAcceso_) {
    botonAcceso_ = new frmBotonAcceso();
    botonAcceso_->Show();
    modQZ::SiempreEncima(wxWeakRef<wxTopLevelWindow>(botonAcceso_.get()), true);
  } else if (!show && botonAcceso_) {
    botonAcceso_->Destroy();
  }
}

// ---- connection -----------------------------------------------------------------------

void frmTessivane::Conectar() {
  boton_[7]->Enable(false);
  connection_.connect(GlobalVars::configuracio().qzIP);
  boton_[7]->Enable(true);
  MostrarConexion(conectado_);
}

void frmTessivane::Desconectar() {
  if (agrupando_) {
    modQZ::Mensaje(ModIdi::TextoComun("conflictoOperacion", "Conflicto de operaciones"),
                   ModIdi::TextoComun("problemaAgrupacion", "Esta agrupando pagos, finalize la operacion primero"), 0);
    return;
  }
  connection_.disconnect();
  MostrarConexion(false);
}

bool frmTessivane::IntentarReconnectar() {
  // The link is lost: the machine cannot be read for the exit balance, and trying would only
  // tell the cashier so before the reconnection.
  conectado_ = false;
  connection_.disconnect();
  MostrarConexion(false);
  Conectar();
  if (!conectado_) MostrarConexion(false);
  return conectado_;
}

// ---- settings -------------------------------------------------------------------------

SettingsLoad frmTessivane::AplicarConfiguracion() {
  Configuracio& settings = GlobalVars::configuracio();
  const KeptSettings kept = KeptSettings::of(settings);
  monitor::configurarMonitor(this);
  const SettingsLoad load = cargarConfiguracion();
  GlobalVars::rereadMonetaryConventions();
  mode_.settingsApplied(settings.qzModo);
  const SettingsActions actions = settingsActions(kept, settings);
  if (actions.reconnect) {
    const MachineGate::Pass pass = machineGate().enter();
    if (conectado_) Desconectar();
    Conectar();
  }
  if (actions.reopenListener && server_) {
    if (const std::optional<std::string> error = abrirServidor()) modQZ::Mensaje(tituloErrorDeInicio(), *error, 0);
  }
  if (actions.restartConnector) {
    connector_.CerrarConector(kept.pathConector);
    connector_.IniciarConector(settings);
  }
  // A column brought into sight has its texts measured; one taken out of it, none.
  if (actions.relayoutGrid) {
    laidOutFor_.reset();
    mostrarFilas(topRow());
  }
  mostrarBotonAcceso(actions.showAccessButton);
  MostrarConexion(conectado_);
  ActualizarEstado(true);
  return load;
}

std::shared_ptr<void> frmTessivane::machineWaitGuard() {
  // Ended last to first: the messages kept, the windows back on, then an answer given.
  struct Guards {
    std::shared_ptr<void> answer;
    std::shared_ptr<void> windows;
    std::shared_ptr<void> messages;
  };
  std::shared_ptr<void> messages = monitor::MessageTurn::hold();
  auto* window = dynamic_cast<frmTessivane*>(installedService<MainWindowServices>());
  // The toolkit leaves the windows beneath a modal dialog on (the dialog holds the input): while
  // one is shown, the wait turns every window off, as beneath a window that is off, but a
  // message in front, whose answer ends it after the wait.
  if (!window || !window->IsShown() || !window->IsEnabled() || window->modalDialogs_.any()) {
    auto* front = dynamic_cast<monitor::TessivaneDialog*>(window ? window->modalDialogs_.innermost() : nullptr);
    if (!front || !front->answeredDuringAWait()) {
      return std::make_shared<Guards>(Guards{nullptr, monitor::allWindowsOff(), std::move(messages)});
    }
    return std::make_shared<Guards>(Guards{front->waitInside(), monitor::allWindowsOff(front), std::move(messages)});
  }
  auto guards = std::make_shared<Guards>(
      Guards{nullptr, monitor::allWindowsOffBut(*window, {window->TextIni_, window->btnW_[1]}), std::move(messages)});
  // A reader types where the keyboard is, wherever the cashier's last click left it.
  if (window->IsActive()) window->TextIni_->SetFocus();
  return guards;
}

void frmTessivane::recuperarTrasFallo() {
  mode_.unexpectedFailure();
  // An operation still running (the failure came from a handler during its wait) resumes the
  // window and clears the flag itself when it ends.
  if (!machineGate().busy()) {
    modQZ::ConexionBD().rollbackIfOpen();
    GlobalVars::seguretat().ZEVive = false;
    modQZ::MarcarActivo(false);
    Desbloquear();
  }
  MostrarConexion(conectado_);
  ActualizarEstado(false);
}

// ---- the queue processor's window -------------------------------------------------------

void frmTessivane::Bloquear() {
  bloqueada_ = true;
  timerCola_.Stop();
  if (framePie_->IsEnabled()) framePie_->Enable(false);
  if (grdQZ_->IsEnabled()) grdQZ_->Enable(false);
  if (botonAcceso_) modQZ::SiempreEncima(wxWeakRef<wxTopLevelWindow>(botonAcceso_.get()), false);
}

void frmTessivane::Desbloquear() {
  if (agrupando_) {
    mostrarSeleccion();
    return;
  }
  bloqueada_ = false;
  wakeQueue();
  framePie_->Enable(true);
  grdQZ_->Enable(true);
  if (botonAcceso_) modQZ::SiempreEncima(wxWeakRef<wxTopLevelWindow>(botonAcceso_.get()), true);
}

void frmTessivane::PonerEncima() {
  if (!IsIconized()) return;
  maximizar();
  Raise();
  if (botonAcceso_) modQZ::SiempreEncima(wxWeakRef<wxTopLevelWindow>(botonAcceso_.get()), true);
}

void frmTessivane::maximizar() {
  Iconize(false);
  Maximize(true);
  Show();
}

void frmTessivane::timerCola_Timer() {
  monitor::guarded([this] { processor_.ProcesarCola(); });
  if (!fileWatch_ || !fileWatch_->watchesTheOpenFile()) {
    fileWatch_ = std::make_unique<QueueFileWatch>([this] { wakeQueue(); });
  }
  // A shop PC runs the monitor all day: while passes find nothing to do, the queue rests, and
  // a write to the database, the connector's flag or a status update brings it back at once.
  if (timerCola_.IsRunning() && processor_.idle() && fileWatch_->watching() &&
      timerCola_.GetInterval() != kQueueRestMs) {
    timerCola_.Start(kQueueRestMs);
  }
  if (timerCola_.IsRunning() && TextIni_ && !TextIni_->HasFocus() && IsActive()) TextIni_->SetFocus();
}

void frmTessivane::timerLiquidacion_Timer() {
  const MachineGate::Pass pass = machineGate().enter();
  if (!pass || !processor_.retrySettlement()) return;  // a busy gate: the next tick comes back
  ActualizarFilas();
  if (CashBoxWindow* cashBox = installedService<CashBoxWindow>()) cashBox->Recargar();
}

// From the event loop, not from the queue timer's handler, in whose wait the timer would not
// come again; in its turn, never over a box still unanswered.
void frmTessivane::avisar(const std::string& title, const std::string& text) {
  CallAfter([title, text] { monitor::MessageTurn::show([title, text] { modQZ::Mensaje(title, text, 0); }); });
}

void frmTessivane::wakeQueue() {
  if (bloqueada_ || (timerCola_.IsRunning() && timerCola_.GetInterval() == kQueuePassMs)) return;
  if (queueResting()) ++queueWakes_;
  timerCola_.Start(kQueuePassMs);
}

bool frmTessivane::queueResting() const {
  return timerCola_.IsRunning() && timerCola_.GetInterval() == kQueueRestMs;
}

int frmTessivane::filasGrid() const { return grdQZ_->GetNumberRows() + 1; }

int frmTessivane::topRow() const {
  int x = 0;
  int y = 0;
  grdQZ_->GetViewStart(&x, &y);
  return y + 1;
}

void frmTessivane::setTopRow(int row) {
  grdQZ_->Scroll(0, std::max(0, row - 1));
  if (row >= 1 && row <= grdQZ_->GetNumberRows()) grdQZ_->SetGridCursor(row - 1, grdQZ_->GetGridCursorCol());
}

void frmTessivane::CargarCola() {
  leerCola([](QueueGridTable& table, Database& database, bool sinHora) {
    table.load(database, sinHora);
    return true;
  });
  if (grdQZ_->GetNumberRows() > 0) setTopRow(1);
  mostrarFilas(1);
}

// A row that changed shows where the cashier left the grid, one beyond the first page may be the
// one they are about to click; the grid's cursor is not moved, which would be taken for their
// click on a cell.
void frmTessivane::ActualizarFilas() {
  const int top = topRow();
  if (!leerCola(&QueueGridTable::refresh)) return;
  const int kept = std::max(1, std::min(top, grdQZ_->GetNumberRows()));
  grdQZ_->Scroll(0, kept - 1);
  mostrarFilas(kept);
  // What a send booked of an order still queued ends what the status told of the send before: a
  // machine error told gives the mode back as the settings have it.
  ActualizarEstado(true);
}

bool frmTessivane::leerCola(const std::function<bool(QueueGridTable&, Database&, bool)>& read) {
  bool changed = true;  // rows read in part before a failure are shown as read
  monitor::guarded(
      [&] {
        try {
          changed = read(*queueTable_, modQZ::ConexionBD(), GlobalVars::configuracio().qzSinHora == 1);
        } catch (const DatabaseError& error) {
          if (!error.locked()) throw;
          processor_.reloadLater(error);
        }
      },
      "errorRecuperarDatos", "Error al recuperar los datos");
  return changed;
}

void frmTessivane::mostrarFilas(int top) {
  numAbonos_ = queueTable_->rows().refunds();
  // No column in sight is narrower than its widest text, where the grid's width allows: the rows
  // in sight at once, the others' once the window is drawn (measureQueue), so that showing a long
  // queue costs what its first page costs. A column out of sight is never measured, so that an
  // edit of its texts lays nothing out.
  queueTable_->showColumns(queueGrid::textColumnsShown(GlobalVars::configuracio()));
  queueTable_->measureRows(top - 1, top + filasPagina_);
  columnNeeds_ = queueTable_->columnNeeds();
  layOut();
  CutCellText::takeDownChangedTip(*grdQZ_, *queueTable_);
  if (!queueTable_->measured()) wxWakeUpIdle();
}

// Each slice goes back to the event loop, and the next comes once the loop has nothing else to
// do. Asking the toolkit for more idle time instead runs the slices one after another until the
// whole queue is measured unless a new event comes meanwhile: a loop told to end (a machine
// call's wait once the machine answered, a box's once answered) ended only then.
// A modal window over this one (the cash box, a register, a message) turns the idle time of its
// own loop: the measuring waits for it to close, so that the window in front is drawn and answers
// without it; the last one to close brings the idle time back.
void frmTessivane::measureQueue(wxIdleEvent& event) {
  event.Skip();
  if (queueTable_->measured() || modalDialogs_.any()) return;
  if (!queueTable_->measureMore(std::chrono::steady_clock::now() + kMeasuringSlice)) {
    wxWakeUpIdle();
    return;
  }
  columnNeeds_ = queueTable_->columnNeeds();
  layOut();
}

void frmTessivane::setStatusText(const std::string& value) {
  modeStatus_ = wx(value);
  showStatus();
}

// No charge goes while a box waits, whatever the mode says: the line tells so, ahead of the rest.
void frmTessivane::showStatus() {
  wxString label = modeStatus_;
  if (modalDialogs_.boxWaits()) {
    const wxString waiting =
        wx(ModIdi::TextoComun("cobrosEsperanMensaje", "Los cobros esperan a que se responda el mensaje abierto"));
    label = label.empty() ? waiting : waiting + ". " + label;
  }
  if (statusText_ == label) return;
  statusText_ = label;
  layOut();  // the line is as large as its text
  // The status line blinks while it shows something.
  if (label.empty()) {
    timerParpadeo_.Stop();
  } else if (!timerParpadeo_.IsRunning()) {
    timerParpadeo_.Start(500);
  }
}

void frmTessivane::onBlink() {
  statusOrange_ = !statusOrange_;
  lbEstado_->SetForegroundColour(statusOrange_ ? kOrange : kGreen);
  lbEstado_->Refresh();
}

void frmTessivane::ActualizarEstado(bool allowAuto) {
  const int orders = filasGrid() - 1;
  const wxString counter = wx(queueGrid::counterLine(orders, numAbonos_));
  if (lbContador_->GetLabelText() != counter) {
    monitor::setLabelText(*lbContador_, counter);
    measureCounter();
    layOut();
  }
  switch (mode_.statusUpdate(allowAuto, processor_.ColaCuenta(),
                             modQZ::LeerIni(FicheroIni(), "TESSIVANE", "MODO", "MANUAL"))) {
    case WorkingMode::Status::Clear:
      setStatusText("");
      break;
    case WorkingMode::Status::Cancelled:
      setStatusText(ModIdi::TextoComun("operacionCancelada", "Última operación cancelada. Cambiado a modo MANUAL"));
      break;
    case WorkingMode::Status::TurnedManual:
      setStatusText(
          ModIdi::TextoComun("operacionNoCompletada", "Última operación no completada. Cambiado a modo MANUAL"));
      break;
    case WorkingMode::Status::CancelledBackToAuto:
      setStatusText(
          ModIdi::TextoComun("operacionCancelada2", "Última operación cancelada. Cambiado a modo AUTOMATICO"));
      break;
    case WorkingMode::Status::MachineError: {
      const std::string error = text(mode_.fault().code) + " - " + mode_.fault().text;
      setStatusText(ModIdi::TextoComun("errorDeMorvantile3", "Error " + error + ". Consulte con su técnico"));
      modQZ::Mensaje(ModIdi::TextoComun("errorDeMorvantile", "Error de Morvantile"), error, 0);
      break;
    }
    case WorkingMode::Status::ErrorWithoutCode:
      setStatusText(ModIdi::TextoComun("errorDeMorvantile3", "Error de Morvantile. Consulte con su técnico"));
      break;
    case WorkingMode::Status::Unchanged:
      break;
  }
  const queueGrid::ScrollButtons scroll = queueGrid::scrollButtons(topRow(), filasPagina_, filasGrid());
  btnArriba_->Enable(scroll.up);
  btnAbajo_->Enable(scroll.down);
  const std::string& mode = GlobalVars::configuracio().qzModo;
  btnModo_[0]->SetValue(mode == "AUTO");
  btnModo_[1]->SetValue(mode == "MANUAL");
  btnModo_[2]->SetValue(mode == "SEMI");
  wakeQueue();  // a status update may have changed what the next pass would do
}

void frmTessivane::MostrarConexion(bool enable) {
  const queueGrid::ConnectionButtons buttons =
      queueGrid::connectionButtons(conectado_, enable, GlobalVars::configuracio().qzBloquearPagos == 1,
                                   processor_.ColaCuenta(), agrupando_);
  boton_[7]->Show(buttons.conectarVisible);
  boton_[6]->Show(buttons.desconectarVisible);
  boton_[4]->Enable(buttons.pagoEnabled);
  for (const int index : {2, 3, 8}) boton_[static_cast<std::size_t>(index)]->Enable(buttons.machineOperationsEnabled);
  boton_[9]->Enable(buttons.agruparEnabled);
}

void frmTessivane::MostrarNivel() {
  try {
    mostrarLuces();
  } catch (const MachineError& error) {
    modQZ::Mensaje(ModIdi::TextoComun("errorRecuperarNiveles", "Error al recuperar los niveles del Morvantile"),
                   "Error nº " + text(error.number()) + " - " + error.what(), 0);
  }
}

// The level light of the machine's level states; a refused reading is only logged and leaves
// the lights as they are.
void frmTessivane::mostrarLuces() {
  std::string denominations;
  std::string levels;
  bool ok = conectado_;
  if (conectado_) {
    MachineObject& machine = machineObject();
    machine.GetLevels(4, denominations, levels, ok);
    if (ok) {
      modTessivane::LogGetLevels("MOSTRARNIVEL", 4, denominations, levels, "OK");
    } else {
      const int code = machine.ErrorCode();
      modTessivane::LogGetLevels("MOSTRARNIVEL", 4, denominations, levels,
                                 code != 0 ? "ERRORQZ_" + text(code) + " - " + machine.ErrorDescription()
                                           : "Cancelado");
      return;
    }
  }
  const queueGrid::Light light = queueGrid::levelLight(conectado_, levels);
  lights_[0]->Show(light == queueGrid::Light::Ok);
  lights_[1]->Show(light == queueGrid::Light::Alert);
  lights_[2]->Show(light == queueGrid::Light::Critical);
}

void frmTessivane::ColorFilas(int row, bool on) { queueTable_->colourRow(row - 1, on); }

// ---- window events ----------------------------------------------------------------------

void frmTessivane::onCaptionDoubleClick() {
  if (IsMaximized()) return;
  Maximize(true);
  recienMaximizado_ = true;
  timerMaximitzat_.StartOnce(1000);
}

void frmTessivane::onKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_UP && topRow() > 1) {
    setTopRow(topRow() - 1);
  } else if (key == WXK_DOWN && topRow() < filasGrid() - 1) {
    setTopRow(topRow() + 1);
  } else {
    event.Skip();
  }
}

// Closing always ends the program; a machine operation under way finishes and is recorded
// first.
void frmTessivane::onClose(wxCloseEvent& event) {
  if (!machineGate().busy()) {
    cerrar();
    return;
  }
  if (event.CanVeto()) event.Veto();
  aplazarCierre(DeferredClose::Kind::WithoutQuestion);
}

// The window manager's close, taken even while a box is open over the window, is the window's
// own: it waits for the box as for the machine. A window that is going has been closed already.
void frmTessivane::onWindowManagerClose() {
  if (!wxPendingDelete.Member(this)) Close();
}

// The close button asks first; while the machine works, once it is done.
// The manuals open in the browser; where nothing opens them, the cashier is told so, naming them.
void frmTessivane::abrirManuales() {
  const std::string address = GlobalVars::configuracio().builtIn.manualsUrl;
  platform::openInBrowser(wx(address), [address] {
    modQZ::Mensaje(ModIdi::TextoComun("manuales", "Manuales"),
                   ModIdi::TextoComun("manualesNoAbiertos", "No se han podido abrir los manuales en el navegador:") +
                       "\n" + address,
                   0);
  });
}

void frmTessivane::btnCerrar_Click() {
  MachineGate::Pass pass = machineGate().enter();
  if (!pass) {
    aplazarCierre(DeferredClose::Kind::WithQuestion);
    return;
  }
  cerrarConfirmado(std::move(pass), true);
}

void frmTessivane::cerrarConfirmado(MachineGate::Pass pass, bool preguntar) {
  if (!cierreConfirmado(std::move(pass), preguntar)) return;
  Bloquear();
  Close(true);
}

// While the question waits the queue is paused and the pass keeps every other way to the
// machine away; the pass is let go before the close.
bool frmTessivane::cierreConfirmado(MachineGate::Pass, bool preguntar) {
  if (!preguntar) return true;
  Bloquear();
  if (modQZ::Mensaje(ModIdi::TextoComun("cerrar0", "Cerrar aplicativo"),
                     ModIdi::TextoComun("cerrar1", "¿Desea cerrar Tessivane?"), 1) == 1) {
    return true;
  }
  Desbloquear();
  return false;
}

// Once the operation lets the machine go, the kept close takes it before anything else can,
// and is carried out from the event loop.
void frmTessivane::aplazarCierre(DeferredClose::Kind cierre) {
  const wxWeakRef<frmTessivane> window(this);
  cierreAplazado_.keep(cierre, [window] {
    if (!window) return;
    auto pass = std::make_shared<MachineGate::Pass>(machineGate().enter());
    window->CallAfter([window, pass] {
      if (!window) return;
      const bool preguntar = window->cierreAplazado_.take() == DeferredClose::Kind::WithQuestion;
      window->cerrarConfirmado(std::move(*pass), preguntar);
    });
  });
}

// A box still open is this window's child and would go with it unanswered (the system's message
// box of a refused scan too, freed in the middle of its showing), and a message kept during a
// machine call shows after it: the window waits until no box is open or to come, then closes as
// asked, after any operation that began meanwhile.
void frmTessivane::cerrar() {
  Bloquear();
  if (mensajesPendientes()) {
    cierreTrasMensajes_.Start(kCloseAfterMessagesCheckMs);
    return;
  }
  timerLiquidacion_.Stop();
  modQZ::MarcarActivo(false);
  connector_.CerrarConector(GlobalVars::configuracio().pathConector);
  // The window is freed at the toolkit's next rest, which a question opened meanwhile would
  // bring beneath the handler that opened it: from now on it takes no click nor key.
  Disable();
  Destroy();
}

bool frmTessivane::mensajesPendientes() const { return modalDialogs_.any() || monitor::MessageTurn::waiting(); }

bool frmTessivane::boxAwaitsAnswer() const { return modalDialogs_.boxWaits() || monitor::MessageTurn::waiting(); }

void frmTessivane::boxAnswered() {
  wakeQueue();
  showStatus();
  monitor::MessageTurn::boxAnswered();
  CallAfter([this] { takeScansTypedIntoABox(); });
}

// ---- grid actions -----------------------------------------------------------------------

void frmTessivane::grdQZ_Click(int row, int column) {
  if (row < 1 || row > filasGrid() - 1) return;
  const MachineGate::Pass pass = machineGate().enter();
  if (!pass) return;
  const std::string id = grdQZ_->GetCellValue(row - 1, queueGrid::kIdColumn).ToStdString();
  if (agrupando_) {
    ColorFilas(row, queueGrid::toggleSelection(seleccionAgrupada_, id));
    return;
  }
  Bloquear();
  monitor::guarded([&] {
    Seguretat& security = GlobalVars::seguretat();
    if (column == queueGrid::kSendColumn && conectado_) {
      const std::int32_t order = std::stoi(id);
      if (modTessivane::envioManualPermitido(order) && monitor::wordAtEnviar(order, keypadOver(this)) &&
          security.ValidarUsuari(2, "authCobroManual") &&
          processor_.EnviarCola(order)) {
        CargarCola();
        ActualizarEstado(true);
      }
    } else if (column == queueGrid::kCancelColumn) {
      if (!security.ValidarUsuari(1, "authRegistro")) return;
      const std::int32_t order = std::stoi(id);
      // A cancel refused whatever the cause is refused before one is asked.
      if (!modTessivane::anulacionPermitida(order)) return;
      const std::optional<std::string> causa = requests_.cancellationCause();
      if (!causa) return;
      if (modTessivane::AnularCola(order, *causa)) {
        CargarCola();
        ActualizarEstado(true);
      }
    }
  });
  // A word, or a send that did not end charged, leaves the order queued with what it booked.
  ActualizarFilas();
  Desbloquear();
  if (conectado_) modTessivane::GuardaSaldoExit();
}

void frmTessivane::TextIni_Enter() {
  monitor::guarded([this] {
    const std::optional<monitor::BarcodeScan> scan = readScan(TextIni_->GetValue().ToStdString(wxConvUTF8));
    if (!scan) return;
    if (std::holds_alternative<monitor::BarcodeRefusal>(*scan)) {
      TextIni_->Clear();
    } else {
      Esperar(1);
    }
    takeScan(*scan);
  });
}

std::optional<monitor::BarcodeScan> frmTessivane::readScan(const std::string& text) const {
  return monitor::readBarcodeOrder(text, GlobalVars::configuracio(), GlobalVars::amountFactor(), monitor::now());
}

void frmTessivane::takeScan(const monitor::BarcodeScan& scan) {
  if (const auto* refusal = std::get_if<monitor::BarcodeRefusal>(&scan)) {
    const wxWeakRef<frmTessivane> window(this);
    monitor::MessageTurn::show([window, text = wx(refusal->text()), title = GetTitle()] {
      if (window) wxMessageBox(text, title, wxOK, monitor::activeOwner());
    });
    return;
  }
  monitor::queueBarcodeOrder(store_, std::get<Missatge>(scan));
}

// Read once their turn comes: the settings then are the ones the barcode field would read them by.
void frmTessivane::takeScansTypedIntoABox() {
  for (const std::string& typed : scansIntoABox_.take()) {
    const wxWeakRef<frmTessivane> window(this);
    monitor::MessageTurn::show([window, typed] {
      if (!window) return;
      monitor::guarded([&] {
        if (const std::optional<monitor::BarcodeScan> scan = window->readScan(typed)) window->takeScan(*scan);
      });
    });
  }
}

// No nested loop: the field keeps its text until the wait's timer empties it, while the
// window goes on with its events.
void frmTessivane::Esperar(int seconds) { esperaCodigo_.StartOnce(seconds * 1000); }

// ---- action buttons ---------------------------------------------------------------------

std::string frmTessivane::pedirConcepto(const std::string& title, const std::string& prompt) {
  frmTexto entry(this);
  entry.prepare(title, prompt, "");
  entry.ShowModal();
  return entry.result == 1 ? entry.text() : std::string();
}

void frmTessivane::ventanaNoConstruida() {
  modQZ::Mensaje("", ModIdi::TextoComun("ventanaNoDisponible", "Esta ventana aún no está disponible"), 0);
}

void frmTessivane::boton_Click(int index) {
  if (machineGate().busy()) return;
  // The registers, the cash box, the password and the settings windows pass the gate on their
  // own where they reach the machine or the books: what waits to be settled goes on beneath them.
  const bool ownGate = index == 0 || index == 1 || index == 5 || index == 10 || index == 12;
  const MachineGate::Pass pass = ownGate ? MachineGate::Pass() : machineGate().enter();
  framePie_->Enable(false);
  mode_.cashierOperation();
  monitor::guarded([this, index] {
    Seguretat& security = GlobalVars::seguretat();
    switch (index) {
      case 0:
      case 1:
      case 5:
      case 12: {
        Bloquear();
        const std::int16_t role = index == 5 || index == 12 ? 0 : 1;
        const char* const place = index == 0   ? "authRegistro"
                                  : index == 1 ? "authCaja"
                                  : index == 5 ? "authIncidencias"
                                               : "authConfiguracion";
        if (security.ValidarUsuari(role, place)) {
          RegistersWindow* registers = installedService<RegistersWindow>();
          CashBoxWindow* cashBox = installedService<CashBoxWindow>();
          if (index == 12) {
            AplicarConfiguracion();
          } else if (index == 1 && cashBox) {
            cashBox->MostrarModal();
            if (const MachineGate::Pass levels = machineGate().enter()) MostrarNivel();
            MostrarConexion(conectado_);
          } else if (index != 1 && registers) {
            registers->RellenaGrdQz(index == 0 ? 0 : 1);
            registers->MostrarModal();
          } else {
            ventanaNoConstruida();
          }
        }
        Desbloquear();
        break;
      }
      case 2:
      case 3:
      case 4:
        operacionCajero(index);
        break;
      case 6:
      case 7:
        Bloquear();
        index == 6 ? Desconectar() : Conectar();
        Desbloquear();
        break;
      case 8:
        if (security.ValidarUsuari(2, "authCobro")) realizarCobroManual("", ManualChargeOrigin::MainWindow);
        break;
      case 9:
        agrupar();
        break;
      case 10:
        Bloquear();
        monitor::cambiarContrasena(this);
        Desbloquear();
        break;
      default:
        break;
    }
  });
  ActualizarEstado(true);
  if (!agrupando_) framePie_->Enable(true);
}

void frmTessivane::operacionCajero(int index) {
  Bloquear();
  if (index == 4) {
    pago();
  } else {
    // Started again after a lost link that came back, once the cashier has read what the lost call
    // moved.
    while (index == 2 ? operations_.DarCambio() : operations_.AñadirCambio()) {
      monitor::MessageTurn::showKeptNow();
    }
  }
  Desbloquear();
}

// Asked again after a lost link that came back, once the cashier has read what the lost call paid,
// the keypad opens at nothing, as ever, with what is left to pay under its prompt: Return pays
// nothing.
void frmTessivane::pago() {
  std::optional<std::int64_t> left;
  do {
    if (!GlobalVars::seguretat().ValidarUsuari(1, "authPago")) return;
    const std::optional<std::string> concepto = requests_.paymentConcept();
    if (!concepto) return;
    const ImportePedido pedido = PedirImporte(this, "Pago", paymentPrompt(left), 0, false);
    if (pedido.cancelado) return;
    left = operations_.Pago(pedido.importe, *concepto);
    if (left) monitor::MessageTurn::showKeptNow();
  } while (left);
}

void frmTessivane::cobroManual(const std::string& concepto, ManualChargeOrigin origin) {
  if (const MachineGate::Pass pass = machineGate().enter()) realizarCobroManual(concepto, origin);
}

void frmTessivane::realizarCobroManual(const std::string& concepto, ManualChargeOrigin origin) {
  if (bloqueada_) return;
  Bloquear();
  monitor::guarded([&] {
    const std::optional<std::string> texto = requests_.manualChargeConcept(concepto);
    if (!texto) return;
    const ImportePedido pedido = PedirImporte(this, ModIdi::TextoComun("cobroManual2", "Cobro manual"),
                                              ModIdi::TextoComun("introduzcaImporte", "Introduzca el importe"), 0, true);
    if ((pedido.importe != 0 || pedido.cancelado) && cobroManualPermitido(pedido.importe, origin)) {
      operations_.CobroManual(pedido.importe, pedido.cancelado, *texto);
    }
  });
  Desbloquear();
}

void frmTessivane::agrupar() {
  if (!agrupando_) {
    agrupando_ = true;
    seleccionAgrupada_.clear();
    mostrarSeleccion();
    CargarCola();
    return;
  }
  if (!seleccionAgrupada_.empty() && GlobalVars::seguretat().ValidarUsuari(2, "authCobro") && conectado_) {
    MostrarConexion(false);
    operations_.CobroAgrupado(seleccionAgrupada_);
  }
  CargarCola();
  ActualizarEstado(true);
  agrupando_ = false;
  MostrarConexion(conectado_);
  boton_[9]->SetValue(false);
  Desbloquear();
}

// While a selection is open the queue stays paused and the machine's operations off, whatever
// ran meanwhile; the footer and the grid take the cashier's clicks.
void frmTessivane::mostrarSeleccion() {
  Bloquear();
  framePie_->Enable(true);
  grdQZ_->Enable(true);
  MostrarConexion(false);
  boton_[9]->SetValue(true);
}
