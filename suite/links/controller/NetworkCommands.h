#pragma once

#include <string>

// MachineState's network record commands (82 and 83). MachineState inherits them, so they are
// called as `machineState.readNetworkConfig()`. Each sends through `controllerLink`, stores
// what the reply carries and returns false when a send, a wait or a status fails (the link
// then holds the error).
class NetworkCommands {
 public:
  /// Reads the network record, the seed, the record's number and the firmware version (82).
  bool readNetworkConfig();
  /// Writes the record as it stands back to the controller (83); the reply is not judged.
  bool writeNetworkConfig();
  /// Writes the texts as the new record (83) and keeps them when the controller takes them;
  /// a reply with status "0" is a refusal.
  bool saveNetworkConfig(std::string hostname, std::string dhcp, std::string ipAddress, std::string gateway,
                         std::string netmask, std::string dns1, std::string dns2, std::string masterPort,
                         std::string officePort, std::string seedText);
};
