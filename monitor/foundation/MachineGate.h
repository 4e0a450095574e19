#pragma once

#include <functional>
#include <vector>

/// The one way in to the cash machine. An operation that may call the machine passes the
/// gate first and holds it to its end; while one holds it, every other way in finds it busy
/// and does nothing: a timer's tick comes back at its next tick, a button is off meanwhile.
/// So one operation at a time reaches the machine, however the event loops nest while it
/// waits. The user-interface thread's only.
class MachineGate {
 public:
  /// The gate held by one operation while it lives; empty when the gate was busy.
  class Pass {
   public:
    Pass() = default;
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass& operator=(Pass&&) = delete;
    ~Pass();
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    friend class MachineGate;
    explicit Pass(MachineGate* gate) : gate_(gate) {}
    MachineGate* gate_ = nullptr;
  };

  /// A pass while no operation holds the gate; an empty one otherwise.
  [[nodiscard]] Pass enter();
  /// An operation holds the gate.
  bool busy() const { return held_; }
  /// Runs `then` once the gate is free: at once when it is, else when its holder lets go.
  void whenFree(std::function<void()> then);

 private:
  void leave();

  bool held_ = false;
  std::vector<std::function<void()>> waiting_;
};

/// The program's one gate to its machine.
MachineGate& machineGate();
