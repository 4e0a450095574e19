#pragma once

#include <optional>

#include "monitor/machine/MachineHoldings.h"
#include "monitor/queue/MachineJournal.h"

namespace monitor {

/// What a cash box's call (a closing, a control, an emptying) hands over; nothing for any other
/// call.
std::optional<HandoverOf> handoverOf(const JournalCall& call);

/// Whether the holdings moved as the machine moves money when it does all the call asked: a
/// charge or payout its whole amount, an operation whose amount is set at the machine (adding
/// change, a charge without an amount, giving change) a move in its own direction, its pieces
/// taken in and paid out where the machine takes and pays them. Only then do they show the whole
/// call: the call's amount moved by hand where the call never moves such pieces (into the cash
/// box pieces the machine keeps as change, out of the cash box) is not it. Never a cash box's
/// call, whose handover only a person's count tells.
bool movedAsTheWholeCall(const JournalCall& call, const MachineHoldings& before, const MachineHoldings& after);

/// The outcome of a call that a death cut off, as what the machine held before and after it
/// explains it: nothing moved (the call did nothing), all that came in went back out (a
/// cancel), or the call did what it was asked (movedAsTheWholeCall). Nothing when the move is
/// none of these: money that moved for another reason (a refill, a take-out) or in part cannot
/// be told apart, so none of it may be taken for the call. A cash box's call (a closing, a
/// control, an emptying) is explained only by holdings that did not change, an outcome that moved
/// nothing: what it handed over is told by a person's count.
std::optional<JournalOutcome> explainedOutcome(const JournalCall& call, const MachineHoldings& before,
                                               const MachineHoldings& after);

}  // namespace monitor
