/*
 * Answers a grouped charge's state from what the machine journal books.
 */
#include "monitor/queue/JournalGroupedCharges.h"

#include "monitor/queue/MachineJournal.h"

std::optional<std::string> JournalGroupedCharges::stateOf(std::int32_t queueId) const {
  return monitor::groupedChargeState(queueId);
}
