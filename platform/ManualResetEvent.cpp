/*
 * A flag that stays set until reset. set notifies the waiters after releasing the lock, and reset
 * wakes no one.
 */
#include "platform/ManualResetEvent.h"

namespace platform {

void ManualResetEvent::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool ManualResetEvent::isSet() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

bool ManualResetEvent::wait(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate returns true at once when the flag is already set, and it ignores spurious
  // wakeups.
  return changed_.wait_for(lock, timeout, [this] { return signalled_; });
}

}  // namespace platform
