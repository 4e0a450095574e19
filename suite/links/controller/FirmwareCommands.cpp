#include "suite/links/controller/FirmwareCommands.h"

#include <algorithm>

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::uint8_t kFirmwareCommand = 55;
constexpr std::uint8_t kFirmwarePush = 56;
// The controller's upload number is one byte: at most three digits.
constexpr std::string_view kLongestUploadNumber = "255";

bool isReservedInPath(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte < 0x20 || byte == 0x7F || std::string_view("$#|").find(character) != std::string_view::npos;
}

}  // namespace

FirmwarePathFault firmwarePathFault(std::string_view path) {
  if (std::any_of(path.begin(), path.end(), isReservedInPath)) return FirmwarePathFault::ReservedCharacter;
  const std::string pushData = std::string(path) + "|" + std::string(kLongestUploadNumber);
  if (!UtilsSocket::CanCarry(kFirmwareCommand, path) || !UtilsSocket::CanCarry(kFirmwarePush, pushData)) {
    return FirmwarePathFault::TooLong;
  }
  return FirmwarePathFault::None;
}

// Both commands are checked before the first goes out: a controller told of an image it is
// then never pushed would wait for it.
bool FirmwareCommands::uploadFirmware(std::string path, TransferProgress& progress) {
  MachineState& machine = stateOf(*this);
  machine.uploadPath = path;
  if (!controllerLink || firmwarePathFault(path) != FirmwarePathFault::None ||
      !controllerLink->SendCommandFields(kFirmwareCommand, {path}, UtilsSocket::firmwareTransferTimeout())) {
    return false;
  }
  const FieldRecord reply = controllerLink->lastReply();
  if (!replySucceeded(reply)) return false;
  machine.uploadNumber = static_cast<std::uint8_t>(reply.number(2));
  return controllerLink->SendFirmware(path, machine.uploadNumber, progress);
}
