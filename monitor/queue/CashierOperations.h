#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MainWindowServices.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/WorkingMode.h"

/// The queued orders of a grouped charge, as they stand: their identifiers joined by " + "
/// (ID1, and "/" ID2 when there is one), their terminals each once, the sum of their amounts
/// less their credits, the ids of those still queued, in queue order, and the identifiers of
/// those no charge may take: turned manual by a recovery, or covered by an unsettled call.
struct GroupedOrders {
  std::string ids;
  std::string terminals;
  std::int64_t sum = 0;
  std::vector<std::int32_t> queued;
  std::vector<std::string> refused;
  std::int32_t owingChange = 0;  // an order that owes its customer change, which only its own send pays
  // A group of one order names its row as that order: the row that order resends (as
  // FilaProcesado keeps it), so its sale's rows are told apart from another sale's of that name.
  std::optional<std::int64_t> reenvioDe = 0;
};

/// Reads the orders that `selection` names (queue ids in decimal, "," between them); a part
/// that is no whole number is ignored.
GroupedOrders readGroupedOrders(const std::string& selection);

/// Books a grouped charge whose outcome is known (returned, or explained by the machine's
/// holdings) as the charge books it: charged, its row and its orders closed; otherwise its row,
/// and what it kept credited to its orders, which turn manual. The queued order that then owes
/// the customer change, 0 when none does. Throws DatabaseError.
std::int32_t bookGroupedChargeOutcome(const monitor::JournalEntry& call, std::optional<std::int64_t> balance);

/// Settles a grouped charge whose move the machine could not tell, or books a word on one
/// whose orders have left the queue: an incident holds `why` and what the call's outcome holds,
/// credited to its orders, which turn manual (and wait for a user's word while the outcome is
/// not known). The queued order that owes the customer change, 0 when none does. Throws
/// DatabaseError.
std::int32_t keepUntoldGroupedCharge(const monitor::JournalEntry& call, const std::string& why,
                                     std::optional<std::int64_t> balance);

/// Books a user's word (`word`'s outcome) that the customer paid some of such a charge: the
/// whole sum charges its orders; a part is credited to them, with an incident that books it.
/// Throws DatabaseError.
void bookGroupedChargeWord(const monitor::JournalEntry& word);

/// The operation type codes of the cashier's own operations on the machine, as journaled:
/// manual charges, payments, change given and added and its pay-back.
bool isCashierOperation(const std::string& operation);

/// Books a cashier operation's call whose outcome is known (returned, explained by the machine's
/// holdings, or said by a user's word) with the rows the operation writes for that outcome, as
/// its own run books it: what it kept beyond what it was for (a manual charge paid beyond its
/// amount, change given that kept the note) is owed to the customer and left on a queued order of
/// the monitor's own, which pays it out: that order's key, 0 when nothing is owed. Throws
/// DatabaseError.
std::int32_t bookCashierOperation(const monitor::JournalEntry& call, std::optional<std::int64_t> balance);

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

  /// Gives change. What the machine kept and did not give back is owed to the customer, left on
  /// an order of the monitor's own and told at once. True when the link was lost and came back,
  /// once what the lost call moved is booked and the cashier told what it took in and gave back:
  /// the caller starts again.
  bool DarCambio();
  /// Adds change; once money went in, asks the "authCambio" login and pays it back when
  /// refused. True when the link was lost and came back, once what it moved is booked and the
  /// cashier told what it took in.
  bool AñadirCambio();
  /// Pays `amount` out with the concepto; an amount of 0 or below is refused before any call,
  /// saying why. When the link was lost and came back, once what it paid is booked, the cashier
  /// is told what it paid and what is left: what is left to pay, for the caller to ask the
  /// authorisation, the concepto and the amount again; nothing once the payment is over, also
  /// when the lost call paid it whole.
  std::optional<std::int64_t> Pago(std::int32_t amount, const std::string& concepto);
  /// Charges `amount`, or, with `withoutAmount`, whatever the customer puts in. A negative
  /// amount pays money out: refused while payments are blocked and unless a user with the
  /// payment's right ("authPago") logs in, the refusal shown; then asked as every payout is, in
  /// a box that names what the machine pays and takes no Return for a yes. A lost link that
  /// comes back books what the lost call kept and charges the rest, that call continuing the
  /// lost one's row; once the program finishes the charge so, every row of it reads settled and
  /// nothing sends it again, and the cashier is told what became of it. What the machine kept
  /// beyond the amount, however the call ended, charges it whole and is owed to the customer,
  /// left on an order of the monitor's own and told at once. A cancel or error sets the last
  /// outcome (1 or 2).
  void CobroManual(std::int32_t amount, bool withoutAmount, const std::string& concepto);
  /// Charges the selected queue ids (decimal, "," between them) as one sum less their credits
  /// and closes them in the queue. True when charged, recorded and the orders closed. A
  /// selection holding an order that no charge may take is refused with a message naming it.
  /// What a failed or cancelled charge kept is credited to its orders, first to last, each up
  /// to what it owes; they turn manual and the cashier is told.
  bool CobroAgrupado(const std::string& selection);

 private:
  monitor::JournalEntry machineCall(const monitor::JournalCall& call, const std::string& family,
                                    const std::function<void(monitor::JournalOutcome&)>& operation);
  void addChange(monitor::JournalOutcome& outcome);
  bool linkCameBack(monitor::JournalOutcome& outcome);
  // One manual charge call, as the charge goes on after it.
  struct ChargeStep {
    std::int64_t taken = 0;  // what it took of the amount: paid in less paid out, less what it
                             // kept beyond the amount, which is owed to the customer
    bool finished = false;   // it did all it was asked
    bool cameBack = false;   // its link was lost and came back, and what it moved is booked: the
                             // charge goes on for the rest
    std::int64_t row = 0;    // the row that books what it moved, which the call for the rest continues
  };
  ChargeStep chargeManually(std::int32_t amount, bool withoutAmount, const std::string& concepto,
                            std::int64_t continues);

  MachineObject& machine_;
  std::function<bool()> reconnect_;
  WorkingMode& mode_;
};

/// The prompt of Pago's amount keypad: "Importe a pagar", and, when the payment is asked again
/// after a lost link that came back, what is `left` to pay under it.
std::string paymentPrompt(std::optional<std::int64_t> left);

/// Whether the manual charge of `amount` typed at `origin` may go on to the operation; a refusal
/// is shown. The access button only charges: never a negative amount.
bool cobroManualPermitido(std::int32_t amount, ManualChargeOrigin origin);

// The rows of each outcome, as the tables of the cashier's operations give them, each with the
// tag it is logged under; `balance` is the machine's total balance read after the call, when
// it could be read.
namespace cashierRows {

struct OutcomeRow {
  std::string tag;
  modQZ::FilaProcesado row;
};
using OutcomeRows = std::vector<OutcomeRow>;
using Balance = std::optional<std::int64_t>;

/// Give change: nothing when it was done with nothing paid in.
OutcomeRows darCambio(const monitor::JournalOutcome& outcome, Balance balance);
/// Add change let through by the login: one "METER_CAMBIO" row.
OutcomeRows cambioAutorizado(std::int32_t paidIn, Balance balance);
/// Add change refused by the login: the row of the money that went in, before its pay-back.
OutcomeRows cambioRecibido(std::int32_t paidIn, Balance balance);
/// Add change refused by the login: the row of the pay-back of `paidIn`.
OutcomeRows cambioDevuelto(std::int32_t paidIn, const monitor::JournalOutcome& payBack, Balance balance);
/// Add change cancelled or failed: one row, or two when a cancel gave back money that went in.
OutcomeRows cambioNoAñadido(const monitor::JournalOutcome& outcome, Balance balance);
/// Payment: an error 4 gets a row only when money went out.
OutcomeRows pago(std::int32_t amount, const std::string& concepto, const monitor::JournalOutcome& outcome,
                 Balance balance);
/// Manual charge (`amount` 0: without amount): the charged row, also when the machine kept more
/// than the amount, whatever it answered; after a cancel or error a row only when money moved or
/// the machine said 27 (a partial payment).
OutcomeRows cobroManual(std::int32_t amount, const std::string& concepto, const monitor::JournalOutcome& outcome,
                        Balance balance);
/// Grouped charge under the orders' identifiers and terminals.
OutcomeRows cobroAgrupado(const GroupedOrders& orders, const monitor::JournalOutcome& outcome, Balance balance);

}  // namespace cashierRows
