#pragma once

#include <string>

class TransferProgress;

// MachineState's firmware command. MachineState inherits it (`machineState.uploadFirmware()`).
class FirmwareCommands {
 public:
  /// Announces the image (55), keeps the controller's upload number and pushes the file
  /// (UtilsSocket::SendFirmware), moving the gauge as the controller fetches it; true only
  /// when the controller accepted the image.
  bool uploadFirmware(std::string path, TransferProgress& progress);
};
