#include "monitor/queue/JournalRecovery.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <utility>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/queue/CashBoxCallRecovery.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/ConnectionBalance.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/MoveExplanation.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/queue/Recording.h"

namespace modTessivane {

namespace {

using monitor::JournalEntry;
using monitor::JournalOutcome;
using monitor::MachineHoldings;

const char* const kInterruptedOperation = "Operación interrumpida: compruebe la máquina";
constexpr int kOkStyle = 0;

std::string text(std::int64_t number) { return std::to_string(number); }

void logFailure(const std::string& head, const DatabaseError& error) {
  modQZ::EscribirLog(head + "_ERROR_" + text(error.code()) + " - " + error.description());
}

bool isCashBoxCall(const monitor::JournalCall& call) { return monitor::handoverOf(call).has_value(); }

// The incident's text for a call of the operation that nothing can tell of.
const char* untellableText(const std::string& operation) {
  if (operation == kQueueChargeOperation) return "Cobro interrumpido: compruebe la máquina";
  if (operation == monitor::kGroupedChargeOperation) return "Cobro agrupado interrumpido: compruebe la máquina";
  return kInterruptedOperation;
}

// An operation's call that nothing booked: one incident row of its code, estado "ERROR",
// Terminal "QZ", with the amounts its outcome holds and `error`.
void settleWithIncident(const JournalEntry& call, const std::string& error, std::optional<std::int64_t> balance) {
  const JournalOutcome outcome = call.outcome.value_or(JournalOutcome{});
  modQZ::FilaProcesado row =
      machineRow(call.call.operation, call.call.amount, outcome.paidIn, outcome.paidOut, balance);
  row.estado = "ERROR";
  row.error = error;
  row.reenvioDe = call.call.continues;
  Recording recording("", false);
  recording.add("RECUPERAR_" + call.call.operation, row);
  recording.settle(call);
  recording.commit("");
}

// The queued order left owing its customer change by the booking of a call whose outcome is
// known (it returned, or the holdings explain it), booked as its operation books that outcome; 0
// when none is. A cash box's call needs what the machine held around it.
std::int32_t bookOutcomeOwing(const JournalEntry& call, std::optional<std::int64_t> balance) {
  const std::string& operation = call.call.operation;
  if (operation == kQueueChargeOperation) return bookQueueChargeOutcome(call, balance);
  if (operation == monitor::kGroupedChargeOperation) return bookGroupedChargeOutcome(call, balance);
  if (isCashierOperation(operation)) return bookCashierOperation(call, balance);
  settleAsInterrupted(call, balance);
  return 0;
}

// Books such a call. What it kept beyond what it was for is told as it is booked, whichever run
// books it (a later pass, the settlement at a start): the customer is owed it, and the order named
// pays it out. The call's own run, which could not book it, did not tell it.
void bookOutcome(const JournalEntry& call, std::optional<std::int64_t> balance) {
  if (const std::int32_t owing = bookOutcomeOwing(call, balance)) tellChangeOwed(owing);
}

// A call whose move the machine could not tell: nothing is booked from it. An incident holds
// `why`; the orders it served turn manual and wait for a user's word.
void settleUntold(const JournalEntry& call, const std::string& why, std::optional<std::int64_t> balance) {
  if (call.call.operation == kQueueChargeOperation) {
    keepUntoldQueueCharge(call, why, balance);
  } else if (call.call.operation == monitor::kGroupedChargeOperation) {
    keepUntoldGroupedCharge(call, why, balance);
  } else {
    settleWithIncident(call, why, balance);
  }
}

// The figures of a call whose move nothing explains, for its incident.
std::string untoldFigures(const MachineHoldings& before, const MachineHoldings& after) {
  return "Saldo antes " + GlobalVars::FormatoImporte(before.total()) + ", después " +
         GlobalVars::FormatoImporte(after.total());
}

// A database that refused a recording or a settlement, or a machine that could not be read, is
// asked again at the next pass, then at this pace while it refuses: passes come every
// millisecond while the window is busy.
constexpr std::chrono::seconds kRetryInterval{2};

// The calls whose recording the database refused, the calls that wait for the machine, and
// when they are next tried; the balance the journal says the machine holds when the program
// died inside a call.
struct HeldCalls {
  std::vector<JournalEntry> calls;
  std::vector<JournalEntry> atTheMachine;
  std::chrono::steady_clock::time_point due;
  std::optional<std::int64_t> expectedBalance;
  std::int64_t lastOpenCall = 0;   // the journal's last row, when a death left it open
  std::set<std::int64_t> unread;   // calls whose holdings could not be read, logged once
  std::set<std::int64_t> unkept;   // calls whose holdings after were read but not committed yet
  bool journalUnread = false;      // the start could not read the journal's open rows
};

HeldCalls& held() {
  static HeldCalls heldCalls;
  return heldCalls;
}

void retryLater() { held().due = std::chrono::steady_clock::now() + kRetryInterval; }

// The last call the program died in tells the balance it left the machine with where the stored
// exit balance, read before that call, cannot count the calls since it: what it held before the
// call and what the call's settlement accounts for, booked, listed as moved by hand, or left to a
// word, which will list what it does not say. Where the stored balance counts them it is the one
// compared: a connection's check may still have been waiting as the call read the machine, so
// that reading was compared with nothing and holds the hand move the check was to tell.
void noteExpectedBalance(const JournalEntry& call) {
  if (call.id != held().lastOpenCall || exitBalanceCountsCallsFrom(call.id)) return;
  if (const std::optional<std::int64_t> before = monitor::totalBefore(call)) {
    held().expectedBalance = *before + monitor::accountedMove(call);
  }
}

// The orders a held call covers stay queued but turn manual, and the call keeps its outcome,
// all or nothing.
void markHeld(const std::vector<JournalEntry>& calls, const std::vector<std::int32_t>& orders,
              const std::string& family) {
  Database& database = modQZ::ConexionBD();
  try {
    database.begin();
    for (const JournalEntry& call : calls) {
      if (call.outcome) monitor::keepOutcome(call.id, *call.outcome);
    }
    marcarManual(orders);
    database.commit();
    std::string names;
    for (const std::int32_t order : orders) names += (names.empty() ? "" : ",") + text(order);
    modQZ::EscribirLog(family + "_SIN_REGISTRAR_MANUAL: " + names);
  } catch (const DatabaseError& error) {
    database.rollbackIfOpen();
    logFailure(family + "_SIN_REGISTRAR_MANUAL", error);
  }
}

void logReturned(const JournalEntry& entry) {
  const JournalOutcome& outcome = *entry.outcome;
  modQZ::EscribirLog(recoveryHead(entry) + (outcome.ok ? "_COBRADO" : "_FALLIDO") +
                     ": VALUEINCENTS=" + text(entry.call.amount) + " PAIDINVALUE=" + text(outcome.paidIn) +
                     " PAIDOUTVALUE=" + text(outcome.paidOut) + " CODE=" + text(outcome.code));
}

// Books a returned call; false, with the call held for a later try, when the database
// refuses.
bool settleReturned(const JournalEntry& entry, const std::string& family) {
  try {
    if (monitor::isUnresolved(entry.id)) bookOutcome(entry, std::nullopt);
    return true;
  } catch (const DatabaseError& error) {
    modQZ::ConexionBD().rollbackIfOpen();
    logFailure(family + "_" + text(entry.id), error);
    held().calls.push_back(entry);
    return false;
  }
}

// What the machine held after the call: as kept before, or before the next journaled call,
// or now (`now`, read at most once a pass). Nothing when it cannot be read yet; `untellable`
// when the next call was made with no figure.
std::optional<MachineHoldings> holdingsAfter(const JournalEntry& entry, std::optional<MachineHoldings>& now,
                                             bool& untellable) {
  if (entry.holdingsAfter) return entry.holdingsAfter;
  if (const std::optional<JournalEntry> next = monitor::nextCall(entry.id)) {
    untellable = !next->holdingsBefore;
    return next->holdingsBefore;
  }
  if (!now) now = machineHoldings();
  return now;
}

// Books a call whose holdings around it are known: as it returned, or as the holdings explain
// it; a move they do not explain is not taken for the call.
void settleFromHoldings(JournalEntry& entry) {
  const MachineHoldings& before = *entry.holdingsBefore;
  const MachineHoldings& after = *entry.holdingsAfter;
  const std::string head = recoveryHead(entry);
  noteExpectedBalance(entry);
  if (!entry.outcome) {
    const std::optional<JournalOutcome> explained = monitor::explainedOutcome(entry.call, before, after);
    if (!explained) {
      const monitor::HoldingsMove move = monitor::moveBetween(before, after);
      modQZ::EscribirLog(head + "_SIN_EXPLICAR: VALUEINCENTS=" + text(entry.call.amount) +
                         " BEFOREVALUE=" + text(before.total()) + " AFTERVALUE=" + text(after.total()) +
                         " PAIDINVALUE=" + text(move.in) + " PAIDOUTVALUE=" + text(move.out));
      entry.recovery = monitor::Recovery::Unexplained;
      settleUntold(entry, untoldFigures(before, after), after.total());
      return;
    }
    modQZ::EscribirLog(head + "_SEGUN_SALDO: VALUEINCENTS=" + text(entry.call.amount) + " MOVEDVALUE=" +
                       text(std::int64_t{explained->paidIn} - explained->paidOut) + " PAIDINVALUE=" +
                       text(explained->paidIn) + " PAIDOUTVALUE=" + text(explained->paidOut));
    entry.outcome = explained;
    entry.recovery = monitor::Recovery::FromHoldings;
    if (explained->paidIn == 0 && explained->paidOut == 0) {
      settleWithNothingBooked(entry, head + "_SIN_MOVIMIENTO");
      return;
    }
  }
  CashBoxCallRecovery* cashBox = installedService<CashBoxCallRecovery>();
  if (isCashBoxCall(entry.call) && cashBox) {
    cashBox->book(entry, before, after);
  } else {
    bookOutcome(entry, after.total());
  }
}

// Commits what the machine was read to hold after the call, once: a database that refuses it
// keeps the reading for the next try, never a later one, which a move by hand may have changed.
void keepReadHoldings(const JournalEntry& entry) {
  if (!held().unkept.contains(entry.id)) return;
  monitor::keepHoldingsAfter(entry.id, *entry.holdingsAfter);
  held().unkept.erase(entry.id);
}

// Reads and keeps what the machine held after the call; false while it cannot be read yet. It
// stays unknown when the next call was made with no figure; a cash box's call that returned
// then takes what the machine holds now, for it books levels.
bool readHoldingsAfter(JournalEntry& entry, std::optional<MachineHoldings>& now) {
  if (entry.holdingsAfter) {
    keepReadHoldings(entry);
    return true;
  }
  bool untellable = false;
  std::optional<MachineHoldings> after = holdingsAfter(entry, now, untellable);
  if (untellable && entry.outcome) {
    if (!now) now = machineHoldings();
    after = now;
    untellable = false;
  }
  if (!after) {
    if (untellable) return true;
    if (held().unread.insert(entry.id).second) {
      modQZ::EscribirLog(recoveryHead(entry) + "_SIN_LECTURA: se volverá a leer la máquina");
    }
    return false;
  }
  entry.holdingsAfter = after;
  held().unkept.insert(entry.id);
  keepReadHoldings(entry);
  return true;
}

// A call whose holdings before it are not known. A cash box's call that returned is booked as
// it reported, once; any other call's move cannot be told: an incident, and a user's word.
void settleWithoutHoldingsBefore(JournalEntry& entry) {
  modQZ::EscribirLog(recoveryHead(entry) + "_INTERRUMPIDO: VALUEINCENTS=" + text(entry.call.amount));
  noteExpectedBalance(entry);
  if (entry.outcome) {
    installedService<CashBoxCallRecovery>()->book(entry, std::nullopt, entry.holdingsAfter.value());
    return;
  }
  entry.recovery = monitor::Recovery::Unknown;
  settleUntold(entry, untellableText(entry.call.operation), std::nullopt);
}

// Settles one call that waits for the machine; false when its holdings cannot be read yet.
// Throws DatabaseError when the database refuses, with what was read kept in `entry`.
bool settleAtTheMachine(JournalEntry& entry, std::optional<MachineHoldings>& now) {
  if (!readHoldingsAfter(entry, now)) return false;
  if (!entry.holdingsBefore || !entry.holdingsAfter) {
    settleWithoutHoldingsBefore(entry);
  } else {
    settleFromHoldings(entry);
  }
  return true;
}

// Settles the calls that wait for the machine, oldest first; those that cannot be settled yet
// stay for a later try.
void settleWaitingCalls() {
  std::vector<JournalEntry> waiting;
  waiting.swap(held().atTheMachine);
  std::optional<MachineHoldings> now;
  for (JournalEntry& entry : waiting) {
    try {
      if (!monitor::isUnresolved(entry.id) || settleAtTheMachine(entry, now)) continue;
    } catch (const DatabaseError& error) {
      modQZ::ConexionBD().rollbackIfOpen();
      logFailure(recoveryHead(entry), error);
    }
    held().atTheMachine.push_back(entry);
    retryLater();
  }
}

bool waitsForTheMachine(const JournalEntry& entry) {
  return !entry.outcome || (isCashBoxCall(entry.call) && installedService<CashBoxCallRecovery>());
}

// A held call is tried again as the start would book it: a cash box's call with what the
// machine held around it, as the journal keeps it, any other from its outcome.
void holdForALaterPass(const JournalEntry& call) {
  if (waitsForTheMachine(call)) {
    try {
      if (std::optional<JournalEntry> kept = monitor::journalEntry(call.id)) {
        kept->outcome = call.outcome;
        held().atTheMachine.push_back(*kept);
        return;
      }
    } catch (const DatabaseError& error) {
      logFailure(recoveryHead(call), error);
    }
  }
  held().calls.push_back(call);
}

// Reads the journal's open rows and books the returned calls that need no machine; the others
// wait for it. A journal the database will not read is read again at the next pass, and until
// then the machine is given no call that moves money.
void settleJournal() {
  std::vector<JournalEntry> entries;
  try {
    entries = monitor::unresolvedCalls();
    if (!entries.empty() && !monitor::nextCall(entries.back().id)) held().lastOpenCall = entries.back().id;
    held().journalUnread = false;
  } catch (const DatabaseError& error) {
    logFailure("RECUPERAR_DIARIO", error);
    // The run's first pass tries again at once, the later ones at the usual pace.
    if (held().journalUnread) {
      retryLater();
    } else {
      held().due = std::chrono::steady_clock::now();
    }
    held().journalUnread = true;
    return;
  }
  for (const JournalEntry& entry : entries) {
    if (waitsForTheMachine(entry)) {
      held().atTheMachine.push_back(entry);
      continue;
    }
    logReturned(entry);
    noteExpectedBalance(entry);
    // The first pass of the run tries again what the start could not book.
    if (!settleReturned(entry, "RECUPERAR_DIARIO")) held().due = std::chrono::steady_clock::now();
  }
}

// The connection's balance check once nothing waits to be settled, nor, when the journal does
// not tell the balance, a word on a move nothing could read; one that cannot be made yet keeps
// the exit balance for it, logged when it begins to wait.
bool checkBalanceOnceSettled(std::optional<std::int64_t> expected, bool (*check)(std::optional<std::int64_t>)) {
  const bool balanceKnown = expected || !exitBalanceAwaitsAWord();
  if (!settlementPending() && balanceKnown && check(expected)) return true;
  if (!exitBalanceKept()) {
    modQZ::EscribirLog("COMPROBAR_SALDO_APLAZADO: se comprobará en la próxima lectura de la máquina");
  }
  keepExitBalanceForComparison(expected);
  return false;
}

// The check a connection left waiting. Its message waits for the pass's end, as a charge's do,
// so the queue goes on while the cashier reads it.
void retryBalanceCheck() {
  const std::shared_ptr<void> messages = modQZ::MensajesTrasRegistro();
  if (!checkBalanceOnceSettled(std::exchange(held().expectedBalance, std::nullopt), comprobarSaldoPendiente)) {
    retryLater();
  }
}

}  // namespace

std::string recoveryHead(const JournalEntry& entry) {
  return "RECUPERAR_DIARIO_" + text(entry.id) + "_" +
         (entry.call.operation == kQueueChargeOperation ? text(entry.call.queueId) : entry.call.operation);
}

void settleWithNothingBooked(const JournalEntry& call, const std::string& commitLine) {
  Recording recording("", false);
  recording.settle(call);
  recording.commit(commitLine);
}

void settleAsInterrupted(const JournalEntry& call, std::optional<std::int64_t> balance) {
  settleWithIncident(call, kInterruptedOperation, balance);
}

void settleInterruptedCalls() {
  held() = HeldCalls{};
  settleJournal();
}

std::optional<std::int64_t> settleCallsAtTheMachine() {
  held().unread.clear();
  settleWaitingCalls();
  return std::exchange(held().expectedBalance, std::nullopt);
}

void checkBalanceAtConnection() { checkBalanceOnceSettled(settleCallsAtTheMachine(), comprobarSaldo); }

void holdUnrecordedCalls(const std::vector<JournalEntry>& calls, const std::vector<std::int32_t>& orders,
                         const std::string& family, const DatabaseError& failure) {
  logFailure(family + "_SIN_REGISTRAR", failure);
  markHeld(calls, orders, family);
  for (const JournalEntry& call : calls) holdForALaterPass(call);
  held().due = std::chrono::steady_clock::now();
}

bool heldCallsDue() {
  const bool waiting = !held().calls.empty() || held().journalUnread ||
                       ((!held().atTheMachine.empty() || exitBalanceKept()) && Conectado());
  return waiting && std::chrono::steady_clock::now() >= held().due;
}

bool settlementPending() { return held().journalUnread || !held().atTheMachine.empty(); }

bool machineFreeForMoney() {
  if (!settlementPending()) return true;
  modQZ::EscribirLog("OPERACION_RECHAZADA_LLAMADA_SIN_RESOLVER");
  modQZ::Mensaje(ModIdi::TextoComun("operacionAnteriorSinResolver", "Operación anterior sin resolver"),
                 ModIdi::TextoComun("operacionAnteriorSinResolver2",
                                    "Una operación anterior de la máquina quedó interrumpida y aún no se ha podido "
                                    "leer lo que movió (la máquina no responde o la base de datos está ocupada). Se "
                                    "vuelve a intentar cada pocos segundos; hasta entonces no se mueve dinero en la "
                                    "máquina. Compruebe la conexión con Morvantile e inténtelo de nuevo."),
                 kOkStyle);
  return false;
}

void retryHeldCalls(MachineReading reading) {
  if (!heldCallsDue()) return;
  if (held().journalUnread) {
    settleJournal();
    if (held().journalUnread) return;
  }
  const bool readable = Conectado() && reading == MachineReading::Allowed;
  if (readable) settleWaitingCalls();
  std::vector<JournalEntry> calls;
  calls.swap(held().calls);
  for (const JournalEntry& call : calls) {
    if (!settleReturned(call, "REINTENTAR_DIARIO")) retryLater();
  }
  if (readable && exitBalanceKept()) retryBalanceCheck();
  if (!readable && heldCallsDue()) retryLater();
}

bool retrySettlement(MachineReading reading) {
  if (!heldCallsDue()) return false;
  const bool journalUnread = held().journalUnread;
  const std::size_t waiting = held().calls.size() + held().atTheMachine.size();
  retryHeldCalls(reading);
  return (journalUnread && !held().journalUnread) || held().calls.size() + held().atTheMachine.size() < waiting;
}

}  // namespace modTessivane
