// The controller commands of MachineState: each sends through `controllerLink`, checks the
// reply and stores what it carries, never past the sizes of the machine's records.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

#include "suite/links/controller/CommandReplies.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

// The length counts every character of the datagram, the "G|" prefix and both separators included.
constexpr std::size_t kLongestSerialDatagram = 49;

// A controller that cannot take a record answers with status "0"; any other status of such
// a reply counts as taken.
bool isRefusal(const FieldRecord& reply) { return reply.has(1) && reply.field(1) == "0"; }

// Narrows the field's number to one byte, so every type, count and decimal place read through it
// stays within 0..255.
std::uint8_t lowByte(const FieldRecord& reply, std::size_t field) { return static_cast<std::uint8_t>(reply.number(field)); }

// Field 3 declares the item count, the next fields hold the item texts, and comma-split pairs
// follow. Pairs start after every declared text even when fewer texts are kept. Example: a count
// of 2 takes texts from fields 4 and 5 and pairs from field 6 on, each pair being parts 0 and 1 of
// its field. Without a field 3, pairs start at field 4.
DeviceRecord deviceRecordOf(const FieldRecord& reply) {
  DeviceRecord record;
  record.type = lowByte(reply, 2);
  const std::size_t items = reply.has(3) ? lowByte(reply, 3) : 0;
  record.itemCount = static_cast<std::uint8_t>(std::min(items, DeviceRecord::kMostItems));
  for (std::size_t j = 0; j < record.itemCount; ++j) record.texts[j] = reply.text(4 + j);
  std::size_t pair = 0;
  for (std::size_t field = items + 4; field < reply.count() && pair < DeviceRecord::kMostItems; ++field, ++pair) {
    const FieldRecord parts = FieldRecord::Of(reply.field(field), ',');
    record.pairs[pair] = {parts.text(0), parts.text(1)};
  }
  return record;
}

}  // namespace

bool MachineState::readNetworkConfig() {
  const std::optional<FieldRecord> reply = replyTo(82);
  if (!reply) return false;
  network.hostname = reply->text(2);
  // Any field 3 that does not start with '0' counts as DHCP on; without a field 3 it is off.
  network.dhcp = reply->has(3) && !reply->field(3).starts_with('0');
  network.ipAddress = reply->text(4);
  network.gateway = reply->text(5);
  network.netmask = reply->text(6);
  network.dns1 = reply->text(7);
  network.dns2 = reply->text(8);
  network.masterPort = reply->text(9);
  network.officePort = reply->text(10);
  seed = reply->unsignedNumber(11);
  networkNumber = reply->unsignedNumber(12);
  firmwareVersion = parseVersion(reply->field(13));
  return true;
}

bool MachineState::writeNetworkConfig() {
  return replyTo(83, {network.hostname, network.dhcp ? "1" : "0", network.ipAddress, network.gateway,
                      network.netmask, network.dns1, network.dns2, network.masterPort, network.officePort,
                      std::to_string(seed), std::to_string(networkNumber)})
      .has_value();
}

bool MachineState::saveNetworkConfig(std::string hostname, std::string dhcp, std::string ipAddress,
                                     std::string gateway, std::string netmask, std::string dns1, std::string dns2,
                                     std::string masterPort, std::string officePort, std::string seedText) {
  // The record number sent is the one kept from the last read; the texts are moved into the record
  // only after this send has used them.
  const std::optional<FieldRecord> reply = replyTo(83, {hostname, dhcp, ipAddress, gateway, netmask, dns1, dns2,
                                                        masterPort, officePort, seedText, std::to_string(networkNumber)});
  if (!reply || isRefusal(*reply)) return false;
  network = {std::move(hostname), dhcp == "1", std::move(ipAddress), std::move(gateway), std::move(netmask),
             std::move(dns1), std::move(dns2), std::move(masterPort), std::move(officePort)};
  // strtoul stops at the first non-digit, so the seed text "12ab" stores 12, and a text with no
  // leading digits stores 0.
  seed = static_cast<std::uint32_t>(std::strtoul(seedText.c_str(), nullptr, 10));
  return true;
}

// Every record is cleared before the table is filled, so no record keeps a text or a
// denomination of the machine read before.
bool MachineState::readDeviceTable() {
  const std::optional<FieldRecord> model = replyTo(88);
  // Each failure returns before editedDevices is copied, so the edited table keeps its former
  // contents while currentDevices may hold part of the new one.
  if (!isOk(model)) return false;
  currentDevices.modelSetting = lowByte(*model, 2);
  const std::optional<FieldRecord> count = replyTo(90);
  if (!isOk(count)) return false;
  // The controller's count is clamped to the array, so 92 is sent only for the first kMostDevices
  // indexes.
  currentDevices.deviceCount = std::min<int>(lowByte(*count, 2), DeviceTable::kMostDevices);
  currentDevices.devices.fill(DeviceRecord());
  for (int i = 0; i < currentDevices.deviceCount; ++i) {
    const std::optional<FieldRecord> device = replyTo(92, {std::to_string(i)});
    if (!isOk(device)) return false;
    currentDevices.devices[i] = deviceRecordOf(*device);
  }
  classifyMachineModel(currentDevices);
  editedDevices = currentDevices;
  return true;
}

bool MachineState::readMachineSerial() {
  const std::optional<FieldRecord> reply = replyTo(1, {"8"});
  if (!isOk(reply)) return false;
  serial = reply->text(2);
  return true;
}

// The maker's data host learns of the new serial; a datagram that would not fit its 49
// characters is left unsent rather than cut.
bool MachineState::assignMachineSerial(std::string newSerial) {
  if (!isOk(replyTo(1, {"7", newSerial}))) return false;
  const std::string datagram = "G|" + serial + "|" + newSerial;
  // The datagram carries the serial being replaced, so it is built before serial changes. The new
  // serial is kept whether or not the datagram was sent.
  if (datagram.size() <= kLongestSerialDatagram) UtilsSocket::SendDatagram(datagram);
  serial = std::move(newSerial);
  return true;
}

bool MachineState::syncCurrency(std::string currency) {
  // An empty currency sends nothing and succeeds, leaving the decimals and the factor as they
  // were.
  if (currency.empty()) return true;
  const std::optional<FieldRecord> reply = replyTo(86, {currency});
  if (!isOk(reply)) return false;
  currencyDecimals = lowByte(*reply, 2);
  currencyFactor = static_cast<std::uint16_t>(reply->number(3));
  return true;
}

bool MachineState::readAvailableLogDays() {
  const std::optional<FieldRecord> reply = replyTo(84);
  if (!isOk(reply)) return false;
  AvailableLogDays = FieldRecord::Of(reply->field(2), ',');
  return true;
}

void MachineState::selectAvailableLogDays() {
  if (!AvailableLogDays) return;
  for (std::size_t i = 0; i < AvailableLogDays->count(); ++i) {
    if (const std::optional<int> day = weekdayOfListedLog(AvailableLogDays->field(i))) LogDaySelection[*day] = 1;
  }
}

std::optional<int> weekdayOfListedLog(std::string_view field) {
  // A one-character field is the bare digit; a longer one must hold it at index 3. For example,
  // "5" gives 5 and "LOG3.LOG" gives 3. "LOG7.LOG" gives nothing because 7 is past Saturday, and
  // "LOG" gives nothing because it has no fourth character.
  const std::size_t digitAt = field.size() == 1 ? 0 : 3;
  if (field.size() <= digitAt || field[digitAt] < '0' || field[digitAt] > '6') return std::nullopt;
  return field[digitAt] - '0';
}

bool MachineState::readErrorHistory() {
  const std::optional<FieldRecord> count = replyTo(49);
  if (!isOk(count)) return false;
  // The controller's count is clamped to kMostErrorEntries. Each entry is then asked for by its
  // index with 50, and its fields 2 to 7 are kept as six texts.
  errorCount = static_cast<std::uint8_t>(std::min<std::size_t>(lowByte(*count, 2), kMostErrorEntries));
  for (std::size_t i = 0; i < errorCount; ++i) {
    const std::string index(1, static_cast<char>('0' + i));
    const std::optional<FieldRecord> entry = replyTo(50, {index});
    if (!isOk(entry)) return false;
    errorHistory[i] = {entry->text(2), entry->text(3), entry->text(4), entry->text(5), entry->text(6), entry->text(7)};
  }
  return true;
}

// Only the reply's status is judged; nothing from the reply is stored.
bool MachineState::readSetting18() { return isOk(replyTo(1, {"18"})); }
