#pragma once

#include <chrono>
#include <optional>

namespace modQZ {

/// While it lives, a statement of the program's connection waits at most `wait` for another
/// program's lock; then the wait in force before comes back. A connection that AbrirBD opens
/// meanwhile waits kBusyTimeout.
class BusyWait {
 public:
  explicit BusyWait(std::chrono::milliseconds wait);
  ~BusyWait();
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

 private:
  std::optional<std::chrono::milliseconds> before_;
};

}  // namespace modQZ
