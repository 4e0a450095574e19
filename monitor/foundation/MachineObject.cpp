/*
 * Keeps the installed factory and the one machine object it made in a static slot. machineObject
 * makes the object on its first call and returns that same object afterwards.
 */
#include "monitor/foundation/MachineObject.h"

namespace {

struct MachineSlot {
  MachineObjectFactory factory;
  std::unique_ptr<MachineObject> machine;
};

MachineSlot& slot() {
  static MachineSlot machineSlot;
  return machineSlot;
}

}  // namespace

void installMachineObjectFactory(MachineObjectFactory factory) {
  // Dropping the old object means the next call builds one with the new factory.
  slot().machine.reset();
  slot().factory = std::move(factory);
}

MachineObject& machineObject() {
  MachineSlot& machine = slot();
  if (!machine.machine) {
    if (!machine.factory) throw MachineError(-1, "no cash machine client is installed");
    machine.machine = machine.factory();
  }
  return *machine.machine;
}
