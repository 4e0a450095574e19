#include "suite/links/controller/DeviceCommands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "suite/links/cloud/CloudClient.h"
#include "suite/links/controller/CommandReplies.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"

namespace {

constexpr std::uint8_t kModelSettingCommand = 89;
constexpr std::uint8_t kDeviceCountCommand = 91;
constexpr std::uint8_t kDeviceRecordCommand = 93;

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

std::size_t itemsOf(const DeviceRecord& record) {
  return std::min<std::size_t>(record.itemCount, DeviceRecord::kMostItems);
}

std::size_t pairsSentByType(int type, std::size_t itemCount) {
  switch (type) {
    case 2: return itemCount;
    case 4:
    case 14: return 2;
    case 11: return 4;
    default: return 0;
  }
}

bool holdsAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

// The controller reads a record back field by field, so a record goes out only when no text
// holds a separator of its own and one frame carries it whole; a cut or shifted record would
// corrupt the machine's configuration.
bool isSendableIntact(const DeviceRecord& record, const std::string& command) {
  for (std::size_t i = 0; i < itemsOf(record); ++i) {
    if (holdsAny(record.texts[i], "|")) return false;
  }
  for (std::size_t i = 0; i < pairsSentByType(record.type, itemsOf(record)); ++i) {
    if (holdsAny(record.pairs[i].first, "|,") || holdsAny(record.pairs[i].second, "|,")) return false;
  }
  return UtilsSocket::CanCarry(kDeviceRecordCommand, command);
}

// Every record as command 93 carries it; nothing when one of them cannot be sent intact.
std::optional<std::vector<std::string>> recordCommands(const DeviceTable& table, int deviceCount) {
  std::vector<std::string> commands;
  for (int i = 0; i < deviceCount; ++i) {
    commands.push_back(deviceRecordCommand(i, table.devices[static_cast<std::size_t>(i)]));
    if (!isSendableIntact(table.devices[static_cast<std::size_t>(i)], commands.back())) return std::nullopt;
  }
  return commands;
}

}  // namespace

std::string deviceRecordCommand(int index, const DeviceRecord& record) {
  const std::size_t itemCount = itemsOf(record);
  std::string text = platform::formatC("%i|%i|%zu", index, record.type, itemCount);
  for (std::size_t i = 0; i < itemCount; ++i) text.append("|").append(record.texts[i]);
  for (std::size_t i = 0; i < pairsSentByType(record.type, itemCount); ++i) {
    text.append("|").append(record.pairs[i].first).append(",").append(record.pairs[i].second);
  }
  return text;
}

// Every record is cleared before the table is filled, so no record keeps a text or a
// denomination of the machine read before.
bool DeviceCommands::readDeviceTable() {
  MachineState& machine = stateOf(*this);
  DeviceTable& table = machine.currentDevices;
  const std::optional<FieldRecord> model = replyTo(88);
  if (!isOk(model)) return false;
  table.modelSetting = lowByte(*model, 2);
  const std::optional<FieldRecord> count = replyTo(90);
  if (!isOk(count)) return false;
  table.deviceCount = std::min<int>(lowByte(*count, 2), DeviceTable::kMostDevices);
  table.devices.fill(DeviceRecord());
  for (int i = 0; i < table.deviceCount; ++i) {
    const std::optional<FieldRecord> device = replyTo(92, {std::to_string(i)});
    if (!isOk(device)) return false;
    table.devices[i] = deviceRecordOf(*device);
  }
  machine.classifyMachineModel(table);
  machine.editedDevices = table;
  return true;
}

bool DeviceCommands::saveDeviceConfig() {
  MachineState& machine = stateOf(*this);
  const DeviceTable& table = machine.editedDevices;
  const int deviceCount = std::clamp(table.deviceCount, 0, static_cast<int>(DeviceTable::kMostDevices));
  const std::optional<std::vector<std::string>> records = recordCommands(table, deviceCount);
  if (!records) return false;

  if (!isOk(replyToData(kModelSettingCommand, platform::formatC("%i", table.modelSetting)))) return false;
  if (table.modelSetting != machine.currentDevices.modelSetting) machine.restartPending = true;
  if (!isOk(replyToData(kDeviceCountCommand, platform::formatC("%i", deviceCount)))) return false;
  for (const std::string& record : *records) {
    if (!isOk(replyToData(kDeviceRecordCommand, record))) return false;
  }

  machine.classifyMachineModel(table);
  // A machine linked to the phone app gets its new model type; one the cloud does not know
  // is left to the app's registration. The cloud's outcome does not change the save's.
  cloudGetMachine(machine.serial);
  if (cloudMachineKnown) {
    cloudAddMachine(machine.serial, machine.firmwareVersion, static_cast<unsigned>(machine.cloudModelType));
  }

  machine.currentDevices = machine.editedDevices;
  machine.settingsChanged = true;
  return true;
}
