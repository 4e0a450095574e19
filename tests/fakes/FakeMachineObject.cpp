/*
 * Acts as the machine object for tests. Connect and GetLevels follow fields that a test sets.
 * Every money-moving call zeroes its outputs, logs its name and arguments to calls, and reports ok
 * false. InstalledFakeMachine installs a factory that makes these fakes and keeps the one that
 * machineObject() returns, until its destructor installs an empty factory.
 */
#include "tests/fakes/FakeMachineObject.h"

#include <memory>

void FakeMachineObject::Connect(const std::string& address) {
  calls.push_back("Connect " + address);
  // The call is logged first. A set connectError then throws before connected changes, so a
  // refused connect leaves the earlier link state.
  if (connectError != 0) throw MachineError(connectError, "the machine refused the connection");
  // With no error, the link is up only while reachable is true.
  connected = reachable;
}

void FakeMachineObject::Disconnect() {
  calls.push_back("Disconnect");
  connected = false;
}

// Shared by the money operations: it records the call and sets ok false. Callers zero their
// outputs before calling it.
void FakeMachineObject::fail(const std::string& call, bool& ok) {
  calls.push_back(call);
  ok = false;
}

void FakeMachineObject::Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  paidIn = paidOut = 0;
  fail("Change", ok);
}

void FakeMachineObject::AddChange(std::int32_t& paidIn, bool& ok) {
  paidIn = 0;
  fail("AddChange", ok);
}

void FakeMachineObject::Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) {
  paidOut = 0;
  fail("Pay " + std::to_string(amount), ok);
}

void FakeMachineObject::Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  paidIn = paidOut = 0;
  fail("Charge " + std::to_string(amount), ok);
}

void FakeMachineObject::CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes,
                                       std::int32_t& remainingChange, bool& ok) {
  coins = notes = remainingChange = 0;
  fail("CashBoxControl " + std::to_string(mode), ok);
}

void FakeMachineObject::OpenConfiguration(bool& ok) { fail("OpenConfiguration", ok); }

void FakeMachineObject::EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) {
  value = 0;
  fail("EmptyCashBox " + std::to_string(device), ok);
}

void FakeMachineObject::GetLevels(std::int32_t type, std::string& denominations, std::string& levelList, bool& ok) {
  // A listed error takes precedence over a listed answer and throws before any output is written
  // or any call is logged.
  if (const auto error = levelErrors.find(type); error != levelErrors.end()) {
    throw MachineError(error->second, "the machine gave no levels");
  }
  const auto answer = levels.find(type);
  // An unknown kind clears both outputs, logs the call through fail and returns ok false. A known
  // kind copies its pair and returns ok true.
  denominations = answer == levels.end() ? "" : answer->second.first;
  levelList = answer == levels.end() ? "" : answer->second.second;
  if (answer == levels.end()) {
    fail("GetLevels " + std::to_string(type), ok);
    return;
  }
  calls.push_back("GetLevels " + std::to_string(type));
  ok = true;
}

void FakeMachineObject::setConnectOption(bool option) { calls.push_back(option ? "ConnectOption 1" : "ConnectOption 0"); }

std::uint8_t FakeMachineObject::AmountFactor() {
  if (factorError != 0) throw MachineError(factorError, "the machine gave no factor");
  return factor;
}

namespace {

FakeMachineObject& installedFake() {
  // The factory is installed first, and then the object that machineObject() returns is taken as a
  // FakeMachineObject through static_cast.
  installMachineObjectFactory([] { return std::make_unique<FakeMachineObject>(); });
  return static_cast<FakeMachineObject&>(machineObject());
}

}  // namespace

InstalledFakeMachine::InstalledFakeMachine() : machine_(installedFake()) {}

InstalledFakeMachine::~InstalledFakeMachine() { installMachineObjectFactory({}); }
