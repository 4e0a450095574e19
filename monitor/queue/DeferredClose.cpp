/*
 * Keeps the strongest close asked while the machine works. Only the first one registers its
 * callback with the gate.
 */
#include "monitor/queue/DeferredClose.h"

#include <algorithm>
#include <utility>

#include "monitor/foundation/MachineGate.h"

void DeferredClose::keep(Kind kind, std::function<void()> whenFree) {
  const bool waiting = kept_ != Kind::None;
  // The enum order None < WithQuestion < WithoutQuestion lets any close without a question win.
  kept_ = std::max(kept_, kind);
  if (!waiting) machineGate().whenFree(std::move(whenFree));
}

DeferredClose::Kind DeferredClose::take() { return std::exchange(kept_, Kind::None); }
