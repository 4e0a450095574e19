#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/foundation/RecordOperations.h"
#include "monitor/queue/MachineJournal.h"

// Change a customer is owed (they paid more than the amount and got no change back, or a jam
// kept their note): a queued order's credit beyond its amount, so that the order's next send
// pays it out, once, by the machine. Until then the order is not cancelled, and the incidents
// register lists the incident that tells of it, whatever closing came meanwhile.
namespace modTessivane {

/// What a queued order of amount `importe` holding `credit` of the customer's money (creditoError,
/// Null as 0) owes its customer: the money it holds beyond what it charges, which its next send
/// pays out; 0 when it owes nothing.
constexpr std::int64_t changeOwedOf(std::int64_t importe, std::int64_t credit) {
  return credit > std::max<std::int64_t>(importe, 0) ? credit - importe : 0;
}

/// Whether a queued order of amount `importe` holding `credit` holds its whole amount, no more
/// and no less: it was paid, and its next send books it, moving nothing.
constexpr bool paidWhole(std::int64_t importe, std::int64_t credit) { return importe != 0 && credit == importe; }

/// What a call of `operation` asking `amount` kept beyond what it was for, having taken `net` (paid
/// in less paid out): a charge of an amount, what it took beyond that amount; change given, all it
/// took and did not give back; nothing for any other call (a payout, a charge with no amount, the
/// cashier's own added change). It is owed to the customer.
std::int64_t changeKept(std::string_view operation, std::int64_t amount, std::int64_t net);

/// Of a row of the Procesados read, whether it is a send of an order of the program's own that
/// owed its customer change (an incident told of it), as an SQL expression. A till's row is never
/// looked up: they are most rows.
inline constexpr std::string_view kPaysChangeOwed =
    "(terminal = 'QZ' COLLATE BINARY AND coalesce(idcola, 0) <> 0 AND EXISTS (SELECT 1 FROM Procesados telling "
    "WHERE telling.cambioDebido <> 0 AND telling.cambioDebido = Procesados.idcola))";

/// Whether the queued order owes its customer change. Throws DatabaseError.
bool owesChange(std::int32_t idQZ);

/// The order among those the call charges (its own, or a grouped charge's) that owes its
/// customer change; 0 when none does. Throws DatabaseError.
std::int32_t changeOwedAmong(const monitor::JournalCall& call);

/// The incidents that tell of change still owed, in key order. Throws DatabaseError.
std::vector<std::int64_t> incidentsOfChangeOwed();

/// Where the change an incident told of stands now, as every place that tells of it says it.
struct ChangeStanding {
  std::string ticket;     // its order as the queue and the registers name it: its ID1, "/" and ID2
  std::int64_t owed = 0;  // what the order's send still pays out; 0 once it paid it out
};

/// Where the change the incident `incident` told of stands now, its row naming `order`
/// (cambioDebido) as the order that pays it out: what that order still owes while it owes any,
/// else paid by it, read from the rows as they stand. Throws DatabaseError.
ChangeStanding changeToldBy(std::int64_t incident, std::int32_t order);

/// What an incident that told of change owed says of it now: what is owed to the customer and
/// the order whose Enviar pays it out, or, once paid, that it was paid and by which order.
std::string changeOwedNote(const ChangeStanding& change);

/// The note, followed by the incident's own `error` unless that told only of the change, as it
/// stood when the change was first owed (the note tells it as it stands).
std::string withChangeOwedNote(const std::string& note, const std::string& error);

/// The order whose change owed the incident told of, whether it still owes it or paid it; 0 when
/// it told of none. Throws DatabaseError.
std::int32_t changeToldOf(std::int64_t incident);

/// The queued order whose change owed the incident tells of; 0 when it tells of none, or the
/// change is paid. Throws DatabaseError.
std::int32_t changeOwedBy(std::int64_t incident);

/// Queues, inside the caller's transaction, an order of the monitor's own (Terminal "QZ", the
/// operation's `code` in ID1 and its `concepto` in ID2) that pays out `owed` at its next send,
/// left to the cashier; its key. `importe`, what the call whose change it carries charged (a
/// group's net sale), makes its payout change given back on that charge. Throws DatabaseError.
std::int32_t queueChangeOwed(const std::string& code, const std::string& concepto, std::int64_t owed,
                             std::int64_t importe = 0);

/// The incident that tells of the change the order `idQZ` owes, as the register lists it.
modQZ::FilaProcesado changeOwedIncident(const std::string& code, std::int32_t idQZ, std::int64_t owed);

/// Writes, in one transaction, an incident telling of the change each queued order owes that no
/// incident tells of (an order of an earlier version that owed it before incidents named their
/// order), so the incidents register lists it until the order pays it. Throws DatabaseError.
void listUntoldChangeOwed();

/// What an order named `ticket` owes its customer, `owed`, as the cashier reads it.
std::string changeOwedLine(const std::string& ticket, std::int64_t owed);

/// What the order owes its customer, as the cashier reads it: its identifier and the change.
/// Throws DatabaseError.
std::string changeOwedText(std::int32_t idQZ);

/// Tells the cashier that the order owes its customer change, how much, and that its Enviar
/// pays it out: nothing else may close it.
void tellChangeOwed(std::int32_t idQZ);

}  // namespace modTessivane
