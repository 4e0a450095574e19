/*
 * Tests the adapter helpers on made-up input and on this machine: gateways parsed from the text of
 * a routing table, Ethernet told apart by the files in a device's folder, and the live list of
 * IPv4 adapters and the host name.
 */
#include "platform/NetworkAdapters.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/ComputerName.h"

namespace fs = std::filesystem;

namespace {

// The title row of the routing table, which the parser must pass over rather than read as a route.
constexpr const char* kTitles =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

TEST(NetworkAdapters, TheFirstDefaultRouteOfEachInterfaceIsItsGateway) {
  const std::string table = std::string(kTitles) +
                            "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"   // default via 192.0.2.1
                            "eth0\t00000000\t020200C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"   // a second one
                            "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"     // the subnet
                            "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"  // 10.0.0.1
                            "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"     // no gateway
                            "dead0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"    // route down
                            "junk\tnot-a-route\n";
  const std::map<std::string, std::string> gateways = platform::defaultGateways(table);
  const std::map<std::string, std::string> expected = {{"eth0", "192.0.2.1"}, {"wlan0", "10.0.0.1"}};
  EXPECT_EQ(gateways, expected);
  EXPECT_TRUE(platform::defaultGateways("").empty());
}

TEST(NetworkAdapters, OnlyAWiredEtherLinkIsEthernet) {
  // The process id in the folder name keeps runs made at the same time out of each other's tree.
  const fs::path root = fs::temp_directory_path() / ("adapters-" + std::to_string(getpid()));
  struct Row {
    const char* name;
    const char* type;
    const char* wirelessEntry;  // a file or folder that marks a wireless adapter
    bool ethernet;
  };
  const Row rows[] = {{"eth0", "1\n", nullptr, true},         {"lo", "772\n", nullptr, false},
                      {"wlan0", "1\n", "wireless/x", false},   {"wlp2s0", "1\n", "phy80211", false},
                      {"ppp0", "512\n", nullptr, false},       {"odd", "one\n", nullptr, false}};
  for (const Row& row : rows) {
    writeText(root / row.name / "type", row.type);
    if (row.wirelessEntry) writeText(root / row.name / row.wirelessEntry, "");
    // Only eth0, of type 1 with no wireless entry, is expected to be Ethernet; a type that is no
    // number, as "one", counts as not Ethernet.
    EXPECT_EQ(platform::isEthernetDevice(root / row.name), row.ethernet) << row.name;
  }
  EXPECT_FALSE(platform::isEthernetDevice(root / "missing"));
  fs::remove_all(root);
}

TEST(NetworkAdapters, ThisPcListsEachIpv4AdapterOnceAndLoopbackIsNoEthernet) {
  std::set<std::string> names;
  for (const platform::NetworkAdapter& adapter : platform::networkAdapters()) {
    // insert gives false as its second member for a name already present, so a repeated adapter
    // fails here.
    EXPECT_TRUE(names.insert(adapter.name).second) << adapter.name;
    EXPECT_FALSE(adapter.gateway.empty()) << adapter.name;
    if (adapter.name == "lo") {
      EXPECT_FALSE(adapter.ethernet);
    }
  }
  EXPECT_EQ(names.count("lo"), 1u) << "loopback always has an IPv4 address";
}

TEST(ComputerName, IsTheHostName) {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps its last zero, so the name ends even if it is cut.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(platform::computerName(), std::string(name));
}
