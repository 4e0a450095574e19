#pragma once

#include <cstdint>

#include "suite/links/machine/DeviceTable.h"

// Which model a device table makes, by the machine's two model tables. MachineState inherits
// the classification (`machineState.classifyMachineModel(table)`).
class ModelClassification {
 public:
  /// Sets `modelId`, `modelName` and, where its row gives one, `cloudModelType`.
  void classifyMachineModel(DeviceTable table);
};

/// The model id of a table, by the note-device screens' simpler rule.
std::uint8_t modelIdOfDevices(const DeviceTable& table);
