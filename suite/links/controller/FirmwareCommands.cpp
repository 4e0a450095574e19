#include "suite/links/controller/FirmwareCommands.h"

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::uint8_t kFirmwareCommand = 55;

}  // namespace

bool FirmwareCommands::uploadFirmware(std::string path, TransferProgress& progress) {
  MachineState& machine = stateOf(*this);
  machine.uploadPath = path;
  if (!controllerLink ||
      !controllerLink->SendCommandFields(kFirmwareCommand, {path}, UtilsSocket::firmwareTransferTimeout())) {
    return false;
  }
  const FieldRecord reply = controllerLink->lastReply();
  if (!replySucceeded(reply)) return false;
  machine.uploadNumber = static_cast<std::uint8_t>(reply.number(2));
  return controllerLink->SendFirmware(path, machine.uploadNumber, progress);
}
