#pragma once

#include <string>

/// The controller's network record, in the order of the controller's own record.
struct NetworkConfig {
  std::string hostname;
  bool dhcp = false;
  std::string ipAddress;
  std::string gateway;
  std::string netmask;
  std::string dns1;
  std::string dns2;
  std::string masterPort;
  std::string officePort;
};
