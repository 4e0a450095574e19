#pragma once

#include <optional>

#include "monitor/machine/MachineHoldings.h"
#include "monitor/queue/MachineJournal.h"

namespace monitor {

/// What a cash box's call (a closing, a control, an emptying) hands over; nothing for any other
/// call.
std::optional<HandoverOf> handoverOf(const JournalCall& call);

/// The outcome of a call that a death cut off, as what the machine held before and after it
/// explains it: nothing moved (the call did nothing), all that came in went back out (a
/// cancel), or the call did what it was asked: a charge or payout its whole amount, an
/// operation whose amount is set at the machine (adding change, a charge without an amount,
/// giving change) a move in its own direction, its pieces taken in and paid out where the
/// machine takes and pays them. Nothing when the move is none of these: money that moved for
/// another reason (a refill, a take-out) or in part cannot be told apart, so none of it may be
/// taken for the call. A cash box's call (a closing, a control, an emptying) is explained only
/// by holdings that did not change, an outcome that moved nothing: what it handed over is told
/// by a person's count.
std::optional<JournalOutcome> explainedOutcome(const JournalCall& call, const MachineHoldings& before,
                                               const MachineHoldings& after);

}  // namespace monitor
