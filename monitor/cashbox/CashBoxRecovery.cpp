#include "monitor/cashbox/CashBoxRecovery.h"

#include <functional>
#include <stdexcept>

#include "monitor/cashbox/CashBoxRows.h"
#include "monitor/cashbox/MachineLevels.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/PeriodMovements.h"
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

// The rows that book the call and its settlement, written inside the caller's transaction.
using CallRows = std::function<void(Recording&)>;

// The call's rows and the period close, as the operation closes the period after such a call,
// in one transaction: the period's totals as they stood before the call's rows, the stored
// initial balance, the levels before and after the call, and what the machine held after it as
// the next initial balance. A stored initial balance that is no whole number, which would have
// stopped the operation, leaves the period open.
void bookAndClose(const std::string& kindWord, const MachineHoldings& before, const MachineHoldings& after,
                  const CallRows& rows) {
  const std::string head = kHead + "CIERRE_" + kindWord;
  const std::optional<std::int64_t> saldoInicial = leerSaldoInicial();
  Recording recording(head + "_BEGINTRANS", true);
  const PeriodTotals totals = loadPeriodMovements(modQZ::ConexionBD()).totals;
  rows(recording);
  if (!saldoInicial) {
    recording.commit(head + "_COMMIT");
    modQZ::EscribirLog(kHead + "CIERRE_SALDOINICIAL_ERROR: Saldo_Inicial=" +
                       modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", "0"));
    return;
  }
  try {
    closePeriod(recording, {kindWord, *saldoInicial, totals, levelsOf(before), levelsOf(after), after.total()}, head);
  } catch (const DatabaseError&) {
    throw;
  } catch (const std::runtime_error& failure) {
    // The closing is committed; only the settings it keeps are missing.
    modQZ::EscribirLog(head + "_ERROR: " + failure.what());
  }
}

void bookClosing(const JournalEntry& call, const MachineHoldings& before, const MachineHoldings& after) {
  bookAndClose(referenceWord(call, "CIERRE_"), before, after, [&](Recording& recording) {
    if (handedOver(call) != 0) {
      recording.add(kHead + "ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", handedOver(call), after.total()));
    }
    recording.settle(call);
  });
}

void bookControl(const JournalEntry& call, const MachineHoldings& before, const MachineHoldings& after) {
  const std::int64_t contents = handedOver(call);
  const std::string tag = kHead + "CASHBOXCONTROL";
  if (after.total() + contents != before.total()) {
    modQZ::EscribirLog(tag + "_DESCUADRE_SIN_APUNTE: BEFOREVALUE=" + text(before.total()) +
                       " AFTERVALUE=" + text(after.total()) + " CONTENTSVALUE=" + text(contents));
  }
  const bool closes = after.total() != before.total();
  const CallRows rows = [&](Recording& recording) {
    if (contents != 0) {
      recording.add(kHead + "VACIADOCAJONES", cashBoxRows::handedOver("VACIADOCAJONES", contents, after.total()));
    }
    recording.settle(call);
    // The cash count of a control that closes the period with nothing in its cash box.
    if (closes && contents == 0) {
      recording.add(kHead + "ARQUEOCAJA", cashBoxRows::handedOver("ARQUEOCAJA", 0, after.total()));
    }
  };
  if (closes) {
    bookAndClose("CASHBOXCONTROL", before, after, rows);
    return;
  }
  const bool books = contents != 0;
  Recording recording(books ? tag + "_BEGINTRANS" : "", false);
  rows(recording);
  recording.commit(books ? tag + "_COMMIT" : "");
}

void bookEmptying(const JournalEntry& call, const MachineHoldings& before, const MachineHoldings& after) {
  const std::string word = drawerWord(call);
  const auto drawer = [coins = word == "MONEDAS"](const MachineHoldings& holdings) {
    return coins ? holdings.cashBoxCoins() : holdings.cashBoxNotes();
  };
  const bool books = drawer(after) != drawer(before);
  const std::string tag = kHead + "VACIARCAJON";
  Recording recording(books ? tag + "_BEGINTRANS" : "", books);
  if (books) {
    recording.add(kHead + "VACIAR_CAJON", cashBoxRows::handedOver("VACIADO", handedOver(call), after.total(), word));
  }
  recording.settle(call);
  recording.commit(books ? tag + "_COMMIT" : "");
}

// A failed call: the incident of what it reported handing over, if anything.
void bookFailure(const JournalEntry& call) {
  cashBoxRows::settleWithIncident(call, cashBoxRows::failureIncident(call, drawerWord(call)), kHead);
}

}  // namespace

void CashBoxRecovery::book(const JournalEntry& call, const MachineHoldings& before, const MachineHoldings& after) {
  const monitor::JournalOutcome& outcome = call.outcome.value();
  modQZ::EscribirLog(kHead + call.call.reference + (outcome.ok ? "_OK" : "_ERROR_" + text(outcome.code)) +
                     ": PAIDOUTVALUE=" + text(outcome.paidOut) + " BEFOREVALUE=" + text(before.total()) +
                     " AFTERVALUE=" + text(after.total()));
  const std::string& operation = call.call.operation;
  if (!outcome.ok) {
    bookFailure(call);
  } else if (operation == "ARQUEOCAJA") {
    bookClosing(call, before, after);
  } else if (operation == "VACIADOCAJONES") {
    bookControl(call, before, after);
  } else {
    bookEmptying(call, before, after);
  }
}

void CashBoxRecovery::bookWord(const JournalEntry& word) {
  Recording recording("", false);
  recording.add(kHead + word.call.operation + "_SEGUN_USUARIO",
                cashBoxRows::handedOver(word.call.operation, handedOver(word), std::nullopt, drawerWord(word)));
  recording.settle(word);
  recording.commit("");
}
