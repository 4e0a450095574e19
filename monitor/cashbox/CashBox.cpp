/*
 * Runs the cash box's operations on the cash machine: closings by levels or by value, the cash-box
 * control, emptying a drawer, disconnecting and opening the machine's configuration. It also keeps
 * the screen's period movements, balances and button states in step. Each money operation follows
 * one order: check the link and that nothing waits to be booked, read the balances it needs, and
 * journal the call through MachineCall before making it. The call's return is committed to the
 * journal before any rows are recorded and the entry settled in a Recording transaction, which
 * also closes the period when the contents moved. A DatabaseError while recording hands a
 * still-unsettled call to holdUnrecordedCalls.
 */
#include "monitor/cashbox/CashBox.h"

#include <utility>

#include "monitor/cashbox/CashBoxRows.h"
#include "monitor/cashbox/UnbookedMoves.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Texts.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/MachineCallLog.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/Recording.h"

namespace {

constexpr int kOkStyle = 0;
constexpr int kOkCancelStyle = 1;
constexpr int kYesNoStyle = 4;
constexpr int kCriticalStyle = 16;
// The answer of the second button of the OK/Cancel style, also given when the box is closed.
constexpr int kCancelAnswer = 2;
constexpr int kYesAnswer = 6;
// The machine error code this file treats as a lost link: the operation then disconnects and does
// not store the exit balance.
constexpr int kLostLink = 1;

// Modes passed to CashBoxControl: the control, the closing by levels and the closing by value.
constexpr std::int32_t kControlMode = 0;
constexpr std::int32_t kOptimalLevelsMode = 7;
constexpr std::int32_t kByValueMode = 15;

const char* const kMorvantile = "Morvantile";

// The style is the caller's: closings use OK/Cancel, the other operations OK only.
void showNotConnected(int style) {
  modQZ::Mensaje(kMorvantile, ModIdi::TextoComun("sinConexion", "No hay conexión con Morvantile"), style);
}

// A balance the operation needed before its machine call could not be read: it stops there.
void showBalanceUnreadBefore() {
  modQZ::Mensaje(kMorvantile,
                 ModIdi::TextoComun("saldoNoLeido",
                                    "No se ha podido leer el saldo de Morvantile: la operación no se ha realizado"),
                 kOkStyle);
}

// A balance read after the machine call failed: what the machine reported moving is booked,
// nothing else.
void showBalanceUnreadAfter() {
  modQZ::Mensaje(kMorvantile,
                 ModIdi::TextoComun("saldoNoLeidoTras",
                                    "No se ha podido leer el saldo de Morvantile tras la operación: se ha registrado "
                                    "lo que Morvantile ha indicado y el periodo sigue abierto"),
                 kOkStyle);
}

// A failure of the program itself (the database, the settings file, the machine's client):
// the operation ends with the closing's error message.
void showRunTimeFailure(const std::exception& failure) {
  // A DatabaseError shows its code and description, and a MachineError its number with what(). Any
  // other exception shows number 0.
  long number = 0;
  std::string text = failure.what();
  if (const auto* database = dynamic_cast<const DatabaseError*>(&failure)) {
    number = database->code();
    text = database->description();
  } else if (const auto* machine = dynamic_cast<const MachineError*>(&failure)) {
    number = machine->number();
  }
  modQZ::Mensaje(ModIdi::TextoComun("errorCierre", "Error al realizar el cierre"),
                 std::string("Error nº ").append(std::to_string(number)).append(":\n").append(text), kCriticalStyle);
}

void showMachineRefusal(int code) {
  modQZ::Mensaje(ModIdi::TextoComun("errorDeMorvantile", "Error de Morvantile ") + std::to_string(code),
                 ModIdi::TextoComun("errorDeMorvantile2",
                                    "Se ha producido un error al enviar el cierre al Morvantile. Por favor, consulte "
                                    "con su técnico"),
                 kOkStyle);
}

// For example, code 3 gives "ERROR_3", the outcome written by the failure logs.
std::string errorOutcome(int code) { return "ERROR_" + std::to_string(code); }

// A period is never closed over money the machine moved that the books do not hold yet.
bool nothingWaitsToBeBooked() {
  try {
    // A database failure while checking counts as "something waits": the failure is shown and the
    // operation does not start.
    return periodMayClose();
  } catch (const DatabaseError& failure) {
    showRunTimeFailure(failure);
    return false;
  }
}

}  // namespace

// One journaled call of the cash box's machine operations and what it gave back.
struct CashBox::MachineCall {
  monitor::JournalCall journaled;
  // The id journalCall gave the call's row. It stays 0 until journal is called.
  std::int64_t journalId = 0;
  bool ok = false;
  std::int32_t coins = 0;      // the coin value in the cash box, or emptied from its coin drawer
  std::int32_t notes = 0;      // the note value in the cash box, or emptied from its note drawer
  std::int32_t remaining = 0;  // CashBoxControl: the change left
  int code = 0;
  std::string description;
  bool settled = false;  // its journal row is settled

  // Summed in 64 bits, so two large 32-bit values cannot overflow.
  std::int64_t contents() const { return std::int64_t{coins} + notes; }

  // The call as the journal keeps it: what the machine reported handing over, also before a
  // failure, counts as paid out; of a closing, the change it reported leaving.
  monitor::JournalEntry entry() const {
    // The reported contents go in as the amount handed over, and the coin value separately, so a
    // failed call still journals what moved.
    monitor::JournalOutcome outcome{ok, 0, static_cast<std::int32_t>(contents()), code, description, coins};
    if (ok && journaled.operation == "ARQUEOCAJA") outcome.remainingChange = remaining;
    monitor::JournalEntry entry;
    entry.id = journalId;
    entry.call = journaled;
    entry.outcome = outcome;
    return entry;
  }

  // Journals the call before it is made.
  void journal(const std::string& operation, const std::string& reference) {
    journaled = {operation, 0, 0, reference};
    // The row also keeps the machine's holdings as read just before the call.
    journalId = monitor::journalCall(journaled, modTessivane::machineHoldings());
  }

  // Commits what the call gave back, before anything is recorded from it.
  void journalReturn(const std::string& family) const { monitor::journalReturn(entry(), family); }
};

std::optional<std::int64_t> MachineBalances::contenido() const {
  // A total is given only when all four balances were read. A single unread one gives nothing.
  if (!cambioMonedas || !cambioBilletes || !cbMonedas || !cbBilletes) return std::nullopt;
  return *cambioMonedas + *cambioBilletes + *cbMonedas + *cbBilletes;
}

CashBox::CashBox(MachineObject& machine, CashBoxPrompts& prompts)
    : machine_(machine), prompts_(prompts), grid_(cashBoxColumns(), period_) {
  // Every button starts enabled, until loading or a disconnection turns some off.
  enabled_.fill(true);
}

// Returns the pending request and clears it, so a second call gives nothing.
std::optional<int> CashBox::takeFocusRequest() { return std::exchange(focusRequest_, std::nullopt); }

void CashBox::cargar() {
  cargarMovimientos();
  habilitarListado();
}

void CashBox::cargarMovimientos() {
  leerPeriodo();
  rellenaSaldosQZ();
}

void CashBox::recargar() {
  leerPeriodo();
  // Unlike cargarMovimientos, which zeroes the balances and warns when disconnected, a reload
  // without a link keeps the balances and buttons as they are.
  if (modTessivane::Conectado()) rellenaSaldosQZ();
  habilitarListado();
}

void CashBox::leerPeriodo() {
  try {
    period_ = loadPeriodMovements(modQZ::ConexionBD());
  } catch (const DatabaseError& error) {
    // A failed read leaves an empty period, so the grid and buttons show no movements.
    period_ = {};
    modQZ::Mensaje(kMorvantile, modQZ::textoError(error), kOkStyle);
  }
  grid_ = MovementGrid(cashBoxColumns(), period_);
}

// The print button only while the settings give a printer and movements are listed, the
// export button while they are.
void CashBox::habilitarListado() {
  // Printing also needs qzSinImpresora to be anything but 1.
  enable(boton::kImprimir, GlobalVars::configuracio().qzSinImpresora != 1 && hasMovements());
  enable(boton::kExportar, hasMovements());
}

void CashBox::rellenaSaldosQZ() {
  if (modTessivane::Conectado()) {
    // Each read may come back empty, and contenido and the drawer buttons treat an unread balance
    // as unknown.
    balances_.cambioMonedas = modTessivane::ObtenerSaldoCompleto("CAJA_RELLENASALDOSQZ_CAMBIOMONEDAS", selection::kChangeCoins);
    balances_.cambioBilletes = modTessivane::ObtenerSaldoCompleto("CAJA_RELLENASALDOSQZ_CAMBIOBILLETES", selection::kChangeNotes);
    balances_.cbMonedas = modTessivane::ObtenerSaldoCompleto("CAJA_RELLENASALDOSQZ_CBMONEDAS", selection::kCashBoxCoins);
    balances_.cbBilletes = modTessivane::ObtenerSaldoCompleto("CAJA_RELLENASALDOSQZ_CBBILLETES", selection::kCashBoxNotes);
  } else {
    // Without a link the balances are 0 and the machine buttons go off. The drawer buttons then
    // stay off through drawersFollowBalances.
    balances_ = {0, 0, 0, 0};
    for (const int index : {boton::kCierreNiveles, boton::kCierreValor, boton::kVaciarMonedas, boton::kVaciarBilletes,
                            boton::kControl}) {
      enable(index, false);
    }
    modQZ::Mensaje(kMorvantile, "No hay conexión con Morvantile", kOkStyle);
  }
  drawersFollowBalances();
}

// A drawer can be emptied only while the cash box is known to hold money in it.
void CashBox::drawersFollowBalances() {
  // An unread balance counts as 0 here, so its drawer button goes off.
  enable(boton::kVaciarMonedas, balances_.cbMonedas.value_or(0) > 0);
  enable(boton::kVaciarBilletes, balances_.cbBilletes.value_or(0) > 0);
}

void CashBox::habilitarBotones(bool habilitar) {
  // Printing needs movements and the enabling flag. Exporting follows the movements alone.
  enable(boton::kImprimir, hasMovements() && habilitar);
  enable(boton::kExportar, hasMovements());
  for (const int index : {boton::kCierreNiveles, boton::kCierreValor, boton::kControl}) enable(index, habilitar);
}

std::int16_t CashBox::desconnectar() {
  // A link already lost cannot be read; the stored exit balance keeps the last whole reading.
  if (machine_.IsConnected()) modTessivane::GuardaSaldoExit();
  // Disconnects and logs whether or not the link was still up.
  machine_.Disconnect();
  modTessivane::LogConnect("DESCONECTARMORVA", "DISCONNECT_OK");
  // The main window's connected flag is updated only when that service is installed.
  if (MainWindowServices* window = installedService<MainWindowServices>()) window->setConectado(false);
  habilitarBotones(false);
  return 0;
}

// The initial balance a closing records; a stored value that is no whole number stops it.
std::optional<std::int64_t> CashBox::saldoInicialForClosing() {
  const std::optional<std::int64_t> saldoInicial = leerSaldoInicial();
  if (!saldoInicial) {
    // The raw stored text, read with "0" as its default, goes into the log and the message so the
    // bad value can be seen.
    const std::string stored = modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", "0");
    modQZ::EscribirLog("CIERRE_SALDOINICIAL_ERROR: Saldo_Inicial=" + stored);
    modQZ::Mensaje(ModIdi::TextoComun("errorCierre", "Error al realizar el cierre"),
                   ModIdi::TextoComun("saldoInicialNoValido", "El saldo inicial guardado no es un número entero:") +
                       " " + stored,
                   kCriticalStyle);
  }
  return saldoInicial;
}

CashBox::MachineCall CashBox::callCashBoxControl(std::int32_t mode, std::int32_t remainingChange,
                                                 const std::string& operation, const std::string& reference) {
  MachineCall call;
  // The journal row is written before the machine is asked, so a call interrupted midway still
  // leaves its row.
  call.journal(operation, reference);
  // remaining goes in as the change to leave, and the machine writes back what it left.
  call.remaining = remainingChange;
  machine_.CashBoxControl(mode, call.coins, call.notes, call.remaining, call.ok);
  // A successful call keeps code 0, which cerrar uses to ask for focus.
  call.code = call.ok ? 0 : machine_.ErrorCode();
  if (!call.ok) call.description = machine_.ErrorDescription();
  return call;
}

void CashBox::cerrar(Closing closing) {
  if (!modTessivane::Conectado()) {
    showNotConnected(kOkCancelStyle);
    return;
  }
  if (!nothingWaitsToBeBooked()) return;
  const bool byValue = closing == Closing::ByValue;
  const std::string kindWord = byValue ? "PORVALOR" : "INICIALES";
  const std::int32_t mode = byValue ? kByValueMode : kOptimalLevelsMode;
  std::int32_t remainingChange = 0;
  if (byValue) {
    // The current change is read first and offered as the prompt's default amount. An unread
    // balance stops before any prompt.
    const std::optional<std::int32_t> change = modTessivane::ObtenerSaldoCompleto("CIERRE_VALOR", selection::kChange);
    if (!change) {
      showBalanceUnreadBefore();
      return;
    }
    const std::optional<std::int64_t> typed = prompts_.pedirImporte("Cierre", "Importe:", *change);
    if (!typed) return;
    // The typed amount is narrowed to 32 bits for the machine call.
    remainingChange = static_cast<std::int32_t>(*typed);
  } else if (modQZ::Mensaje(ModIdi::TextoComun("cierreCaja0", "Cierre de caja"),
                            ModIdi::TextoComun("cierreCaja1",
                                               "Se va a proceder ha realizar un cierre de caja por niveles. Quiere "
                                               "continuar?"),
                            kOkCancelStyle) == kCancelAnswer) {
    return;
  }

  // Declared outside the try so that the recording step below can use what the call gave back.
  MachineCall call;
  std::int64_t saldoInicial = 0;
  MachineLevels before;
  try {
    const std::optional<std::int64_t> storedInitial = saldoInicialForClosing();
    // A bad stored initial balance stops the closing before any machine call. The message was
    // already shown.
    if (!storedInitial) return;
    saldoInicial = *storedInitial;
    const std::optional<MachineLevels> levels = readLevels("CIERRE", kLevelsBefore);
    if (!levels) {
      showBalanceUnreadBefore();
      return;
    }
    before = *levels;
    modQZ::EscribirLog("CIERRE_LLAMADA_" + kindWord);
    // The call is logged first, then made with the chosen mode and, when closing by value, the
    // typed change.
    call = callCashBoxControl(mode, remainingChange, "ARQUEOCAJA", "CIERRE_" + kindWord);
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
    return;
  }

  bool balanceRead = true;
  try {
    recordClosing(kindWord, mode, call, saldoInicial, before, balanceRead);
  } catch (const DatabaseError& failure) {
    // Any DatabaseError while recording goes to recordingFailed, which holds the call's journal
    // entry when it was not yet settled.
    recordingFailed(call, "CIERRE_" + kindWord, failure);
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
  }
  // The exit balance is stored only when the balance after the call was read and the link was not
  // lost.
  if (balanceRead && call.code != kLostLink) modTessivane::GuardaSaldoExit();
  // The closing and drawer buttons go off. cargarMovimientos below turns the drawer buttons back
  // on through drawersFollowBalances when their balances are positive.
  for (const int index : {boton::kCierreNiveles, boton::kCierreValor, boton::kVaciarMonedas, boton::kVaciarBilletes}) {
    enable(index, false);
  }
  if (call.code == kLostLink) desconnectar();
  cargarMovimientos();
  if (call.code == 0) {
    // After a successful closing, focus goes to the print button, or to the history button when
    // the settings give no printer.
    focusRequest_ = GlobalVars::configuracio().qzSinImpresora == 1 ? boton::kHistorico : boton::kImprimir;
  }
}

// What a closing's machine call made: the cash count, then the period close. `balanceRead`
// turns false when the balance could not be read after the call.
void CashBox::recordClosing(const std::string& kindWord, std::int32_t mode, MachineCall& call,
                            std::int64_t saldoInicial, const MachineLevels& before, bool& balanceRead) {
  const std::string tag = "CIERRE_" + kindWord;
  // The call's return is journaled before any row, so a failure while recording still leaves what
  // the machine did.
  call.journalReturn(tag);
  if (!call.ok) {
    modTessivane::LogCashBoxControl(tag, mode, call.coins, call.notes, call.remaining, errorOutcome(call.code));
    // A refused call is settled with a failure incident and books nothing else.
    settleCall(call, cashBoxRows::failureIncident(call.entry(), ""));
    showMachineRefusal(call.code);
    return;
  }
  modTessivane::LogCashBoxControl(tag, mode, call.coins, call.notes, call.remaining, "OK");
  // The new initial balance is read only when the levels after the call were read. Missing either
  // one means the period stays open.
  const std::optional<MachineLevels> after = readLevels("CIERREPOST", kLevelsAfter);
  const std::optional<std::int32_t> nuevoSaldoInicial =
      after ? modTessivane::ObtenerSaldoCompleto("CIERRESALDOINICIAL", selection::kEverything) : std::nullopt;
  balanceRead = nuevoSaldoInicial.has_value();

  // The handover and the period it closes are one transaction: no death between them leaves
  // the cash count in the open period and the closing unwritten.
  Recording recording(balanceRead ? tag + "_BEGINTRANS" : "", balanceRead);
  // A cash count is booked only when the machine reported contents. Its balance is the total level
  // after the call, when read.
  if (call.contents() != 0) {
    recording.add("ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", call.contents(),
                                                        after ? std::optional(after->total()) : std::nullopt));
  }
  recording.settle(call.entry());
  // Without the balance after the call, only the handover and the settled entry are committed, and
  // the period stays open.
  if (!balanceRead) {
    recording.commit("");
    call.settled = true;
    showBalanceUnreadAfter();
    return;
  }
  closePeriod(recording, {kindWord, saldoInicial, period_.totals, before, *after, *nuevoSaldoInicial, call.journalId, {}},
              tag);
  call.settled = true;
  // The result compares the levels before and after, and it is kept as the last closing.
  const ClosingResult result = closingResult(before, *after);
  lastClosing_ = result;
  // The reminder to empty the drawers appears only when the coin or note levels changed.
  if (before.coins() != after->coins() || before.notes() != after->notes()) {
    modQZ::Mensaje(kMorvantile,
                   ModIdi::TextoComun("recuerdeVaciarCB", "Recuerde vaciar los cajones de recaudación: ") + "\n" +
                       ModIdi::TextoComun("monedas", "Monedas: ") + GlobalVars::FormatoImporte(result.cajonMonedas) +
                       "\n" + ModIdi::TextoComun("billetes", "Billetes: ") +
                       GlobalVars::FormatoImporte(result.cajonBilletes),
                   kOkStyle);
  }
}

void CashBox::controlCaja() {
  if (!modTessivane::Conectado()) {
    showNotConnected(kOkStyle);
    return;
  }
  if (!nothingWaitsToBeBooked()) return;
  MachineCall call;
  std::int64_t saldoInicial = 0;
  std::int64_t before = 0;
  MachineLevels levelsBefore;
  try {
    const std::optional<std::int64_t> storedInitial = saldoInicialForClosing();
    if (!storedInitial) return;
    saldoInicial = *storedInitial;
    // The levels are read only when the total was read. A missing total or missing levels stop the
    // control before the call.
    const std::optional<std::int32_t> total = modTessivane::ObtenerSaldoCompleto("CASHBOX", selection::kEverything);
    const std::optional<MachineLevels> levels = total ? readLevels("CIERRE", kLevelsBefore) : std::nullopt;
    if (!levels) {
      showBalanceUnreadBefore();
      return;
    }
    before = *total;
    levelsBefore = *levels;
    // The control asks for no change to be left.
    call = callCashBoxControl(kControlMode, 0, "VACIADOCAJONES", "CASHBOXCONTROL");
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
    return;
  }
  try {
    recordControl(call, before, saldoInicial, levelsBefore);
  } catch (const DatabaseError& failure) {
    recordingFailed(call, "CASHBOXCONTROL", failure);
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
  }
  // Movements are reloaded whether recording worked, failed, or the call was refused.
  cargarMovimientos();
}

// What the control's machine call made: a booked discrepancy when the cashier wants one, the
// cash box's contents, and a period close when the machine's total changed.
void CashBox::recordControl(MachineCall& call, std::int64_t before, std::int64_t saldoInicial,
                            const MachineLevels& levelsBefore) {
  const std::string tag = "CASHBOXCONTROL";
  call.journalReturn(tag);
  if (!call.ok) {
    modTessivane::LogCashBoxControl(tag, kControlMode, call.coins, call.notes, call.remaining, errorOutcome(call.code));
    settleCall(call, cashBoxRows::failureIncident(call.entry(), ""));
    showMachineRefusal(call.code);
    if (call.code == kLostLink) desconnectar();
    return;
  }
  modTessivane::LogCashBoxControl(tag, kControlMode, call.coins, call.notes, call.remaining, "OK");
  const std::optional<std::int32_t> after = modTessivane::ObtenerSaldoCompleto("CASHBOXPOST", selection::kEverything);
  // The control closes the period only when the total after the call was read and differs from the
  // total before. For example, 5000 before and 4000 after closes it.
  const bool closes = after && *after != before;
  const std::optional<MachineLevels> levelsAfter = closes ? readLevels("CIERREPOST", kLevelsAfter) : std::nullopt;
  const std::optional<std::int32_t> nuevoSaldoInicial =
      levelsAfter ? modTessivane::ObtenerSaldoCompleto("CIERRESALDOINICIAL", selection::kEverything) : std::nullopt;
  // When the period closes, the balance counts as read only if the new initial balance was read
  // too.
  const bool balanceRead = after && (!closes || nuevoSaldoInicial);
  const std::optional<std::int64_t> saldoQZ = balanceRead ? std::optional<std::int64_t>(*after) : std::nullopt;

  if (balanceRead) {
    // Example: 5000 before, 3000 after and 1800 reported handed over give 4800 expected. The
    // message shows 5000 - 3000 = 2000, and a yes books a shortfall of 200.
    const std::int64_t expected = *after + call.contents();
    if (expected != before &&
        modQZ::Mensaje(ModIdi::TextoComun("descuadreDetectado", "Descuadre detectado"),
                       ModIdi::TextoComun("descuadreDetectado2",
                                          "Se ha detectado un descuadre entre el último saldo de Morvantile y el actual "
                                          "de: ") +
                           GlobalVars::FormatoImporte(before - *after) + "\n\n" +
                           ModIdi::TextoComun("descuadreDetectado3", "¿Desea hacer un apunte de cuadre?"),
                       kYesNoStyle) == kYesAnswer) {
      const std::int64_t shortfall = before - expected;
      // The adjustment is committed in its own transaction, before the contents and the closing.
      Recording adjustment(tag + "_BEGINTRANS", true);
      adjustment.add(tag, shortfall > 0 ? machineRow(tag, -shortfall, 0, shortfall, saldoQZ)
                                        : machineRow(tag, shortfall, -shortfall, 0, saldoQZ));
      adjustment.commit(tag + "_COMMIT");
    }
  }

  // The contents, the cash count and the period they close are one transaction: no death
  // between them leaves the contents in the open period and the closing unwritten.
  const bool booksContents = call.contents() != 0;
  const bool closesPeriod = balanceRead && closes;
  // A transaction is opened only when there is something to book or a period to close.
  Recording recording(booksContents || closesPeriod ? tag + "_BEGINTRANS" : "", closesPeriod);
  if (booksContents) {
    recording.add("VACIADOCAJONES", cashBoxRows::handedOver("VACIADOCAJONES", call.contents(), saldoQZ));
  } else if (closesPeriod) {
    // The cash count of a control whose cash box held nothing: a row of 0.
    recording.add("ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", 0, levelsAfter->total()));
  }
  recording.settle(call.entry());
  // Without a period close, only the contents and the settled entry are committed. The message
  // about the unread balance follows when the balance was missing.
  if (!closesPeriod) {
    recording.commit(booksContents ? tag + "_COMMIT" : "");
    call.settled = true;
    if (!balanceRead) showBalanceUnreadAfter();
    return;
  }
  closePeriod(recording,
              {tag, saldoInicial, period_.totals, levelsBefore, *levelsAfter, *nuevoSaldoInicial, call.journalId, {}},
              "CIERRE_" + tag);
  call.settled = true;
}

void CashBox::vaciar(Drawer drawer) {
  if (!modTessivane::Conectado()) {
    showNotConnected(kOkStyle);
    return;
  }
  // Emptying does not start unless the machine is free for money operations.
  if (!modTessivane::machineFreeForMoney()) return;
  const bool coins = drawer == Drawer::Coins;
  // The machine's device number is 0 for the coin drawer and 1 for the note drawer.
  const std::int32_t device = coins ? 0 : 1;
  const std::int32_t which = coins ? selection::kCashBoxCoins : selection::kCashBoxNotes;
  const std::string word = coins ? "MONEDAS" : "BILLETES";
  const std::string kind = coins ? "monedas" : "billetes";
  MachineCall call;
  std::int64_t before = 0;
  try {
    const std::optional<std::int32_t> held = modTessivane::ObtenerSaldoCompleto("VACIAR", which);
    if (!held) {
      showBalanceUnreadBefore();
      return;
    }
    before = *held;
    // An empty drawer is reported without any call or journal row.
    if (before == 0) {
      modQZ::Mensaje(kMorvantile, "No hay " + kind + " en el cajón de recaudación", kOkStyle);
      return;
    }
    call.journal("VACIADO", "VACIAR_" + word);
    // Only the emptied drawer's field gets the machine's reported value. The other stays 0.
    machine_.EmptyCashBox(device, coins ? call.coins : call.notes, call.ok);
    call.code = call.ok ? 0 : machine_.ErrorCode();
    if (!call.ok) call.description = machine_.ErrorDescription();
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
    return;
  }
  try {
    recordEmptying(device, which, word, before, call);
  } catch (const DatabaseError& failure) {
    recordingFailed(call, "VACIAR_" + word, failure);
    // After a failure the movements are reloaded here. Of recordEmptying's own paths, only the one
    // that books a row reloads them itself.
    cargarMovimientos();
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
    cargarMovimientos();
  }
}

// What an emptying's machine call made: one row for the drawer emptied, unless its level did
// not change.
void CashBox::recordEmptying(std::int32_t device, std::int32_t which, const std::string& word, std::int64_t before,
                             MachineCall& call) {
  const std::string tag = "VACIAR_" + word;
  call.journalReturn(tag);
  if (!call.ok) {
    modTessivane::LogEmptyCB(tag, device, static_cast<std::int32_t>(call.contents()), errorOutcome(call.code));
    settleCall(call, cashBoxRows::failureIncident(call.entry(), word));
    modQZ::Mensaje("Morvantile: Error de vaciado",
                   "Error al marcar como vaciado el cajón de " + std::string(device == 0 ? "monedas" : "billetes") +
                       ": " + std::to_string(call.code) + ": " + call.description,
                   kOkStyle);
    // The exit balance is stored even after a refused emptying.
    modTessivane::GuardaSaldoExit();
    return;
  }
  modTessivane::LogEmptyCB(tag, device, static_cast<std::int32_t>(call.contents()), "OK");
  const std::optional<std::int32_t> after = modTessivane::ObtenerSaldoCompleto("VACIARPOST", which);
  // A drawer level that did not change books nothing: the entry is only settled, without an
  // incident.
  if (after && *after == before) {
    settleCall(call, std::nullopt);
    modTessivane::GuardaSaldoExit();
    return;
  }
  const std::optional<std::int32_t> whole =
      after ? modTessivane::ObtenerSaldoCompleto("VACIARPOST", selection::kEverything) : std::nullopt;
  const std::int64_t value = call.contents();
  // A row is booked when the whole balance was read or the machine reported a value. With neither,
  // only the entry is settled.
  const bool books = whole || value != 0;
  Recording recording(books ? "VACIARCAJON_BEGINTRANS" : "", books);
  if (books) {
    recording.add("VACIAR_CAJON", cashBoxRows::handedOver("VACIADO", value, whole, word));
  }
  recording.settle(call.entry());
  recording.commit(books ? "VACIARCAJON_COMMIT" : "");
  call.settled = true;
  cargarMovimientos();
  if (whole) {
    modTessivane::GuardaSaldoExit();
  } else {
    showBalanceUnreadAfter();
  }
}

void CashBox::settleCall(MachineCall& call, const std::optional<modQZ::FilaProcesado>& incident) {
  // The journal entry is settled, together with the incident row when one is given.
  cashBoxRows::settleWithIncident(call.entry(), incident, "");
  call.settled = true;
}

void CashBox::recordingFailed(const MachineCall& call, const std::string& family, const DatabaseError& failure) {
  // A call whose entry was already settled is not held again. The failure is shown either way.
  if (!call.settled) modTessivane::holdUnrecordedCalls({call.entry()}, {}, family, failure);
  showRunTimeFailure(failure);
}

void CashBox::configuracion() {
  bool ok = false;
  try {
    machine_.OpenConfiguration(ok);
  } catch (const std::exception& failure) {
    showRunTimeFailure(failure);
    return;
  }
  // The log line is written after the configuration call returns without throwing.
  modQZ::EscribirLog("QZ_CONFIGURATION");
}
