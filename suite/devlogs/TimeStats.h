#pragma once

#include <cstdint>
#include <string>

/// The durations of one kind of operation in a trace: how many, their sum, and the longest
/// and the shortest, each with the time of the reply that ended it.
struct TimeStats {
  std::int64_t count = 0;
  std::int64_t sum = 0;  // milliseconds
  std::int64_t max = 0;
  std::string maxTime;   // "hh:mm:ss-ticks" of the reply that ended the longest
  std::int64_t min = 0;  // 0 until a duration is taken
  std::string minTime;

  /// Takes one duration, which ended at `endTime`; true when it is the longest so far.
  bool Add(std::int64_t milliseconds, const std::string& endTime);
  /// The mean duration, rounded towards zero; 0 without durations.
  std::int64_t Average() const;
};
