#pragma once

#include <string>
#include <string_view>

class TransferProgress;

/// What keeps an image's path from reaching the controller in the firmware commands, which
/// carry it whole: 55 alone, 56 with the upload number the controller gives (up to "255").
enum class FirmwarePathFault {
  None,
  TooLong,            // a frame with the path would be longer than the controller takes
  ReservedCharacter,  // '$', '#' or '|', which frame a command and part its fields, or a control character
};

/// Why the path cannot travel in commands 55 and 56, or None.
FirmwarePathFault firmwarePathFault(std::string_view path);

// MachineState's firmware command. MachineState inherits it (`machineState.uploadFirmware()`).
class FirmwareCommands {
 public:
  /// Announces the image (55), keeps the controller's upload number and pushes the file
  /// (UtilsSocket::SendFirmware), moving the gauge as the controller fetches it; true only
  /// when the controller accepted the image. A path that cannot travel (firmwarePathFault)
  /// sends nothing and fails.
  bool uploadFirmware(std::string path, TransferProgress& progress);
};
