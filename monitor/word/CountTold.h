#pragma once

#include <string>

#include "monitor/queue/MachineJournal.h"
#include "monitor/word/WordWeighing.h"

// What a person's count of an interrupted cash box's call (a closing, a cash-box control, a
// drawer emptying) recorded, as the incident that awaited it tells it once settled and as the
// person is told right after it: the closing made, or none because the machine handed nothing
// over, the period then still open.
namespace monitor {

/// What the incident of `call` tells once `counted` is recorded: whose count, and what it says
/// the machine handed over, or that it handed nothing over, so no closing (or no emptying) was
/// made.
std::string countOnItsIncident(const JournalEntry& call, const Word& counted);

/// Tells the person, under `title`, what their count of `call` recorded: the closing made (the
/// period closed, `closedPeriod`) or the emptying, with what the machine handed over; or, when it
/// handed nothing over, that no closing or emptying was made, and a closing's period still open.
void tellWhatTheCountRecorded(const JournalEntry& call, const Word& counted, bool closedPeriod,
                              const std::string& title);

}  // namespace monitor
