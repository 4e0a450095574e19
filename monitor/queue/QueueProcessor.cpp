#include "monitor/queue/QueueProcessor.h"

#include <cstdlib>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/BusyWait.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineGate.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/NumberText.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/UnexpectedFailure.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueSend.h"

namespace {

constexpr std::chrono::minutes kConnectorBusyLogInterval{1};
const char* const kConnectorKey = "Morvantile\\DEDiraravez";
constexpr int kAccepted = 1;
// The refund notice comes up by itself, over whatever the cashier is typing at the till: a
// Cancelar that Return and Escape press, so that only Aceptar clicked on purpose pays out.
constexpr int kRefundNoticeStyle = 1 + kSecondButtonDefault;

// The refund notice: the customer takes the change of the operation before, then the refund.
std::string refundNotice(std::int64_t amount) {
  return ModIdi::TextoComun("retireElCambio", "RETIRE EL CAMBIO DE") + "\n" +
         ModIdi::TextoComun("retireElCambio2", " LA OPERACION ANTERIOR") + "\n\n" +
         ModIdi::TextoComun("retireElCambio3", "Pulse 'Aceptar' para continuar con el ABONO") + "\n\n" +
         ModIdi::TextoComun("importe", "Importe: ") + GlobalVars::FormatoImporte(std::llabs(amount));
}

// What the cashier is told of a database file removed or replaced under the program: which
// file, what became of it, and what is kept.
std::string fileLossText(const modQZ::EstadoFicheroBaseDatos& file) {
  using Estado = modQZ::EstadoFicheroBaseDatos::Estado;
  const std::string path = " " + modQZ::CadenaConexion() + "\n";
  if (file.estado == Estado::Sustituido) {
    return ModIdi::TextoComun("baseDatosSustituida",
                              "Otro fichero ha ocupado el lugar de la base de datos mientras Tessivane la usaba:") +
           path +
           ModIdi::TextoComun("baseDatosSustituida2",
                              "Tessivane no escribe en él: mientras tanto no se guarda nada, se rechazan los pedidos "
                              "de las cajas y no se cobra. Tessivane conserva lo que tenía abierto (la cola, los "
                              "cobros y el dinero de los que estén por registrar): aparte ese fichero y Tessivane "
                              "volverá a crear el suyo. Si cierra Tessivane, lo que tenía abierto se pierde.");
  }
  const std::string gone = ModIdi::TextoComun("baseDatosBorrada",
                                               "El fichero de la base de datos ha desaparecido (borrado o movido) "
                                               "mientras Tessivane lo usaba:");
  if (file.estado == Estado::Repuesto) {
    return gone + path +
           ModIdi::TextoComun("baseDatosRepuesta",
                              "Tessivane lo ha vuelto a crear con todo lo que tenía abierto: la cola, los cobros y "
                              "los que estaban por registrar. No se ha perdido nada. Averigüe qué lo borró.");
  }
  return gone + path + ModIdi::TextoComun("baseDatosNoRepuesta", "No se puede volver a crear:") + " " + file.causa +
         "\n" +
         ModIdi::TextoComun("baseDatosNoRepuesta2",
                            "Mientras tanto no se guarda nada: se rechazan los pedidos de las cajas y no se cobra. "
                            "Tessivane conserva lo que tenía abierto (la cola, los cobros y el dinero de los que "
                            "estén por registrar) y volverá a crear el fichero en cuanto pueda escribir en su "
                            "carpeta. No cierre Tessivane.");
}

}  // namespace

QueueProcessor::QueueProcessor(QueueWindow& window, WorkingMode& mode)
    : window_(window), mode_(mode), connectorFlagWatch_(modRegistry::VigilarClave(kConnectorKey, "Activo")) {}

bool QueueProcessor::connectorBusy() {
  if (connectorFlagWatch_.changed()) {
    const std::optional<double> flag = monitor::parseNumber(modRegistry::LeerClave(kConnectorKey, "Activo", "0"));
    connectorActive_ = flag && *flag == 1.0;
  }
  if (!connectorActive_) {
    connectorBusyLogged_.reset();
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!connectorBusyLogged_ || now - *connectorBusyLogged_ >= kConnectorBusyLogInterval) {
    modQZ::EscribirLog("TIMER_COLA_DEDIRARAVEZ_ACTIVO");
    connectorBusyLogged_ = now;
  }
  return true;
}

void QueueProcessor::ProcesarCola() {
  const MachineGate::Pass pass = machineGate().enter();
  if (!pass) {
    idle_ = false;  // the operation under way ends soon: the next pass comes at the usual pace
    return;
  }
  idle_ = true;
  if (connectorBusy() || waitingToRetry()) return;
  const modQZ::BusyWait slice(modQZ::kBusySlice);
  const std::shared_ptr<void> messages = messagesBeneathABox();
  if (!databaseFileInPlace()) return;
  if (nothingToDo()) {
    window_.MostrarConexion(modTessivane::Conectado());
    return;
  }
  idle_ = false;
  window_.Bloquear();
  try {
    if (modQZ::AbrirBD()) runPass();
  } catch (const DatabaseError& error) {
    modQZ::MarcarActivo(false);
    metFailure(error);
  } catch (const MachineError& error) {
    modQZ::MarcarActivo(false);
    metFailure(std::to_string(error.number()) + " - " + error.what(), modQZ::textoFallo(std::current_exception()));
  }
  window_.Desbloquear();
  window_.MostrarConexion(modTessivane::Conectado());
}

void QueueProcessor::runPass() {
  modTessivane::retryHeldCalls(machineReading());
  if (ContarCola() || reloadOwed_) {
    reloadOwed_ = true;
    window_.CargarCola();
    if (waitingToRetry()) return;  // the reload met a lock
    reloadOwed_ = false;
    window_.ActualizarEstado(true);
    applyWindowRules();
  } else {
    // What was booked since of an order still queued: its count and total stay, its row changes.
    window_.ActualizarFilas();
    if (waitingToRetry()) return;  // the reading met a lock
  }
  if (sendRuleHolds()) sendOldestOrder();
  passWentThrough();
}

bool QueueProcessor::retrySettlement() {
  if (connectorBusy()) return false;
  const modQZ::BusyWait slice(modQZ::kBusySlice);
  const std::shared_ptr<void> messages = messagesBeneathABox();
  return modTessivane::retrySettlement(machineReading());
}

// A box over another, or a machine call beneath it, would keep the cashier from the box that
// waits: it is answered first.
modTessivane::MachineReading QueueProcessor::machineReading() const {
  return window_.boxAwaitsAnswer() ? modTessivane::MachineReading::Deferred : modTessivane::MachineReading::Allowed;
}

std::shared_ptr<void> QueueProcessor::messagesBeneathABox() const {
  return window_.boxAwaitsAnswer() ? modQZ::MensajesTrasRegistro() : nullptr;
}

void QueueProcessor::passWentThrough() {
  failure_.reset();
  retry_.reset();
}

void QueueProcessor::reloadLater(const DatabaseError& lock) {
  reloadOwed_ = true;
  metFailure(lock);
}

// Another program's lock goes by itself, so it is only logged; what the storage does wrong may
// need a hand.
void QueueProcessor::metFailure(const DatabaseError& error) {
  if (!error.locked() && modQZ::ConexionBD().restoreJournalMode()) {
    modQZ::EscribirLog("TIMER_COLA_DIARIO_RESTAURADO: " + modQZ::CadenaConexion() + "-journal");
  }
  metFailure(std::to_string(error.code()) + " - " + error.description(),
             error.locked() ? std::nullopt
                            : std::optional(modQZ::problemaBaseDatos(error) + "\n" +
                                            ModIdi::TextoComun("colaEnEspera",
                                                               "Los pedidos de la cola esperan y se cobrarán en "
                                                               "cuanto se pueda usar la base de datos.")));
}

// A database file removed under the program is put back from what the connection holds. While
// it cannot be, or another file stands in its place, nothing can be stored: the passes rest as
// after any failure, and the cashier is told at once, once.
bool QueueProcessor::databaseFileInPlace() {
  using Estado = modQZ::EstadoFicheroBaseDatos::Estado;
  try {
    const modQZ::EstadoFicheroBaseDatos file = modQZ::ComprobarFicheroBaseDatos();
    if (file.estado == Estado::EnSuSitio) return true;
    if (file.estado == Estado::Repuesto) {
      modQZ::EscribirLog("BASEDATOS_REPUESTA: " + modQZ::CadenaConexion());
      if (!fileLossTold_) tellFileLoss(fileLossText(file));
      fileLossTold_ = false;
      return true;
    }
    metFailure((file.estado == Estado::Sustituido ? "BASEDATOS_SUSTITUIDA: " : "BASEDATOS_DESAPARECIDA: ") +
                   modQZ::CadenaConexion() + (file.causa.empty() ? "" : " - " + file.causa),
               std::nullopt);
    if (!fileLossTold_) tellFileLoss(fileLossText(file));
    fileLossTold_ = true;
  } catch (const DatabaseError& error) {
    metFailure(error);
  }
  return false;
}

void QueueProcessor::tellFileLoss(const std::string& text) {
  window_.avisar(ModIdi::TextoComun("baseDatosDesaparecida", "Base de datos desaparecida"), text);
}

void QueueProcessor::metFailure(const std::string& logged, const std::optional<std::string>& told) {
  idle_ = true;
  if (!failure_ || failure_->logged != logged) {
    modQZ::EscribirLog("TIMER_COLA_ERROR_" + logged);
    failure_ = Failure{logged, 0};
  }
  // The passes go on trying while the cashier reads it, and charge once the database is back.
  if (++failure_->tries == 2 && told) {
    window_.avisar(ModIdi::TextoComun("errorColaCobros", "Error en la cola de cobros"), *told);
  }
  retry_ = std::chrono::steady_clock::now() + kRetry;
}

bool QueueProcessor::waitingToRetry() const { return retry_ && std::chrono::steady_clock::now() < *retry_; }

// Such a pass would only pause the window and resume it: the queue is as the last pass found
// it, no order can go by itself and no held recording is due. Passes come every millisecond
// while the window is busy.
bool QueueProcessor::nothingToDo() {
  Database& database = modQZ::ConexionBD();
  if (!database.isOpen() || reloadOwed_ || modTessivane::heldCallsDue()) return false;
  try {
    const std::optional<DatabaseVersion> version = database.version();
    if (!version || version != countedAt_ || (sendRuleHolds() && version != nothingToSendAt_)) return false;
    passWentThrough();
    return true;
  } catch (const DatabaseError& error) {
    metFailure(error);
    return true;
  }
}

bool QueueProcessor::sendRuleHolds() const {
  return !window_.boxAwaitsAnswer() && mode_.sendsByItself(window_.filasGrid() - 1) && modTessivane::Conectado() &&
         modTessivane::UltimoResultado == 0 && !modTessivane::settlementPending();
}

void QueueProcessor::applyWindowRules() {
  MainWindowServices* services = installedService<MainWindowServices>();
  if (!services) return;
  const int rows = window_.filasGrid();
  const bool minimised = services->estaMinimizada();
  const std::string& mode = mode_.mode();
  if (rows > 1 && minimised && (mode == "MANUAL" || (mode == "SEMI" && rows - 1 > 1))) {
    window_.PonerEncima();
  } else if (rows - 1 == 0 && !minimised && GlobalVars::configuracio().qzMinimizado == 1) {
    services->minimizar();
  }
}

bool QueueProcessor::ContarCola() {
  if (!modQZ::AbrirBD()) return false;
  const std::optional<DatabaseVersion> version = modQZ::ConexionBD().version();
  if (version && version == countedAt_) return false;
  // Each figure by the quickest road SQLite has for it (the key, the table's count, the amounts'
  // index), not one scan of every order.
  Statement signature = modQZ::ConexionBD().prepare(
      "SELECT (SELECT max(idQZ) FROM Cola), (SELECT count(*) FROM Cola), (SELECT sum(importe) FROM Cola)");
  signature.step();
  const bool noId = signature.isNull(0);
  const bool noSum = signature.isNull(2);
  const auto id = static_cast<std::int32_t>(signature.integer(0));
  const auto count = static_cast<std::int32_t>(signature.integer(1));
  const std::int64_t sum = signature.integer(2);
  const bool changed = (!noId && id != colaMaxId_) || count != colaCuenta_ || (!noSum && sum != colaSuma_);
  colaMaxId_ = id;
  colaCuenta_ = count;
  colaSuma_ = sum;
  countedAt_ = version;
  return changed;
}

// An order whose last call is not booked yet (its recording held while the database refused
// it, or waiting for the machine) is passed over: it must not be charged again. So is one that
// owes its customer change: its payout waits for the cashier's Enviar, which its row tells, while
// the orders behind it are charged.
void QueueProcessor::sendOldestOrder() {
  std::int32_t idQZ = 0;
  std::int64_t amount = 0;
  {
    const std::optional<DatabaseVersion> version = modQZ::ConexionBD().version();
    Statement oldest = modQZ::ConexionBD().prepare(
        "SELECT idQZ, importe, coalesce(creditoError, 0) FROM Cola WHERE manual = 0 ORDER BY idQZ");
    do {
      if (!oldest.step()) {
        nothingToSendAt_ = version;
        return;
      }
      idQZ = static_cast<std::int32_t>(oldest.integer(0));
      amount = oldest.integer(1);
    } while (modTessivane::changeOwedOf(amount, oldest.integer(2)) > 0 || monitor::hasUnresolvedCall(idQZ));
  }
  modQZ::MarcarActivo(true);
  if (amount < 0) {
    sendRefund(idQZ, amount);
  } else {
    sendAndRefresh(idQZ);
  }
  modQZ::MarcarActivo(false);
}

void QueueProcessor::sendRefund(std::int32_t idQZ, std::int64_t amount) {
  const int answer = modQZ::Mensaje(ModIdi::TextoComun("abonoPendiente", "Abono pendiente"), refundNotice(amount),
                                    kRefundNoticeStyle);
  if (answer == kAccepted) {
    sendAndRefresh(idQZ);
    return;
  }
  window_.PonerEncima();
  mode_.refundDeclined();
  window_.ActualizarEstado(true);
}

void QueueProcessor::sendAndRefresh(std::int32_t idQZ) {
  if (!EnviarCola(idQZ)) return;
  window_.CargarCola();
  window_.ActualizarEstado(true);
}

bool QueueProcessor::EnviarCola(std::int32_t idQZ) {
  // The charge's journal and recording wait for a lock as long as ever: a lock that outlasts
  // a slice must not cut them short.
  const modQZ::BusyWait patience(modQZ::kBusyTimeout);
  const std::int32_t outcomeBefore = modTessivane::UltimoResultado;
  const std::shared_ptr<void> messages = modQZ::MensajesTrasRegistro();
  MachineObject& machine = machineObject();
  modTessivane::SendReport report;
  bool reconnected = false;  // the send went on after a lost link
  for (int resends = 0;; ++resends) {
    if (!modTessivane::Conectado()) {
      window_.MostrarNivel();
      modTessivane::GuardaSaldoExit();
      return false;
    }
    window_.MostrarConexion(false);
    modTessivane::UltimoResultado =
        modTessivane::EnviarQZ("ENVIARCOLA", machine, idQZ, &report,
                               reconnected ? modTessivane::Attempt::AfterLostLink : modTessivane::Attempt::New);
    if (modTessivane::UltimoResultado != 2 || !report.fault.linkLost()) break;
    if (resends == kMaxResends) {
      modQZ::EscribirLog("ENVIARCOLA_" + std::to_string(idQZ) + "_SIN_MAS_REINTENTOS: " + std::to_string(kMaxResends));
      break;
    }
    if (!window_.IntentarReconnectar()) break;
    reconnected = true;
  }
  const std::int32_t outcome = modTessivane::UltimoResultado;
  const bool linkDown = outcome == 2 && report.fault.linkLost();
  // A send that ends on the lost link itself is told as the machine's error, by the status update;
  // one that asked about the rest of the order told the loss in the same box.
  if (reconnected && !linkDown && !report.lostLinkTold) modTessivane::avisarConexionPerdida(report, outcome);
  if (report.changeLeftOwed) {
    // The change waits for a later Enviar, as its row says: nothing was cancelled.
    modTessivane::UltimoResultado = outcomeBefore;
  } else {
    mode_.sendEnded(outcome, report.fault);
    if (outcome != 0 && !window_.estaMaximizada()) window_.PonerEncima();
  }
  window_.ActualizarEstado(true);
  window_.MostrarConexion(modTessivane::Conectado());
  window_.MostrarNivel();
  // Over a lost link the balance cannot be read: trying would only tell the cashier so again.
  if (linkDown) return outcome == 0;
  if (report.exitBalance) {
    modTessivane::GuardaSaldoExit(*report.exitBalance);
  } else {
    modTessivane::GuardaSaldoExit();
  }
  return outcome == 0;
}

void QueueProcessor::btnModo_Click(int index) {
  mode_.modeButton(index);
  window_.ActualizarEstado(false);
}
