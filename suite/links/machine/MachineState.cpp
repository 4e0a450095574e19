#include "suite/links/machine/MachineState.h"

#include "platform/Folders.h"

MachineState machineState;

bool LogFileExists(std::string_view name) {
  return platform::findIgnoringCase(machineState.logsFolder, name).has_value();
}
