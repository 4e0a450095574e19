#pragma once

#include <cstdint>
#include <string>

// What the connect screens offer before any connection has been made, and what the machine
// finder connects with. Settings (Settings.h), read at each use:
//   controller_host  MORVANTILE  the controller's host name on the local network
//   controller_port  8001        the controller's port
//   controller_seed  1234567     the built-in login seed: a secret, never logged or shown
//                                other than in the connect screen's seed field

/// The controller host the connect screen shows while no connection has been saved.
std::string defaultControllerHost();
/// The controller's port; the built-in 8001 when the setting is not a port.
std::uint16_t defaultControllerPort();
/// The built-in login seed; 1234567 when the setting is not a 32-bit number.
std::uint32_t defaultSeed();
