#pragma once

#include <string>

// MachineState's commands of what the machine is: its serial, its currency, setting 18.
// MachineState inherits them (`machineState.readMachineSerial()`); each returns false when a
// send, a wait or a status fails (the link then holds the error).
class IdentityCommands {
 public:
  /// Reads the machine's serial (1|8).
  bool readMachineSerial();
  /// Gives the machine a new serial (1|7) and tells the maker's data host of it.
  bool assignMachineSerial(std::string newSerial);
  /// Sets the machine's currency (86) and keeps its decimals and factor; nothing to do for
  /// an empty currency.
  bool syncCurrency(std::string currency);
  /// Reads setting 18 (1|18), which controllers of major version 3 are asked for.
  bool readSetting18();
};
