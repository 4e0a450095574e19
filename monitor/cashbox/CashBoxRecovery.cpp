#include "monitor/cashbox/CashBoxRecovery.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "monitor/cashbox/CashBoxRows.h"
#include "monitor/cashbox/MachineLevels.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/Recording.h"

namespace {

using monitor::JournalEntry;
using monitor::MachineHoldings;

const std::string kHead = "RECUPERAR_";

std::string text(std::int64_t number) { return std::to_string(number); }

// The four parts of the machine's content, as the cash box reads them.
MachineLevels levelsOf(const MachineHoldings& holdings) {
  return {holdings.changeCoins(), holdings.changeNotes(), holdings.cashBoxCoins(), holdings.cashBoxNotes()};
}

// What the machine held around the call, by what the call handed over: the levels read after
// it tell nothing of the call, and what they add or lack was moved by hand since.
struct AroundTheCall {
  MachineLevels before;
  MachineLevels after;
  std::int64_t held = 0;  // what the machine held when it was read after the call
};

// A handover takes from the drawers first, then from the change (a closing moves the change
// above the levels it keeps into the cash box).
void takeOut(std::int64_t handed, std::int64_t& cashBox, std::int64_t& change) {
  const std::int64_t fromCashBox = std::min(handed, cashBox);
  cashBox -= fromCashBox;
  change -= handed - fromCashBox;
}

// What a closing's call reported leaving: the change it names, its cash box handed over whole.
// Which pieces of the change a move by hand since touched, the levels read cannot tell: the
// change's notes are taken as read, its coins as the rest, as far as the change holds it.
MachineLevels reportedLeft(const MachineLevels& read, std::int64_t remainingChange) {
  const std::int64_t coins = std::max<std::int64_t>(remainingChange - read.cambioBilletes, 0);
  return {coins, remainingChange - coins, 0, 0};
}

// Without a reading before the call, the machine held what the call left (as a closing reports
// it, else as read after it) and what it handed over, from its drawers; without one after it,
// what it held before less that. A move by hand is told by both readings, or by the reading
// after a closing against its report.
AroundTheCall aroundTheCall(const JournalEntry& call, const std::optional<MachineHoldings>& before,
                            const std::optional<MachineHoldings>& after) {
  const monitor::JournalOutcome& outcome = call.outcome.value();
  const std::int64_t coins = outcome.handedCoins;
  const std::int64_t notes = std::int64_t{outcome.paidOut} - outcome.handedCoins;
  if (before) {
    AroundTheCall around{levelsOf(*before), levelsOf(*before), 0};
    takeOut(coins, around.after.cbMonedas, around.after.cambioMonedas);
    takeOut(notes, around.after.cbBilletes, around.after.cambioBilletes);
    around.held = after ? after->total() : around.after.total();
    return around;
  }
  const MachineLevels read = after ? levelsOf(*after) : MachineLevels{};
  const MachineLevels left = outcome.remainingChange ? reportedLeft(read, *outcome.remainingChange) : read;
  AroundTheCall around{left, left, read.total()};
  around.before.cbMonedas += coins;
  around.before.cbBilletes += notes;
  return around;
}

// The operation's reference is its day-log tag: "CIERRE_" and the closing's kind word,
// "CASHBOXCONTROL", or "VACIAR_" and the drawer's word. What follows `prefix` in it.
std::string referenceWord(const JournalEntry& call, const std::string& prefix) {
  const std::string& reference = call.call.reference;
  return reference.starts_with(prefix) ? reference.substr(prefix.size()) : reference;
}

std::string drawerWord(const JournalEntry& call) {
  return call.call.operation == "VACIADO" ? referenceWord(call, "VACIAR_") : "";
}

std::int64_t handedOver(const JournalEntry& call) { return call.outcome.value().paidOut; }

// The rows that book the call and its settlement, written inside the caller's transaction; the
// keys of those the registers go on listing.
using CallRows = std::function<std::vector<std::int64_t>(Recording&)>;

// Money moved by hand while the program was down is no call's: it is shown as any other such
// move is, by an incident with the figures (and the connection's balance message), and booked
// by nobody. It stays on the incidents register, whatever closing the call made, until a person
// deals with it.
std::vector<std::int64_t> addHandMove(Recording& recording, const JournalEntry& call, const AroundTheCall& around) {
  const std::int64_t byHand = around.held - around.after.total();
  if (byHand == 0) return {};
  modQZ::EscribirLog(kHead + call.call.reference + "_MOVIMIENTO_AJENO: AFTERCALLVALUE=" + text(around.after.total()) +
                     " HELDVALUE=" + text(around.held));
  // What the machine held before the move (as the call left it) and after it (as read since).
  const monitor::HandMove move{byHand, "Tras la operación, saldo antes " +
                                           GlobalVars::FormatoImporte(around.after.total()) + ", después " +
                                           GlobalVars::FormatoImporte(around.held)};
  return {recording.add(kHead + call.call.operation + "_MOVIMIENTO_AJENO", handMoveIncident(move, around.held))};
}

// The call's rows and the period close, as the operation closes the period after such a call,
// in one transaction: the period's totals as they stood before the call's rows (the rows of
// calls made after it, if any, left to the next period), the stored initial balance, the levels
// before and after the call, and what the machine held after it as the next initial balance. A
// stored initial balance that is no whole number, which would have stopped the operation,
// leaves the period open. Whether the period was closed.
bool bookAndClose(const std::string& kindWord, const JournalEntry& call, const AroundTheCall& around,
                  const CallRows& rows) {
  const std::string head = kHead + "CIERRE_" + kindWord;
  const std::optional<std::int64_t> saldoInicial = leerSaldoInicial();
  Recording recording(head + "_BEGINTRANS", true);
  PeriodQuery period;
  period.leftOut = monitor::keysBookedAfter(call.id);
  const PeriodTotals totals = loadPeriodMovements(modQZ::ConexionBD(), period).totals;
  const std::vector<std::int64_t> listed = rows(recording);
  if (!saldoInicial) {
    recording.commit(head + "_COMMIT");
    modQZ::EscribirLog(kHead + "CIERRE_SALDOINICIAL_ERROR: Saldo_Inicial=" +
                       modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", "0"));
    return false;
  }
  try {
    closePeriod(recording,
                {kindWord, *saldoInicial, totals, around.before, around.after, around.after.total(), call.id, listed},
                head);
  } catch (const DatabaseError&) {
    throw;
  } catch (const std::runtime_error& failure) {
    // The closing is committed; only the settings it keeps are missing.
    modQZ::EscribirLog(head + "_ERROR: " + failure.what());
  }
  return true;
}

bool bookClosing(const JournalEntry& call, const AroundTheCall& around) {
  return bookAndClose(referenceWord(call, "CIERRE_"), call, around, [&](Recording& recording) {
    if (handedOver(call) != 0) {
      recording.add(kHead + "ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", handedOver(call), around.after.total()));
    }
    std::vector<std::int64_t> listed = addHandMove(recording, call, around);
    recording.settle(call);
    return listed;
  });
}

bool bookControl(const JournalEntry& call, const AroundTheCall& around) {
  const std::int64_t contents = handedOver(call);
  const bool closes = contents != 0;
  const CallRows rows = [&](Recording& recording) {
    if (contents != 0) {
      recording.add(kHead + "VACIADOCAJONES", cashBoxRows::handedOver("VACIADOCAJONES", contents, around.after.total()));
    }
    std::vector<std::int64_t> listed = addHandMove(recording, call, around);
    recording.settle(call);
    return listed;
  };
  if (closes) return bookAndClose("CASHBOXCONTROL", call, around, rows);
  Recording recording("", false);
  rows(recording);
  recording.commit("");
  return false;
}

void bookEmptying(const JournalEntry& call, const AroundTheCall& around) {
  const bool books = handedOver(call) != 0;
  const std::string tag = kHead + "VACIARCAJON";
  Recording recording(books ? tag + "_BEGINTRANS" : "", books);
  if (books) {
    recording.add(kHead + "VACIAR_CAJON",
                  cashBoxRows::handedOver("VACIADO", handedOver(call), around.after.total(), drawerWord(call)));
  }
  addHandMove(recording, call, around);
  recording.settle(call);
  recording.commit(books ? tag + "_COMMIT" : "");
}

// A failed call: the incident of what it reported handing over, if anything.
void bookFailure(const JournalEntry& call) {
  cashBoxRows::settleWithIncident(call, cashBoxRows::failureIncident(call, drawerWord(call)), kHead);
}

}  // namespace

bool CashBoxRecovery::book(const JournalEntry& call, const std::optional<MachineHoldings>& before,
                           const std::optional<MachineHoldings>& after) {
  const monitor::JournalOutcome& outcome = call.outcome.value();
  modQZ::EscribirLog(kHead + call.call.reference + (outcome.ok ? "_OK" : "_ERROR_" + text(outcome.code)) +
                     ": PAIDOUTVALUE=" + text(outcome.paidOut) +
                     (before ? " BEFOREVALUE=" + text(before->total()) : std::string()) +
                     (after ? " AFTERVALUE=" + text(after->total()) : std::string()));
  const std::string& operation = call.call.operation;
  const AroundTheCall around = aroundTheCall(call, before, after);
  if (!outcome.ok) {
    bookFailure(call);
  } else if (operation == "ARQUEOCAJA") {
    return bookClosing(call, around);
  } else if (operation == "VACIADOCAJONES") {
    return bookControl(call, around);
  } else {
    bookEmptying(call, around);
  }
  return false;
}
