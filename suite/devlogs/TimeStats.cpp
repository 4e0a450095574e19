/*
 * Folds each duration into count, a saturating sum, and the minimum and maximum with their end
 * times.
 */
#include "suite/devlogs/TimeStats.h"

#include "suite/devlogs/SaturatingSum.h"

bool TimeStats::Add(std::int64_t milliseconds, const std::string& endTime) {
  ++count;
  addSaturating(sum, milliseconds);
  if (min == 0 || milliseconds < min) {
    min = milliseconds;
    minTime = endTime;
  }
  // A tie with the longest keeps the earlier end time.
  if (milliseconds <= max) return false;
  max = milliseconds;
  maxTime = endTime;
  return true;
}

std::int64_t TimeStats::Average() const { return count > 0 ? sum / count : 0; }
