#pragma once

#include <cstdint>

#include "monitor/queue/MachineJournal.h"
#include "monitor/word/WordQuestions.h"

// How a person's word on an interrupted call whose move the machine could not tell is booked:
// what it says moved, as the call's operation books that outcome, and nothing else.
namespace monitor {

/// Books a person's word (`taken`) on what the customer paid in `call`, an interrupted call that
/// served queued orders: the whole amount asked charges the orders, nothing (0) leaves them
/// sendable again for their whole amount, and any other amount is kept as their credit (beyond
/// the amount: the change owed, which their next send pays out); the orders wait no more.
/// Throws DatabaseError, with nothing written, when the database refuses.
void bookCustomerWord(const JournalEntry& call, const TakenWord& taken);

/// What booking a word on an operation leaves to tell.
struct OperationWordBooked {
  std::int32_t owing = 0;     // the queued order that owes the customer change after it; 0 when none does
  bool closedPeriod = false;  // a cash box's handover closed the period
};

/// Books a person's word (`taken`) on what the machine moved in `call`, an interrupted call of
/// the cashier's or the cash box's own operations, or a charge whose orders have left the queue:
/// what it says went in or out as the call moves money, booked as the operation books that
/// outcome, in the open period; the whole amount the call asked completes it. A manual charge
/// the customer paid beyond its amount, with no change back, leaves the change owed on a queued
/// order of its own, which pays it out. A cash box's handover (coins and notes as said) is
/// booked as its operation books it: a closing closes the period the machine's order of calls
/// puts before it; and the incident that awaited the count then tells what it recorded. Throws
/// DatabaseError, with nothing written, when the database refuses.
OperationWordBooked bookOperationWord(const JournalEntry& call, const TakenWord& taken);

}  // namespace monitor
