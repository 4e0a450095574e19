#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "monitor/foundation/MachineObject.h"

/// A cash machine client whose answers a test sets. Its money-moving operations record the
/// call and fail with `errorCode`, moving nothing (the payment road's simulated machine is
/// the one that moves money); GetLevels answers the lists a test gives for the kind.
class FakeMachineObject : public MachineObject {
 public:
  std::uint8_t factor = 100;
  std::uint8_t decimals = 2;
  /// Connect brings the link up only while the machine is reachable; with `connectError` set
  /// it raises that error number instead.
  bool reachable = true;
  int connectError = 0;
  bool connected = false;
  /// When set, AmountFactor raises this error number.
  int factorError = 0;
  int errorCode = 0;
  /// GetLevels' answer by kind: the denominations and the levels. A kind without one fails.
  std::map<int, std::pair<std::string, std::string>> levels;
  /// GetLevels of a kind listed here raises its error number, as a failing client does.
  std::map<int, int> levelErrors;
  std::vector<std::string> calls;

  int ErrorCode() override { return errorCode; }
  std::string ErrorDescription() override { return errorCode == 0 ? "" : "fake machine error"; }
  void Connect(const std::string& address) override;
  bool IsConnected() override { return connected; }
  void Disconnect() override;
  void Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void AddChange(std::int32_t& paidIn, bool& ok) override;
  void Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) override;
  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override;
  void CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes, std::int32_t& remainingChange,
                      bool& ok) override;
  void OpenConfiguration(bool& ok) override;
  void EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) override;
  void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) override;
  void setConnectOption(bool option) override;
  std::uint8_t AmountFactor() override;
  std::uint8_t Decimals() override { return decimals; }

 private:
  void fail(const std::string& call, bool& ok);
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
