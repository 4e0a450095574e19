#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/TextShapeWidths.h"
#include "monitor/foundation/dialogs/DialogsInFront.h"
#include "monitor/foundation/dialogs/OpenModalDialogs.h"
#include "monitor/foundation/dialogs/ScansIntoABox.h"
#include "monitor/foundation/dialogs/WindowManagerClose.h"
#include "monitor/foundation/dialogs/WindowKit.h"
#include "monitor/orders/BarcodeOrder.h"
#include "monitor/orders/OrderServer.h"
#include "monitor/orders/dades.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/CashierRequests.h"
#include "monitor/queue/ConnectionSequence.h"
#include "monitor/queue/Connector.h"
#include "monitor/queue/DeferredClose.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/QueueWindow.h"
#include "monitor/queue/WorkingMode.h"
#include "monitor/queue/window/MainWindowLayout.h"

class QueueFileWatch;
class QueueGridTable;
class wxGrid;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class ZezurEvIveza;
class frmBotonAcceso;

/// Tessivane's main window, the program itself: the caption band (connect, logo, version,
/// window buttons), the status band (level light, working modes, counter, status line), the
/// queue grid with its scroll strip, the barcode field and the footer of action buttons. It
/// runs the queue processor on its queue timer, the order server and the connector, and the
/// cashier's operations; its rules live in the window-free classes it calls.
class frmTessivane : public wxFrame, public MainWindowServices, public QueueWindow {
 public:
  explicit frmTessivane(WorkingMode& mode);
  ~frmTessivane() override;

  /// The start-up after the foundation's: settings on first use, balances, grid, order
  /// server, connector, order store and journal recovery, connection, queue, timers. False when
  /// the program must end (after a message saying why).
  bool Cargar();

  // MainWindowServices
  bool Conectado() const override { return conectado_; }
  void setConectado(bool conectado) override { conectado_ = conectado; }
  void cobroManual(const std::string& concepto, ManualChargeOrigin origin) override;
  bool estaMinimizada() const override { return IsIconized(); }
  void minimizar() override { Iconize(true); }
  void maximizar() override;
  std::filesystem::path FicheroIni() const override;
  bool estaBloqueada() const override { return bloqueada_; }

  // QueueWindow
  void Bloquear() override;
  void Desbloquear() override;
  void PonerEncima() override;
  bool estaMaximizada() const override { return IsMaximized(); }
  void CargarCola() override;
  void ActualizarFilas() override;
  int filasGrid() const override;
  void ActualizarEstado(bool allowAuto) override;
  void MostrarConexion(bool enable) override;
  void MostrarNivel() override;
  bool IntentarReconnectar() override;
  void avisar(const std::string& title, const std::string& text) override;
  bool boxAwaitsAnswer() const override;

  /// What the program holds while it waits for the machine (MachineThread's wait guard): every
  /// window off but the open main window's barcode field and close button, so that a scan is
  /// still taken and a close still asked meanwhile, both kept away from the machine by its
  /// gate; every window off while the main window is not open or is off itself (under a modal
  /// dialog). A message raised meanwhile (a scan refused) waits its turn (MessageTurn), so no
  /// box keeps the caller, and the booking of what the machine did, waiting for a person.
  static std::shared_ptr<void> machineWaitGuard();

  /// The last line of defence after a failure that no operation handled: the queue paused in
  /// MANUAL and, once no machine operation runs, no transaction open, the busy flag off and
  /// the window resumed.
  void recuperarTrasFallo();

  void Conectar();
  void Desconectar();
  /// Shows the settings window, reloads the settings and applies what changed; what the
  /// reload found.
  SettingsLoad AplicarConfiguracion();
  void boton_Click(int index);
  /// A click on a grid cell (row 1 the first order, as the grid shows them).
  void grdQZ_Click(int row, int column);
  /// The barcode field's Enter.
  void TextIni_Enter();
  /// The barcode field keeps its text for `seconds`, then is emptied; the window goes on with
  /// its events meanwhile.
  void Esperar(int seconds);
  /// The queue timer's tick: a pass of the queue processor, unless a machine operation runs
  /// (the next tick comes back); then the barcode field takes the keyboard.
  void timerCola_Timer();
  /// The settlement timer's tick: what waits to be settled (held calls, calls that wait for the
  /// machine's holdings, a journal not read yet) is tried again at its own pace, whatever window
  /// is open over this one, whose queue passes stop meanwhile; through the machine's gate, so
  /// never in the middle of another operation; beneath a box that waits for its answer, only what
  /// needs no reading of the machine. What it books, an open cash-box window shows.
  void timerLiquidacion_Timer();

  monitor::WindowControls& controls() { return controls_; }
  wxGrid& grid() { return *grdQZ_; }
  QueueProcessor& processor() { return processor_; }
  OrderServer* orderServer() { return server_.get(); }
  Connector& connector() { return connector_; }
  bool agrupando() const { return agrupando_; }
  const std::string& seleccionAgrupada() const { return seleccionAgrupada_; }
  int topRow() const;
  int filasPagina() const { return filasPagina_; }
  bool recienMaximizado() const { return recienMaximizado_; }
  /// How many times the controls were placed since the window was made.
  int layoutsDone() const { return layoutsDone_; }
  /// The queue passes once a second, as when it last found nothing to do.
  bool queueResting() const;
  /// How many times the resting queue's passes were brought back since the window was made.
  int queueWakes() const { return queueWakes_; }
  QueueGridTable& queueTable() { return *queueTable_; }

 private:
  void build();
  void buildCaption();
  void buildStatus();
  void buildFooter();
  void buildGrid();
  ZezurEvIveza* addButton(wxWindow* parent, const char* name, int index, const wxString& caption);
  void fitToScreen();
  /// Places the controls when what they are placed by changed since they were last placed:
  /// the window's size, the counter's width, the status text or the columns' texts.
  void layOut();
  /// Places them whatever changed: the settings changed the grid's columns.
  void layOutAnew();
  void measureCounter();
  /// Reads the queue by `read` (the table's load or refresh), a lock leaving the rows read last
  /// for a later pass; whether the rows changed.
  bool leerCola(const std::function<bool(QueueGridTable&, Database&, bool)>& read);
  /// Shows the rows as read last, `top` (1 the first order) the first in sight: those in sight
  /// measured at once, the columns following their texts.
  void mostrarFilas(int top);
  /// Measures the queue's texts a slice at a time while the window has nothing else to do and
  /// no modal window is over it; once all are, the columns take them.
  void measureQueue(wxIdleEvent& event);
  void placeStatusLine(const monitor::TwipRect& room);
  void AjustarGrid(const monitor::MainWindowLayout& layout);
  void ConfigurarGrid();
  void ColorFilas(int row, bool on);
  void setTopRow(int row);
  /// The mode's and the last outcome's status, as the status update gives it.
  void setStatusText(const std::string& text);
  /// The status line shows it, saying first that the charges wait while a box waits for its
  /// answer.
  void showStatus();
  bool primerUso();
  std::optional<std::string> abrirServidor();
  void mostrarBotonAcceso(bool show);
  void mostrarLuces();
  void operacionCajero(int index);
  void pago();
  void agrupar();
  void mostrarSeleccion();
  void realizarCobroManual(const std::string& concepto, ManualChargeOrigin origin);
  void ventanaNoConstruida();
  std::string pedirConcepto(const std::string& title, const std::string& prompt);
  void wakeQueue();
  void onBlink();
  void onCaptionDoubleClick();
  void abrirManuales();
  void onKey(wxKeyEvent& event);
  void onClose(wxCloseEvent& event);
  void onWindowManagerClose();
  void btnCerrar_Click();
  /// Closes the window, once the cashier confirms it when `preguntar`.
  void cerrarConfirmado(MachineGate::Pass pass, bool preguntar);
  bool cierreConfirmado(MachineGate::Pass pass, bool preguntar);
  void aplazarCierre(DeferredClose::Kind cierre);
  void cerrar();
  /// A box is open, or a message kept during a machine call is still to show.
  bool mensajesPendientes() const;
  /// No box waits for its answer any more: the queue, the kept messages and the scans typed into
  /// the box go on.
  void boxAnswered();
  /// A scanned ticket as the barcode settings read it; nothing while the barcode entry is off.
  std::optional<monitor::BarcodeScan> readScan(const std::string& text) const;
  /// Queues the ticket scanned, or tells why it is refused, in its turn: never over a box still
  /// unanswered.
  void takeScan(const monitor::BarcodeScan& scan);
  /// The tickets a barcode reader typed into a box while it waited, each taken in its turn.
  void takeScansTypedIntoABox();

  WorkingMode& mode_;
  monitor::WindowControls controls_;
  QueueProcessor processor_;
  JournalGroupedCharges groupedCharges_;
  dades store_{groupedCharges_};
  std::unique_ptr<OrderServer> server_;
  Connector connector_;
  CashierOperations operations_;
  CashierRequests requests_;
  ConnectionSequence connection_;
  monitor::MainWindowSizes sizes_;

  wxPanel* frameCab_ = nullptr;
  wxPanel* frmEstado_ = nullptr;
  wxPanel* framePie_ = nullptr;
  wxPanel* pctScrollBar_ = nullptr;
  wxGrid* grdQZ_ = nullptr;
  QueueGridTable* queueTable_ = nullptr;  // the grid's, which owns it
  wxTextCtrl* TextIni_ = nullptr;
  wxStaticText* lbVer_ = nullptr;
  wxStaticText* lbContador_ = nullptr;
  wxStaticText* lbEstado_ = nullptr;
  std::array<wxPanel*, 3> lights_{};  // ShapeOK, ShapeAlert, ShapeCritico
  std::array<ZezurEvIveza*, 13> boton_{};
  std::array<ZezurEvIveza*, 3> btnW_{};
  std::array<ZezurEvIveza*, 3> btnModo_{};
  ZezurEvIveza* btnLogo_ = nullptr;
  ZezurEvIveza* btnArriba_ = nullptr;
  ZezurEvIveza* btnAbajo_ = nullptr;
  wxWeakRef<frmBotonAcceso> botonAcceso_;

  wxTimer timerCola_;
  std::unique_ptr<QueueFileWatch> fileWatch_;  // made at the first tick, in the running event loop
  wxTimer timerParpadeo_;
  wxTimer timerMaximitzat_;
  wxTimer esperaCodigo_;
  wxTimer cierreTrasMensajes_;
  wxTimer timerLiquidacion_;
  monitor::OpenModalDialogs modalDialogs_{[this] { boxAnswered(); }, [this] { showStatus(); }};
  monitor::ScansIntoABox scansIntoABox_;
  monitor::DialogsInFront dialogsInFront_{modalDialogs_};
  monitor::WindowManagerClose windowManagerClose_{*this, [this] { onWindowManagerClose(); }};

  bool conectado_ = false;
  bool bloqueada_ = false;
  bool recienMaximizado_ = false;
  bool agrupando_ = false;
  DeferredClose cierreAplazado_;
  std::string seleccionAgrupada_;
  int numAbonos_ = 0;
  int filasPagina_ = 1;
  // What the controls were last placed by.
  struct LayoutInputs {
    wxSize client;
    int counterWidth = 0;
    wxString statusText;
    monitor::ColumnNeeds columnNeeds;
    bool operator==(const LayoutInputs&) const = default;
  };
  std::optional<LayoutInputs> laidOutFor_;
  std::optional<monitor::TextShapeWidths> counterWidths_;  // twips, made at the first measure
  int layoutsDone_ = 0;
  int queueWakes_ = 0;
  monitor::ColumnNeeds columnNeeds_;  // twips each column's heading and texts take
  wxString modeStatus_;  // what the status update said
  wxString statusText_;  // the status line's text, unwrapped
  bool statusOrange_ = true;
};
