/*
 * Turns typed text, controller replies and the PC's adapters into the answers the connection steps
 * act on. adoptPcGateway is the only function that writes anything, and it writes only into the
 * NetworkConfig passed to it.
 */
#include "suite/screens/ConnectRules.h"

#include <charconv>

#include "platform/Cp1252.h"
#include "suite/links/settings/TextChecks.h"

namespace {

constexpr std::string_view kUnassignedSerial = "ACK";
constexpr std::string_view kWorkshopMark = "QZ";
constexpr std::string_view kNoGateway = "0.0.0.0";
constexpr std::string_view kFactoryGateway = "192.168.0.1";
constexpr int kSetting18Major = 3;

// std::from_chars skips no blanks, so leading blanks are stripped first. It also refuses a sign
// and reports overflow, so "  42" gives 42, while "42 ", "-1" and "4294967296" give nothing.
std::optional<std::uint32_t> wholeNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint16_t> parseConnectPort(std::string_view text) {
  const std::optional<std::uint32_t> number = wholeNumber(text);
  if (!number || *number < 1 || *number > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

std::optional<std::uint32_t> parseConnectSeed(std::string_view text) { return wholeNumber(text); }

bool serialNeedsPrompt(std::string_view serial, bool supportMailboxIsDefault) {
  return serial.empty() || serial.starts_with(kUnassignedSerial) ||
         (supportMailboxIsDefault && !IsValidMachineSerial(serial));
}

bool isAcceptableSerialEntry(const wxString& entry) { return IsValidMachineSerial(platform::toCp1252(entry)); }

bool mayGoOnWithoutSerial(std::string_view serial, const std::optional<std::string>& computerName) {
  return !serial.empty() || (computerName && computerName->find(kWorkshopMark) != std::string::npos);
}

bool adoptPcGateway(NetworkConfig& network, const std::vector<platform::NetworkAdapter>& adapters) {
  for (const platform::NetworkAdapter& adapter : adapters) {
    if (!adapter.ethernet || adapter.gateway == kNoGateway) continue;
    if (adapter.gateway == network.gateway || !(network.dhcp || network.gateway == kFactoryGateway)) return false;
    network.gateway = adapter.gateway;
    network.dns1 = "8.8.8.8";
    network.dns2 = "8.8.4.4";
    return true;
  }
  return false;
}

bool isSupportedFirmware(const FirmwareVersion& version) { return isAtLeast(version, "2.70"); }

bool needsSetting18(const FirmwareVersion& version) { return version.major == kSetting18Major; }

// Field 2 is the third field, hence the count of at least 3.
bool restartPendingOf(const FieldRecord& reply) { return reply.count() >= 3 && reply.number(2) == 1; }

ScreenChange screenAfterConnect(const DeviceTable& currentDevices) {
  if (currentDevices.deviceCount == 0) return {ScreenId::Maquines, ScreenId::Principal};
  return {ScreenId::Principal, ScreenId::Connectar};
}
