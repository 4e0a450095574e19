#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/WorkingMode.h"

/// The queued orders of a grouped charge, as they stand: their identifiers joined by " + "
/// (ID1, and "/" ID2 when there is one), their terminals each once, the sum of their amounts
/// less their credits, and the ids of those still queued, in queue order.
struct GroupedOrders {
  std::string ids;
  std::string terminals;
  std::int64_t sum = 0;
  std::vector<std::int32_t> queued;
};

/// Reads the orders that `selection` names (queue ids in decimal, "," between them); a part
/// that is no whole number is ignored.
GroupedOrders readGroupedOrders(const std::string& selection);

/// The journal's name of a grouped charge (its reference holds the selection).
inline constexpr const char* kGroupedChargeOperation = "AGR_MAN";

/// Settles at start-up a grouped charge that a crash interrupted, without a machine call: one
/// known to have been charged is recorded and its orders closed; otherwise its orders turn
/// manual, with an incident row. Throws DatabaseError.
void settleInterruptedGroupedCharge(const monitor::JournalEntry& entry);

/// The cashier's own operations on the machine (give change, add change, pay out, manual and
/// grouped charges) and the rows each outcome records. Every money-moving call is journaled
/// before it is made; the busy flag is on from before the call until the rows are written
/// (not for a grouped charge); the rows' transaction begins only after the call, the balance
/// reading and any login, so none stays open while the machine, a login or a message waits.
/// Messages are shown once the transaction has ended.
class CashierOperations {
 public:
  /// `reconnect` disconnects and connects the machine again after a lost link (the main
  /// window's IntentarReconnectar); true when the link is back.
  CashierOperations(MachineObject& machine, std::function<bool()> reconnect, WorkingMode& mode);

  /// Gives change. True when the link was lost and came back: the caller starts again.
  bool DarCambio();
  /// Adds change; once money went in, asks the "authCambio" login and pays it back when
  /// refused. True when the link was lost and came back.
  bool AñadirCambio();
  /// Pays `amount` out with the concepto. True when the link was lost and came back: the caller
  /// asks for the authorisation, the concepto and the amount again.
  bool Pago(std::int32_t amount, const std::string& concepto);
  /// Charges `amount` (negative: a refund), or, with `withoutAmount`, whatever the customer
  /// puts in. A lost link that comes back charges again. A cancel or error sets the last
  /// outcome (1 or 2).
  void CobroManual(std::int32_t amount, bool withoutAmount, const std::string& concepto);
  /// Charges the selected queue ids (decimal, "," between them) as one sum less their credits
  /// and closes them in the queue. True when charged, recorded and the orders closed.
  bool CobroAgrupado(const std::string& selection);

 private:
  std::int64_t machineCall(const monitor::JournalCall& call, monitor::JournalOutcome& outcome,
                           const std::function<void(monitor::JournalOutcome&)>& operation);
  bool linkCameBack(monitor::JournalOutcome& outcome, std::int64_t journalId);
  bool chargeManually(std::int32_t amount, bool withoutAmount, const std::string& concepto);

  MachineObject& machine_;
  std::function<bool()> reconnect_;
  WorkingMode& mode_;
};

// The rows of each outcome, as the tables of the cashier's operations give them, each with the
// tag it is logged under; `balance` is the machine's total balance read after the call.
namespace cashierRows {

struct OutcomeRow {
  std::string tag;
  modQZ::FilaProcesado row;
};
using OutcomeRows = std::vector<OutcomeRow>;

/// Give change: nothing when it was done with nothing paid in.
OutcomeRows darCambio(const monitor::JournalOutcome& outcome, std::int64_t balance);
/// Add change let through by the login: one "METER_CAMBIO" row.
OutcomeRows cambioAutorizado(std::int32_t paidIn, std::int64_t balance);
/// Add change refused by the login: the row of the pay-back of `paidIn`.
OutcomeRows cambioDevuelto(std::int32_t paidIn, const monitor::JournalOutcome& payBack, std::int64_t balance);
/// Add change cancelled or failed: one row, or two when a cancel gave back money that went in.
OutcomeRows cambioNoAñadido(const monitor::JournalOutcome& outcome, std::int64_t balance);
/// Payment: an error 4 gets a row only when money went out.
OutcomeRows pago(std::int32_t amount, const std::string& concepto, const monitor::JournalOutcome& outcome,
                 std::int64_t balance);
/// Manual charge (`amount` 0: without amount): the charged row; after a cancel or error a row
/// only when money moved or the machine said 27 (a partial payment).
OutcomeRows cobroManual(std::int32_t amount, const std::string& concepto, const monitor::JournalOutcome& outcome,
                        std::int64_t balance);
/// Grouped charge under the orders' identifiers and terminals.
OutcomeRows cobroAgrupado(const GroupedOrders& orders, const monitor::JournalOutcome& outcome,
                          std::optional<std::int64_t> balance);

}  // namespace cashierRows
