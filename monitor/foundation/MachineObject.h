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

/// The cash machine's client: one for the whole run, made on first use. The foundation uses
/// these members; the payment road's machine layer adds the operations.
class MachineObject {
 public:
  virtual ~MachineObject() = default;
  /// Opens the link to the machine at the address; IsConnected tells whether it came up.
  virtual void Connect(const std::string& address) = 0;
  virtual bool IsConnected() = 0;
  virtual void Disconnect() = 0;
  /// Minor units per major unit of the machine's currency (100 for cents).
  virtual std::uint8_t AmountFactor() = 0;
  /// Decimals of the machine's currency.
  virtual std::uint8_t Decimals() = 0;
};

using MachineObjectFactory = std::function<std::unique_ptr<MachineObject>()>;

/// Sets how the machine object is made, and forgets one already made.
void installMachineObjectFactory(MachineObjectFactory factory);

/// The program's machine object, made by the installed factory on first use. Throws
/// MachineError when no factory is installed.
MachineObject& machineObject();
