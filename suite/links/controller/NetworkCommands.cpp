/*
 * Implements the network record commands for the MachineState that stateOf returns for this
 * object, all through replyTo. readNetworkConfig sends 82 and spreads reply fields 2 to 13 over
 * the network record, seed, record number and firmware version. writeNetworkConfig sends the
 * stored record back with 83. saveNetworkConfig sends the caller's texts with 83 and replaces the
 * stored record and seed only when a reply came whose status is not "0"; a missing reply stores
 * nothing.
 */
#include "suite/links/controller/NetworkCommands.h"

#include <cstdlib>

#include "suite/links/controller/CommandReplies.h"
#include "suite/links/machine/MachineState.h"

namespace {

// A controller that cannot take a record answers with status "0"; any other status of such
// a reply counts as taken.
bool isRefusal(const FieldRecord& reply) { return reply.has(1) && reply.field(1) == "0"; }

}  // namespace

bool NetworkCommands::readNetworkConfig() {
  const std::optional<FieldRecord> reply = replyTo(82);
  if (!reply) return false;
  MachineState& machine = stateOf(*this);
  NetworkConfig& network = machine.network;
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
  machine.seed = reply->unsignedNumber(11);
  machine.networkNumber = reply->unsignedNumber(12);
  machine.firmwareVersion = parseVersion(reply->field(13));
  return true;
}

bool NetworkCommands::writeNetworkConfig() {
  const MachineState& machine = stateOf(*this);
  const NetworkConfig& network = machine.network;
  return replyTo(83, {network.hostname, network.dhcp ? "1" : "0", network.ipAddress, network.gateway,
                      network.netmask, network.dns1, network.dns2, network.masterPort, network.officePort,
                      std::to_string(machine.seed), std::to_string(machine.networkNumber)})
      .has_value();
}

bool NetworkCommands::saveNetworkConfig(std::string hostname, std::string dhcp, std::string ipAddress,
                                        std::string gateway, std::string netmask, std::string dns1, std::string dns2,
                                        std::string masterPort, std::string officePort, std::string seedText) {
  MachineState& machine = stateOf(*this);
  // The record number sent is the machine's kept one, not a caller's text; the texts are moved
  // into the record only after this send has used them.
  const std::optional<FieldRecord> reply =
      replyTo(83, {hostname, dhcp, ipAddress, gateway, netmask, dns1, dns2, masterPort, officePort, seedText,
                   std::to_string(machine.networkNumber)});
  if (!reply || isRefusal(*reply)) return false;
  machine.network = {std::move(hostname), dhcp == "1", std::move(ipAddress), std::move(gateway), std::move(netmask),
                     std::move(dns1), std::move(dns2), std::move(masterPort), std::move(officePort)};
  // strtoul reads leading digits only: "12ab" stores 12, and a text without leading digits stores
  // 0.
  machine.seed = static_cast<std::uint32_t>(std::strtoul(seedText.c_str(), nullptr, 10));
  return true;
}
