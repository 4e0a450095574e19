#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"

/// A cash machine client whose answers a test sets.
class FakeMachineObject : public MachineObject {
 public:
  std::uint8_t factor = 100;
  std::uint8_t decimals = 2;
  bool connected = false;
  /// When set, AmountFactor raises this error number.
  int factorError = 0;
  std::vector<std::string> calls;

  void Connect(const std::string& address) override;
  bool IsConnected() override { return connected; }
  void Disconnect() override;
  std::uint8_t AmountFactor() override;
  std::uint8_t Decimals() override { return decimals; }
};

/// Makes a FakeMachineObject the program's machine object while it lives.
class InstalledFakeMachine {
 public:
  InstalledFakeMachine();
  ~InstalledFakeMachine();
  InstalledFakeMachine(const InstalledFakeMachine&) = delete;
  InstalledFakeMachine& operator=(const InstalledFakeMachine&) = delete;

  FakeMachineObject& machine() { return machine_; }

 private:
  FakeMachineObject& machine_;
};
