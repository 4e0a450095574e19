/*
 * Sends the identity commands through replyTo and keeps what the replies carry in the MachineState
 * that stateOf gives for this object; command 1 takes a sub-command field, "8" to read, "7" to
 * assign or "18".
 */
#include "suite/links/controller/IdentityCommands.h"

#include "suite/links/controller/CommandReplies.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::size_t kLongestSerialDatagram = 49;

}  // namespace

bool IdentityCommands::readMachineSerial() {
  const std::optional<FieldRecord> reply = replyTo(1, {"8"});
  if (!isOk(reply)) return false;
  stateOf(*this).serial = reply->text(2);
  return true;
}

// The maker's data host learns of the new serial; a datagram that would not fit its 49
// characters is left unsent rather than cut.
bool IdentityCommands::assignMachineSerial(std::string newSerial) {
  if (!isOk(replyTo(1, {"7", newSerial}))) return false;
  std::string& serial = stateOf(*this).serial;
  // The datagram holds the old serial, then the new one, so it is built before the serial is
  // replaced. Serials of 20 and 25 characters make 2+20+1+25 = 48 characters, which are sent.
  const std::string datagram = "G|" + serial + "|" + newSerial;
  if (datagram.size() <= kLongestSerialDatagram) UtilsSocket::SendDatagram(datagram);
  serial = std::move(newSerial);
  return true;
}

bool IdentityCommands::syncCurrency(std::string currency) {
  if (currency.empty()) return true;
  const std::optional<FieldRecord> reply = replyTo(86, {currency});
  if (!isOk(reply)) return false;
  MachineState& machine = stateOf(*this);
  machine.currencyDecimals = lowByte(*reply, 2);
  machine.currencyFactor = static_cast<std::uint16_t>(reply->number(3));
  return true;
}

bool IdentityCommands::readSetting18() { return isOk(replyTo(1, {"18"})); }
