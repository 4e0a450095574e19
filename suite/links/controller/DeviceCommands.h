#pragma once

#include <string>

#include "suite/links/machine/DeviceTable.h"

// MachineState's device table commands. MachineState inherits them, so they are called as
// `machineState.readDeviceTable()`; each returns false when a send, a wait or a status fails
// (the link then holds the error).
class DeviceCommands {
 public:
  /// Reads the model setting (88), the device count (90) and each record (92) into
  /// `currentDevices`, every record cleared first; classifies the model and copies the table
  /// into `editedDevices`.
  bool readDeviceTable();
  /// Saves `editedDevices`: command 89 with the model setting, 91 with the device count and
  /// 93 with each record in the form below, then re-derives the model and brings the
  /// machine's cloud record up to date. A record that cannot travel intact (a separator
  /// inside a text, a frame too long) stops the save before anything is sent.
  bool saveDeviceConfig();
};

/// The data of command 93 for record `index`: "index|type|item count", each item text after
/// a '|', then "|first,second" for each denomination pair that this device type sends (type 2
/// one per item, types 4 and 14 two, type 11 four, any other type none).
std::string deviceRecordCommand(int index, const DeviceRecord& record);
