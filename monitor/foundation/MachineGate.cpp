/*
 * A Pass from enter marks the gate held, and its destructor calls leave. leave frees the gate and
 * runs the callbacks whenFree queued meanwhile, in order.
 */
#include "monitor/foundation/MachineGate.h"

#include <utility>

MachineGate::Pass::~Pass() {
  if (gate_) gate_->leave();
}

MachineGate::Pass MachineGate::enter() {
  // A busy gate gives an empty pass, whose destructor leaves the gate alone.
  if (held_) return Pass();
  held_ = true;
  return Pass(this);
}

void MachineGate::whenFree(std::function<void()> then) {
  if (held_) {
    waiting_.push_back(std::move(then));
  } else {
    then();
  }
}

void MachineGate::leave() {
  held_ = false;
  // The queue is taken before running, so a callback queued during the run goes into a fresh
  // queue.
  std::vector<std::function<void()>> waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& then : waiting) then();
}

MachineGate& machineGate() {
  static MachineGate gate;
  return gate;
}
