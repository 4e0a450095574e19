#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/NetworkAdapters.h"

// How tests fix what the connection sequences find on the PC.

/// Puts a fixed list in place of the system's adapters for the gateway adoption; nothing
/// restores the system's.
void setPcNetworkAdapters(std::optional<std::vector<platform::NetworkAdapter>> adapters);

/// Puts a fixed name in place of the PC's name, which decides whether a machine without a
/// serial may be connected to; nothing restores the system's.
void setPcComputerName(std::optional<std::string> name);
