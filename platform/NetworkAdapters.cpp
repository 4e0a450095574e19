/*
 * Lists the PC's IPv4 adapters from getifaddrs, marks each as wired Ethernet or not from its
 * /sys/class/net folder, and adds its default gateway from /proc/net/route. networkAdapters parses
 * the route table once into a name-to-gateway map before walking the names, so each adapter needs
 * only a map lookup, and one with no entry keeps the struct's default gateway. defaultGateways
 * parses whatever text it is given, so it works on any route table and not only the live one.
 */
#include "platform/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr unsigned kEtherLinkType = 1;  // ARPHRD_ETHER

// Accepts only text that is hexadecimal from end to end: "0000FEA9" gives 0xFEA9, while an empty
// field, a sign or a trailing character gives nothing, so a malformed route line is skipped rather
// than misread.
std::optional<std::uint32_t> hexNumber(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// /proc/net/route prints each address as the hexadecimal of its 32 bits in memory order.
std::string dottedOfRouteAddress(std::uint32_t bits) {
  in_addr address{};
  // The bits go into s_addr unchanged, so inet_ntop prints them in the same memory order the table
  // used.
  address.s_addr = bits;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, dotted, sizeof dotted);
  return dotted;
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ipv4AdapterNames() {
  std::vector<std::string> names;
  ifaddrs* list = nullptr;
  // A failure of getifaddrs yields no adapters rather than an error.
  if (getifaddrs(&list) != 0) return names;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name) continue;
    // An interface with several IPv4 addresses appears once, at the position of its first address.
    if (std::find(names.begin(), names.end(), entry->ifa_name) == names.end()) names.emplace_back(entry->ifa_name);
  }
  freeifaddrs(list);
  return names;
}

}  // namespace

std::vector<NetworkAdapter> networkAdapters() {
  const std::map<std::string, std::string> gateways = defaultGateways(fileText("/proc/net/route"));
  std::vector<NetworkAdapter> adapters;
  for (const std::string& name : ipv4AdapterNames()) {
    NetworkAdapter adapter{name, isEthernetDevice(fs::path("/sys/class/net") / name)};
    if (const auto found = gateways.find(name); found != gateways.end()) adapter.gateway = found->second;
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

std::map<std::string, std::string> defaultGateways(std::string_view routeTable) {
  std::map<std::string, std::string> gateways;
  std::istringstream lines{std::string(routeTable)};
  std::string line;
  std::getline(lines, line);  // the column titles
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, destinationHex, gatewayHex, flagsHex;
    if (!(fields >> name >> destinationHex >> gatewayHex >> flagsHex)) continue;
    const std::optional<std::uint32_t> destination = hexNumber(destinationHex);
    const std::optional<std::uint32_t> gateway = hexNumber(gatewayHex);
    const std::optional<std::uint32_t> flags = hexNumber(flagsHex);
    if (!destination || !gateway || !flags || *destination != 0) continue;
    // Only an up route through a gateway counts, and emplace keeps the first such line for each
    // name.
    if ((*flags & RTF_UP) && (*flags & RTF_GATEWAY)) gateways.emplace(name, dottedOfRouteAddress(*gateway));
  }
  return gateways;
}

bool isEthernetDevice(const fs::path& deviceFolder) {
  std::error_code error;
  if (fs::exists(deviceFolder / "wireless", error) || fs::exists(deviceFolder / "phy80211", error)) return false;
  std::istringstream type(fileText(deviceFolder / "type"));
  unsigned linkType = 0;
  return (type >> linkType) && linkType == kEtherLinkType;
}

}  // namespace platform
