#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"
#include "monitor/queue/ExitBalance.h"
#include "monitor/queue/MachineFault.h"
#include "monitor/queue/MachineJournal.h"

// Charging one queued order on the machine and recording what happened.
namespace modTessivane {

/// The journal's name of a queue charge.
inline constexpr const char* kQueueChargeOperation = "ENVIARQZ";

/// What a send did, for its caller to tell: the order's ticket (id1) and amount, what the order
/// holds as paid once the send is over (its credit), what its call moved for the order (paid in
/// less paid out) with that of the sends before it that lost the link, the machine's error of the
/// call that failed, whether the cashier was told already that the link had been lost, the
/// total the booking read, when read whole, to be stored as the exit balance, and whether the
/// cashier left the change the order owes for a later Enviar (its payout declined: nothing was
/// cancelled).
struct SendReport {
  std::string ticket;
  std::int64_t amount = 0;
  std::int64_t credit = 0;
  std::int64_t moved = 0;
  MachineFault fault;
  bool lostLinkTold = false;
  std::optional<ExitBalanceReading> exitBalance;
  bool changeLeftOwed = false;
};

/// A send's place: a new attempt at the order, or its send again once the machine is connected
/// after a send that lost the link.
enum class Attempt { New, AfterLostLink };

/// Charges the queued order idQZ (0: the oldest) for its amount less its credit and records the
/// outcome: 0 charged (recorded, or its recording held), or nothing left to charge; 1
/// cancelled (at the machine, or the partial-credit question declined; the payout of change owed
/// declined too, which the report tells apart); 2 machine error or
/// unexpected failure; `report`, when given, gets what the send did. An order that holds part of
/// its amount is sent for the rest only once the cashier agrees: a new attempt asks the
/// partial-credit question; the send after a lost link asks it in the one box that tells the
/// cashier of the lost link, what the machine holds of the order and what is left (and the report
/// says the loss was told; `report` comes in as the send that lost the link left it). A send that
/// pays out change the order owes asks of that payout, never of a partial charge: what the change
/// is owed for, the order's amount, what the customer paid on it and the change the machine pays;
/// after a lost link, what it paid and what is still to pay. No transaction is open
/// while the machine, a message or the balance reading runs; an order with an unsettled journal
/// row is never charged (outcome 2, no call). After a call that lost the link the machine is
/// not read: the booking holds no balance.
/// A failed or cancelled charge adds what it kept (paid in less paid out) to the order's
/// credit. An order that cannot be moved once charged stays queued but manual, with an
/// incident row holding the money taken. When the database refuses the recording itself, the
/// call is held with its outcome for a later pass (the order turned manual when the database
/// allows), the cashier is told that the database failed and that the money is kept, and the
/// outcome is the call's. A database failure before the machine was called leaves the order as
/// it was and is thrown (DatabaseError): the storage failed, not the charge.
std::int32_t EnviarQZ(const std::string& tag, MachineObject& machine, std::int32_t idQZ,
                      SendReport* report = nullptr, Attempt attempt = Attempt::New);

/// Tells the cashier, in one message, that the link dropped while the order was charged and
/// that the send went on after a reconnection, and what became of the charge: made (`outcome`
/// 0: it must not be made again) or not, with what the order already holds as paid; `last` is
/// the report of the send after the reconnection.
void avisarConexionPerdida(const SendReport& last, std::int32_t outcome);

/// Whether the cashier's Enviar may charge the queued order: one whose earlier call is not
/// recorded yet is refused, telling the cashier that the recording will be tried again, and no
/// order is charged while an earlier call's outcome is not settled (machineFreeForMoney). An
/// interrupted call that awaits a person's word is the word's own road (wordAtEnviar). Throws
/// DatabaseError.
bool envioManualPermitido(std::int32_t idQZ);

/// Adds `credit` to the order's creditoError (Null counting as 0) and logs it; a missing order
/// changes nothing and logs nothing.
void EditarColaCredito(std::int32_t idQZ, std::int64_t credit);

/// Turns the queued orders manual, inside the caller's transaction: the queue leaves them to
/// the cashier.
void marcarManual(const std::vector<std::int32_t>& orders);

/// Books a queue charge whose outcome is known (returned, or explained by the machine's
/// holdings) as the send would have recorded it; `balance`, the machine's total since, when
/// known. The order, when what the call kept beyond its amount left it owing its customer change;
/// 0 otherwise. Throws DatabaseError.
std::int32_t bookQueueChargeOutcome(const monitor::JournalEntry& call, std::optional<std::int64_t> balance);

/// Settles a queue charge whose move the machine could not tell: nothing is booked from it;
/// an incident holds `why`, and the order turns manual and waits for a user's word. Throws
/// DatabaseError.
void keepUntoldQueueCharge(const monitor::JournalEntry& call, const std::string& why,
                           std::optional<std::int64_t> balance);

/// Books a user's word (`word`'s outcome) that the customer paid some of such a charge: the
/// whole amount charges the order; a part is kept as its credit, with an incident that books
/// it. Throws DatabaseError.
void bookQueueChargeWord(const monitor::JournalEntry& word);

}  // namespace modTessivane
