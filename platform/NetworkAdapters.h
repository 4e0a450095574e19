#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The PC's network adapters as the connect sequences look at them: the IPv4 adapters in the
// system's order, whether each is wired Ethernet, and the default gateway through it.
namespace platform {

/// One IPv4 adapter of the PC.
struct NetworkAdapter {
  std::string name;
  bool ethernet = false;
  /// Dotted default gateway through this adapter, "0.0.0.0" when it has none.
  std::string gateway = "0.0.0.0";
};

/// The PC's IPv4 adapters in the order the system lists them (getifaddrs), each with its
/// kind (/sys/class/net) and its first default gateway (/proc/net/route).
std::vector<NetworkAdapter> networkAdapters();

/// The first default gateway of each interface in a routing table written as
/// /proc/net/route writes it; interfaces without one are absent.
std::map<std::string, std::string> defaultGateways(std::string_view routeTable);

/// True when the device folder (/sys/class/net/<name>) describes a wired Ethernet adapter:
/// link type 1 (ARPHRD_ETHER) and not a wireless one, which shares that link type.
bool isEthernetDevice(const std::filesystem::path& deviceFolder);

}  // namespace platform
