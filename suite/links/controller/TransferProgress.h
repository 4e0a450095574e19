#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

/// The gauge a file transfer moves: the progress dialog's gauge in the program, a recorder in
/// the tests. A transfer calls it on its own thread; the implementation carries the change to
/// wherever the gauge lives.
class TransferProgress {
 public:
  virtual ~TransferProgress() = default;
  /// The value of a full gauge.
  virtual void SetRange(int range) = 0;
  virtual void SetValue(int value) = 0;
};

/// A transfer moves the gauge every fifth block of 1024 bytes, so the GUI thread is not
/// flooded with repaints.
inline constexpr std::uint32_t kGaugeStepBytes = 5 * 1024;

/// A byte count as a gauge number, which holds no more than an int.
inline int gaugeNumber(std::uint64_t bytes) {
  return static_cast<int>(std::min<std::uint64_t>(bytes, std::numeric_limits<int>::max()));
}
