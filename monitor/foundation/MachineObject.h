#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

/// A failure raised by the cash machine's client, with its number and text.
class MachineError : public std::runtime_error {
 public:
  MachineError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

/// The cash machine's client: one for the whole run, made on first use, called one call at a
/// time. Amounts are signed whole minor units; `ok` tells whether the operation succeeded,
/// and when it did not, ErrorCode says why: 0 or below cancelled, 1 the link was lost, 27 a
/// partial payment, anything else an error described by ErrorDescription. Money counted in
/// the out values moved even when the operation failed.
class MachineObject {
 public:
  virtual ~MachineObject() = default;

  /// The code of the last failure, 0 after a success.
  virtual int ErrorCode() = 0;
  /// The text of the last failure.
  virtual std::string ErrorDescription() = 0;

  /// Opens the link to the machine at the address; IsConnected tells whether it came up.
  virtual void Connect(const std::string& address) = 0;
  virtual bool IsConnected() = 0;
  virtual void Disconnect() = 0;

  /// A customer changes money: what went in and what came out.
  virtual void Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) = 0;
  /// The cashier adds change to the machine.
  virtual void AddChange(std::int32_t& paidIn, bool& ok) = 0;
  /// Pays the amount out.
  virtual void Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) = 0;
  /// Charges the amount (a negative amount is a refund), returning when the customer is done.
  virtual void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) = 0;
  /// Mode 0 controls the cash box, 7 closes to the optimal levels, 15 closes keeping
  /// `remainingChange` as change; `coins` and `notes` are the values in the cash box.
  virtual void CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes,
                              std::int32_t& remainingChange, bool& ok) = 0;
  virtual void OpenConfiguration(bool& ok) = 0;
  /// Empties drawer `device` (0 coins, 1 notes); `value` is what it held.
  virtual void EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) = 0;
  /// Levels of kind `type` (2 change, 3 cash box, 4 level states): two ","-separated lists in
  /// the same order, the denominations and their levels.
  virtual void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) = 0;

  /// Set right after Connect.
  virtual void setConnectOption(bool option) = 0;
  /// Decimals of the machine's currency.
  virtual std::uint8_t Decimals() = 0;
  /// Minor units per major unit of the machine's currency (100 for cents).
  virtual std::uint8_t AmountFactor() = 0;
};

using MachineObjectFactory = std::function<std::unique_ptr<MachineObject>()>;

/// Sets how the machine object is made, and forgets one already made.
void installMachineObjectFactory(MachineObjectFactory factory);

/// The program's machine object, made by the installed factory on first use. Throws
/// MachineError when no factory is installed.
MachineObject& machineObject();
