#pragma once

#include <optional>

#include "monitor/queue/MachineHoldings.h"
#include "monitor/queue/MachineJournal.h"

namespace monitor {

/// The outcome of a call that a death cut off, as the move of the machine's holdings around it
/// explains it: nothing moved (the call did nothing), all that came in went back out (a
/// cancel), or the call did what it was asked: a charge or payout its whole amount, an
/// operation whose amount is set at the machine (adding change, a charge without an amount,
/// giving change, the cash box's operations) a move in its own direction. Nothing when the move
/// is none of these: money that moved for another reason (a refill, a take-out) or in part
/// cannot be told apart, so none of it may be taken for the call.
std::optional<JournalOutcome> explainedOutcome(const JournalCall& call, const HoldingsMove& move);

}  // namespace monitor
