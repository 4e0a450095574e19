/*
 * Keeps a failure count for each name, keyed by asciiUpper of the name, so "ana" and "ANA" share
 * one entry. Each failure sets the time until which waitFor reports a wait. A success erases the
 * entry.
 */
#include "monitor/foundation/dialogs/LoginThrottle.h"

#include <algorithm>

#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kFreeTries = 3;
constexpr milliseconds kFirstWait = seconds(2);
constexpr milliseconds kLongestWait = seconds(30);

// Worked: 1 or 2 failures wait 0; 3 wait 2 s; 4 wait 4 s; 6 wait 16 s; 7 double to 32 s and are
// cut to 30 s. The wait < kLongestWait test stops the doubling early for large counts.
milliseconds waitAfter(int failuresInARow) {
  if (failuresInARow < kFreeTries) return milliseconds(0);
  milliseconds wait = kFirstWait;
  for (int i = kFreeTries; i < failuresInARow && wait < kLongestWait; ++i) wait *= 2;
  return std::min(wait, kLongestWait);
}

}  // namespace

LoginThrottle::LoginThrottle(Clock clock) : clock_(std::move(clock)) {}

milliseconds LoginThrottle::waitFor(std::string_view name) const {
  const auto found = failures_.find(asciiUpper(name));
  if (found == failures_.end()) return milliseconds(0);
  // Rounding up means 0.4 ms left reports 1 ms, not zero. Once nextTry has passed, the negative
  // rest is clamped to zero.
  const auto left = std::chrono::ceil<milliseconds>(found->second.nextTry - clock_());
  return std::max(left, milliseconds(0));
}

void LoginThrottle::recordFailure(std::string_view name) {
  Failures& failures = failures_[asciiUpper(name)];
  ++failures.inARow;
  failures.nextTry = clock_() + waitAfter(failures.inARow);
}

void LoginThrottle::recordSuccess(std::string_view name) {
  if (const auto found = failures_.find(asciiUpper(name)); found != failures_.end()) failures_.erase(found);
}

LoginThrottle& loginThrottle() {
  static LoginThrottle throttle;
  return throttle;
}

}  // namespace monitor
