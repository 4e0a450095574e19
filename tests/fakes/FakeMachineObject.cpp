#include "tests/fakes/FakeMachineObject.h"

#include <memory>

void FakeMachineObject::Connect(const std::string& address) {
  calls.push_back("Connect " + address);
  connected = true;
}

void FakeMachineObject::Disconnect() {
  calls.push_back("Disconnect");
  connected = false;
}

std::uint8_t FakeMachineObject::AmountFactor() {
  if (factorError != 0) throw MachineError(factorError, "the machine gave no factor");
  return factor;
}

namespace {

FakeMachineObject& installedFake() {
  installMachineObjectFactory([] { return std::make_unique<FakeMachineObject>(); });
  return static_cast<FakeMachineObject&>(machineObject());
}

}  // namespace

InstalledFakeMachine::InstalledFakeMachine() : machine_(installedFake()) {}

InstalledFakeMachine::~InstalledFakeMachine() { installMachineObjectFactory({}); }
