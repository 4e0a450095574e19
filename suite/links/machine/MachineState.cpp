/*
 * Holds the program's single machine state and looks up names in the logs folder.
 */
#include "suite/links/machine/MachineState.h"

#include "platform/Folders.h"
#include "suite/links/machine/DayLogFolder.h"

MachineState machineState;

bool LogFileExists(std::string_view name) {
  return platform::findIgnoringCase(logsFolderInUse(), name).has_value();
}
