#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

/// A Win32-style manual-reset event: stays set until reset, so a set that happens before
/// the wait is never lost.
class ManualResetEvent {
 public:
  void set();
  void reset();
  bool isSet() const;
  /// True when the event is (or becomes) set within the time-out.
  bool wait(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace platform
